/* Compiled by the tests only: the narrow printf-family declarations carry the printf format check. */
#include "bounded/bounded.h"

int Format(char *dest, size_t destSize)
{
#ifdef MISMATCHED_ARGUMENT
    return snprintf_s(dest, destSize, destSize - 1, "%d", "not an int");
#else
    return snprintf_s(dest, destSize, destSize - 1, "%d %s", 1, "text");
#endif
}
