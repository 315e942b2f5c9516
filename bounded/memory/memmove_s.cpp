#include <cstring>

#include "sec_mem_checks.h"

// The name in parentheses: the public header makes memmove_s a macro for its inline path.
extern "C" int(memmove_s)(void *dest, size_t destSize, const void *src, size_t count)
{
    int result = bounded::memory::SecCheckCopyArgs(dest, destSize, src, count);
    if (result == SEC_OK && dest != src && count != 0) {
        std::memmove(dest, src, count);
    }
    return result;
}
