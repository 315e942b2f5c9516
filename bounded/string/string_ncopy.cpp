// strncpy_s, its classification strncpy_error, and wcsncpy_s.
#include <algorithm>
#include <cstring>

#include "sec_string.h"

namespace bounded::string {
namespace {

// The checks before any copy: string arguments, then the count (0 gives an empty string).
template <typename Char> int SecCheckPrefixArgs(Char *dest, size_t destSize, const Char *src, size_t count)
{
    int result = SecCheckStringArgs(dest, destSize, src);
    if (result != kSecContinue) {
        return result;
    }
    if (count > kMaxLen<Char>) {
        return SecEmpty(dest, SEC_ERANGE_CLEARED);
    }
    if (count == 0) {
        return SecEmpty(dest, SEC_OK);
    }
    return kSecContinue;
}

// Copies at most count characters of src and a zero. Onto itself the narrow form cuts the
// string in place and the wide form leaves it as it is.
template <typename Char, bool CutInPlace> int SecCopyPrefix(Char *dest, size_t destSize, const Char *src, size_t count)
{
    int result = SecCheckPrefixArgs(dest, destSize, src, count);
    if (result != kSecContinue) {
        return result;
    }
    size_t length = SecSourceLength(src, std::min(count, destSize));
    if (length == destSize) {
        return SecEmpty(dest, SEC_ERANGE_CLEARED);
    }
    if (dest == src) {
        if (CutInPlace) {
            dest[length] = 0;
        }
        return SEC_OK;
    }
    if (!RegionsApart(dest, src, (length + 1) * sizeof(Char))) {
        return SecEmpty(dest, SEC_EOVERLAP_CLEARED);
    }
    std::memcpy(dest, src, length * sizeof(Char));
    dest[length] = 0;
    return SEC_OK;
}

} // namespace

} // namespace bounded::string

using bounded::string::kSecContinue;
using bounded::string::SecCheckPrefixArgs;
using bounded::string::SecCopyPrefix;
using bounded::string::SecEmpty;
using bounded::string::SecSourceLength;

extern "C" int strncpy_s(char *dest, size_t destSize, const char *src, size_t count)
{
    return SecCopyPrefix<char, true>(dest, destSize, src, count);
}

extern "C" int wcsncpy_s(wchar_t *dest, size_t destSize, const wchar_t *src, size_t count)
{
    return SecCopyPrefix<wchar_t, false>(dest, destSize, src, count);
}

extern "C" int strncpy_error(char *dest, size_t destSize, const char *src, size_t count)
{
    int result = SecCheckPrefixArgs(dest, destSize, src, count);
    if (result != kSecContinue) {
        return result;
    }
    // The prefix reaches destSize characters only when it has no zero among the first destSize.
    if (src[0] != 0 && count >= destSize && SecSourceLength(src, destSize) == destSize) {
        return SecEmpty(dest, SEC_ERANGE_CLEARED);
    }
    return SEC_OK;
}
