/* A C caller of the public header, built at every optimisation level: the results are the same
 * whether the memory functions' inline path is on (when optimising) or off. */
#include <string.h>

#include "bounded/bounded.h"

int main(void)
{
    unsigned short number = 0;
    const char *text = GetQuvexVersion(&number);
    char dest[8] = "";
    int copied = memcpy_s(dest, sizeof dest, "abc", 4) == SEC_OK && memmove_s(dest + 1, 7, dest, 4) == SEC_OK &&
                 memset_s(dest, sizeof dest, 'x', 9) == SEC_ERANGE_CLEARED && dest[7] == 'x';
    /* An argument that holds a comma of its own is one argument. */
    int literal = memcpy_s(dest, sizeof dest, (const char[]){'a', 'b', 'c'}, 3) == SEC_OK && dest[2] == 'c' &&
                  memcpy_s(dest, 2, (const char[]){'d', 'e', 'f'}, 3) == SEC_ERANGE_CLEARED && dest[0] == 0;
    return strcmp(text, "1.1.16") == 0 && number == 0x510 && copied && literal ? 0 : 1;
}
