// The success tests and error classifications shared by the memory functions.
#ifndef BOUNDED_MEMORY_SEC_MEM_CHECKS_H
#define BOUNDED_MEMORY_SEC_MEM_CHECKS_H

#include <cstddef>

#include "common/checks.h"

namespace bounded::memory {

// The combined success test of memcpy_s; the size-specialised entry points pass their own limit.
inline bool SecMemcpyFits(const void *dest, size_t destSize, const void *src, size_t count, size_t limit)
{
    return count != 0 && destSize <= limit && dest != nullptr && src != nullptr && count <= destSize &&
           RegionsApart(dest, src, count);
}

// The success test of memset_s, which also accepts destSize 0 with count 0.
inline bool SecMemsetFits(const void *dest, size_t destSize, size_t count, size_t limit)
{
    return dest != nullptr && destSize <= limit && count <= destSize;
}

// The checks memcpy_s and memmove_s share, in order: size, dest, src, count. SEC_OK lets the call go on.
int SecCheckCopyArgs(void *dest, size_t destSize, const void *src, size_t count);

// Classify a memcpy_s call that failed its success test, resetting dest where the rules say so.
int SecMemcpyError(void *dest, size_t destSize, const void *src, size_t count);

// Classify a memset_s call that failed its success test, resetting dest with the fill value.
int SecMemsetError(void *dest, size_t destSize, int fill);

} // namespace bounded::memory

#endif
