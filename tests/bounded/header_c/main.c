#include <string.h>

#include "bounded/bounded.h"

int main(void)
{
    unsigned short number = 0;
    const char *text = GetQuvexVersion(&number);
    /* The memory functions' inline path, as a C caller reaches it. */
    char dest[8] = "";
    int copied = memcpy_s(dest, sizeof dest, "abc", 4) == SEC_OK && memmove_s(dest + 1, 7, dest, 4) == SEC_OK &&
                 memset_s(dest, sizeof dest, 'x', 9) == SEC_ERANGE_CLEARED && dest[7] == 'x';
    return strcmp(text, "1.1.16") == 0 && number == 0x510 && copied ? 0 : 1;
}
