/* The public header as a caller's only include, compiled by the tests as C89 to C17 and as C++98
 * to C++20 with every warning a caller may turn on; the calls build the inline path where it is
 * on. */
#include "bounded/bounded.h"

int CopyThrough(char *dest, size_t destSize, const char *src, size_t count)
{
    return memcpy_s(dest, destSize, src, count) | memmove_s(dest, destSize, src, count) |
           memset_s(dest, destSize, 0, count);
}
