// The error classifications shared by the memory functions; their success tests, SecMemcpyFits and
// SecMemsetFits, are in the public header, which its inline path shares.
#ifndef BOUNDED_MEMORY_SEC_MEM_CHECKS_H
#define BOUNDED_MEMORY_SEC_MEM_CHECKS_H

#include <cstddef>

#include "common/checks.h"

namespace bounded::memory {

// The checks memcpy_s and memmove_s share, in order: size, dest, src, count. SEC_OK lets the call go on.
int SecCheckCopyArgs(void *dest, size_t destSize, const void *src, size_t count);

// Classify a memcpy_s call that failed its success test, resetting dest where the rules say so.
int SecMemcpyError(void *dest, size_t destSize, const void *src, size_t count);

// Classify a memset_s call that failed its success test, resetting dest with the fill value.
int SecMemsetError(void *dest, size_t destSize, int fill);

} // namespace bounded::memory

#endif
