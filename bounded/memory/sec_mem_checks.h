// Argument tests shared by the memory and string functions of the runtime.
#ifndef BOUNDED_MEMORY_SEC_MEM_CHECKS_H
#define BOUNDED_MEMORY_SEC_MEM_CHECKS_H

#include <cstddef>
#include <cstdint>

#include "bounded/bounded.h"

// 1 <= size <= limit in one comparison: size 0 wraps to the largest value.
inline bool SecIsUsableSize(size_t size, size_t limit)
{
    return size - 1 < limit;
}

// True when the count-byte regions at a and b neither overlap nor coincide; touching regions pass.
// Both distances are taken modulo the address space, so each side is one subtraction.
inline bool SecRegionsApart(const void *a, const void *b, size_t count)
{
    auto pa = reinterpret_cast<uintptr_t>(a);
    auto pb = reinterpret_cast<uintptr_t>(b);
    return pa - pb >= count && pb - pa >= count;
}

// The combined success test of memcpy_s; the size-specialised entry points pass their own limit.
inline bool SecMemcpyFits(const void *dest, size_t destSize, const void *src, size_t count, size_t limit)
{
    return count != 0 && destSize <= limit && dest != nullptr && src != nullptr && count <= destSize &&
           SecRegionsApart(dest, src, count);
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

#endif
