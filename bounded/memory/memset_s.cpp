#include <cstring>

#include "sec_mem_checks.h"

namespace bounded::memory {

int SecMemsetError(void *dest, size_t destSize, int fill)
{
    if (!IsUsableSize(destSize, SEC_MEM_MAX_LEN)) {
        return SEC_ERANGE;
    }
    if (dest == nullptr) {
        return SEC_EINVAL;
    }
    // Only the count can have failed the success test: it is above destSize.
    std::memset(dest, fill, destSize);
    return SEC_ERANGE_CLEARED;
}

} // namespace bounded::memory

using bounded::memory::SecMemsetError;

// The name in parentheses: the public header makes memset_s a macro for its inline path.
extern "C" int(memset_s)(void *dest, size_t destSize, int fill, size_t count)
{
    if (SecMemsetFits(dest, destSize, count, SEC_MEM_MAX_LEN)) [[likely]] {
        std::memset(dest, fill, count);
        return SEC_OK;
    }
    return SecMemsetError(dest, destSize, fill);
}
