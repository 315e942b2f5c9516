// Size-specialised memcpy_s and memset_s: small counts are copied or filled inline.
#include <cstdint>
#include <cstring>

#include "sec_mem_checks.h"
#include "common/small_copy.h"

namespace bounded::memory {
namespace {

// Without an upper size limit in the success test; errors are still classified with it.
constexpr size_t kNoLimit = SIZE_MAX;

// Forced inline: each entry point holds its own jump table, with no call on the way to it.
template <size_t Limit>
[[gnu::always_inline]] inline int SecMemcpyOpt(void *dest, size_t destSize, const void *src, size_t count)
{
    if (SecMemcpyFits(dest, destSize, src, count, Limit)) [[likely]] {
        if (count > kSecCopyInlineMax) {
            std::memcpy(dest, src, count);
        } else {
            SecCopySmall(dest, src, count);
        }
        return SEC_OK;
    }
    return SecMemcpyError(dest, destSize, src, count);
}

template <size_t Limit>
[[gnu::always_inline]] inline int SecMemsetOpt(void *dest, size_t destSize, int fill, size_t count)
{
    if (SecMemsetFits(dest, destSize, count, Limit)) [[likely]] {
        if (count > kSecFillInlineMax) {
            std::memset(dest, fill, count);
        } else {
            SecFillSmall(dest, fill, count);
        }
        return SEC_OK;
    }
    return SecMemsetError(dest, destSize, fill);
}

} // namespace
} // namespace bounded::memory

using bounded::memory::kNoLimit;
using bounded::memory::SecMemcpyOpt;
using bounded::memory::SecMemsetOpt;

extern "C" int memcpy_sOptAsm(void *dest, size_t destSize, const void *src, size_t count)
{
    return SecMemcpyOpt<SEC_MEM_MAX_LEN>(dest, destSize, src, count);
}

extern "C" int memcpy_sOptTc(void *dest, size_t destSize, const void *src, size_t count)
{
    return SecMemcpyOpt<kNoLimit>(dest, destSize, src, count);
}

extern "C" int memset_sOptAsm(void *dest, size_t destSize, int fill, size_t count)
{
    return SecMemsetOpt<SEC_MEM_MAX_LEN>(dest, destSize, fill, count);
}

extern "C" int memset_sOptTc(void *dest, size_t destSize, int fill, size_t count)
{
    return SecMemsetOpt<kNoLimit>(dest, destSize, fill, count);
}
