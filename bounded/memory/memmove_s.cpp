#include <cstring>

#include "sec_mem_checks.h"

// The name in parentheses: the public header makes memmove_s a macro for its inline path.
// The success test comes first, as in memcpy_s; the checks in order classify the rest.
extern "C" int(memmove_s)(void *dest, size_t destSize, const void *src, size_t count)
{
    if (SecMemmoveFits(dest, destSize, src, count)) [[likely]] {
        if (dest != src && count != 0) {
            std::memmove(dest, src, count);
        }
        return SEC_OK;
    }
    return bounded::memory::SecCheckCopyArgs(dest, destSize, src, count);
}
