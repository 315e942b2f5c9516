/* Built with branch protection and run with its code guarded: `call` branches indirectly to a
 * function with a landing pad, `stray` to one without, which must fault. */
#include <stdio.h>
#include <string.h>

__asm__(".text\n.type no_pad, %function\nno_pad:\n mov w0, #0\n ret\n.size no_pad, .-no_pad\n");
int no_pad(void);

static int padded(void)
{
    return 0;
}

static int call(int (*volatile target)(void))
{
    return target();
}

int main(int argc, char **argv)
{
    const char *mode = argc > 1 ? argv[1] : "";
    const int status = call(strcmp(mode, "stray") == 0 ? no_pad : padded);
    printf("%s %d\n", mode, status);
    return status;
}
