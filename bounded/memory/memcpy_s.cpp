/*
 * Copies at once when one combined success test passes, and otherwise sorts the failed call into
 * an error code. The argument checks run first; a call that passes them all, with distinct
 * pointers and a nonzero count, can only have failed for overlap.
 */
#include <cstring>

#include "sec_mem_checks.h"

namespace bounded::memory {

int SecCheckCopyArgs(void *dest, size_t destSize, const void *src, size_t count)
{
    // Size and dest are checked first because the later checks clear destSize bytes at dest.
    if (!IsUsableSize(destSize, SEC_MEM_MAX_LEN)) {
        return SEC_ERANGE;
    }
    if (dest == nullptr) {
        return SEC_EINVAL;
    }
    if (src == nullptr) {
        std::memset(dest, 0, destSize);
        return SEC_EINVAL_CLEARED;
    }
    if (count > destSize) {
        std::memset(dest, 0, destSize);
        return SEC_ERANGE_CLEARED;
    }
    return SEC_OK;
}

int SecMemcpyError(void *dest, size_t destSize, const void *src, size_t count)
{
    int result = SecCheckCopyArgs(dest, destSize, src, count);
    if (result != SEC_OK || dest == src || count == 0) {
        return result;
    }
    std::memset(dest, 0, destSize);
    return SEC_EOVERLAP_CLEARED;
}

} // namespace bounded::memory

using bounded::memory::SecMemcpyError;

// The name in parentheses: the public header makes memcpy_s a macro for its inline path.
extern "C" int(memcpy_s)(void *dest, size_t destSize, const void *src, size_t count)
{
    if (SecMemcpyFits(dest, destSize, src, count, SEC_MEM_MAX_LEN)) [[likely]] {
        std::memcpy(dest, src, count);
        return SEC_OK;
    }
    return SecMemcpyError(dest, destSize, src, count);
}
