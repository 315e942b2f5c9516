/* Correct calls with spellings of the engine's own that the compiler's printf checker misreads. */
#include <stdio.h>
#include <string.h>

#include "bounded/bounded.h"

int main(void)
{
    char text[64];
    long long big = 1LL << 40;
    int length = sprintf_s(text, sizeof text, "%I64d %I32d %wc %hs", big, 7, (wchar_t)L'w', "narrow");
    if (length < 0 || strcmp(text, "1099511627776 7 w narrow") != 0) {
        printf("got %d '%s'\n", length, text);
        return 1;
    }
    return 0;
}
