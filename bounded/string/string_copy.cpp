// strcpy_s, its classification strcpy_error, and wcscpy_s.
#include <cstring>

#include "common/small_copy.h"
#include "sec_string.h"

namespace bounded::string {
namespace {

// Strings up to 32 bytes with their zero are copied inline.
constexpr size_t kStringInlineMax = 32;

// n counts bytes with the zero: 31 characters give n = 32 and go inline, 32 characters give 33 and
// go to memcpy.
void SecCopyTerminated(char *dest, const char *src, size_t n)
{
    if (n > kStringInlineMax) {
        std::memcpy(dest, src, n);
    } else {
        SecCopySmall(dest, src, n);
    }
}

} // namespace
} // namespace bounded::string

using bounded::RegionsApart;
using bounded::string::kSecContinue;
using bounded::string::SecCheckStringArgs;
using bounded::string::SecCopyTerminated;
using bounded::string::SecEmpty;
using bounded::string::SecSourceLength;

extern "C" int strcpy_error(char *dest, size_t destSize, const char *src)
{
    int result = SecCheckStringArgs(dest, destSize, src);
    if (result != kSecContinue) {
        return result;
    }
    if (src[0] != 0 && SecSourceLength(src, destSize) == destSize) {
        return SecEmpty(dest, SEC_ERANGE_CLEARED);
    }
    return SEC_OK;
}

extern "C" int strcpy_s(char *dest, size_t destSize, const char *src)
{
    if (dest != src && dest != nullptr && src != nullptr && bounded::IsUsableSize<char>(destSize)) [[likely]] {
        size_t length = SecSourceLength(src, destSize);
        if (length < destSize) [[likely]] {
            size_t n = length + 1;
            if (!RegionsApart(dest, src, n)) {
                return SecEmpty(dest, SEC_EOVERLAP_CLEARED);
            }
            SecCopyTerminated(dest, src, n);
            return SEC_OK;
        }
    }
    return strcpy_error(dest, destSize, src);
}

extern "C" int wcscpy_s(wchar_t *dest, size_t destSize, const wchar_t *src)
{
    int result = SecCheckStringArgs(dest, destSize, src);
    if (result != kSecContinue) {
        return result;
    }
    size_t length = SecSourceLength(src, destSize);
    if (length == destSize) {
        return SecEmpty(dest, SEC_ERANGE_CLEARED);
    }
    if (dest == src) {
        return SEC_OK;
    }
    size_t bytes = (length + 1) * sizeof(wchar_t);
    if (!RegionsApart(dest, src, bytes)) {
        return SecEmpty(dest, SEC_EOVERLAP_CLEARED);
    }
    std::memcpy(dest, src, bytes);
    return SEC_OK;
}
