/*
 * Calls several of the bounded functions from plain C and counts the checks that fail. The exit
 * status is 0 only when none did.
 */
#include <stdio.h>
#include <string.h>

#include <bounded/bounded.h>

static int failures;

static void expect(int ok, const char *what)
{
    if (!ok) {
        printf("failed: %s\n", what);
        ++failures;
    }
}

int main(void)
{
    char dest[8];
    expect(strcpy_s(dest, sizeof dest, "camera") == SEC_OK && strcmp(dest, "camera") == 0, "strcpy_s copies");
    /* The text has 8 characters, so its terminator would need a ninth byte. */
    expect(strcpy_s(dest, sizeof dest, "too long") == SEC_ERANGE_CLEARED && dest[0] == 0, "strcpy_s refuses");
    expect(memset_s(dest, sizeof dest, 'x', sizeof dest + 1) == SEC_ERANGE_CLEARED && dest[7] == 'x', "memset_s");
    expect(memcpy_s(dest, sizeof dest, "abc", 4) == SEC_OK && strcmp(dest, "abc") == 0, "memcpy_s copies");
    unsigned short number = 0;
    expect(strcmp(GetQuvexVersion(&number), "1.1.16") == 0 && number == 0x510, "GetQuvexVersion");
    return failures == 0 ? 0 : 1;
}
