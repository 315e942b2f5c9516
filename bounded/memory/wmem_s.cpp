#include <cstring>

#include "sec_mem_checks.h"

namespace bounded::memory {
namespace {

using ByteCopy = int (*)(void *, size_t, const void *, size_t);

// The wide checks that differ from the byte ones; the byte function classifies the rest in bytes.
template <ByteCopy Copy> int SecWideCopy(wchar_t *dest, size_t destSize, const wchar_t *src, size_t count)
{
    if (!IsUsableSize<wchar_t>(destSize)) {
        return SEC_ERANGE;
    }
    if (count > destSize) {
        if (dest == nullptr) {
            return SEC_ERANGE;
        }
        std::memset(dest, 0, destSize * sizeof(wchar_t));
        return SEC_ERANGE_CLEARED;
    }
    return Copy(dest, destSize * sizeof(wchar_t), src, count * sizeof(wchar_t));
}

} // namespace
} // namespace bounded::memory

using bounded::memory::SecWideCopy;

extern "C" int wmemcpy_s(wchar_t *dest, size_t destSize, const wchar_t *src, size_t count)
{
    return SecWideCopy<memcpy_s>(dest, destSize, src, count);
}

extern "C" int wmemmove_s(wchar_t *dest, size_t destSize, const wchar_t *src, size_t count)
{
    return SecWideCopy<memmove_s>(dest, destSize, src, count);
}
