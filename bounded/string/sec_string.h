// What the narrow and wide string functions share: bounded lengths and the argument checks.
#ifndef BOUNDED_STRING_SEC_STRING_H
#define BOUNDED_STRING_SEC_STRING_H

#include <cstddef>

#include "common/checks.h"
#include "common/text_traits.h"
#include "string_length.h"

namespace bounded::string {

// Returned by the shared checks when the call may go on; never a result code.
inline constexpr int kSecContinue = -1;

// The number of characters before the first zero among the first bound characters of s.
template <typename Char> size_t SecLength(const Char *s, size_t bound)
{
    return TextTraits<Char>::Length(s, bound);
}

// The same for the source of a copy: narrow by the aligned block scan, wide by the platform. The
// appends keep the platform's, which measured faster on a destination whose zero the caller has
// just stored.
inline size_t SecSourceLength(const char *s, size_t bound)
{
    return SecScanLength(s, bound);
}

template <typename Char> size_t SecSourceLength(const Char *s, size_t bound)
{
    return SecLength(s, bound);
}

// The first checks of every copy and append: size, dest, then src (which empties dest).
template <typename Char> int SecCheckStringArgs(Char *dest, size_t destSize, const Char *src)
{
    if (!IsUsableSize<Char>(destSize)) {
        return SEC_ERANGE;
    }
    if (dest == nullptr) {
        return SEC_EINVAL;
    }
    if (src == nullptr) {
        dest[0] = 0;
        return SEC_EINVAL_CLEARED;
    }
    return kSecContinue;
}

// A failed string call resets its destination to the empty string.
template <typename Char> int SecEmpty(Char *dest, int result)
{
    dest[0] = 0;
    return result;
}

} // namespace bounded::string

#endif
