// What the narrow and wide string functions share: limits, bounded lengths and the argument checks.
#ifndef BOUNDED_STRING_SEC_STRING_H
#define BOUNDED_STRING_SEC_STRING_H

#include <cstddef>
#include <cstring>
#include <cwchar>

#include "../memory/sec_mem_checks.h"

// Returned by the shared checks when the call may go on; never a result code.
inline constexpr int kSecContinue = -1;

template <typename Char> struct SecText;

// The platform's bounded scans stop at the first zero and never read past the bound.
template <> struct SecText<char> {
    static constexpr size_t kMaxLen = SEC_MEM_MAX_LEN;
    static size_t Length(const char *s, size_t bound) { return strnlen(s, bound); }
};

template <> struct SecText<wchar_t> {
    static constexpr size_t kMaxLen = SEC_WIDE_MAX_LEN;
    static size_t Length(const wchar_t *s, size_t bound) { return wcsnlen(s, bound); }
};

// The number of characters before the first zero among the first bound characters of s.
template <typename Char> size_t SecLength(const Char *s, size_t bound)
{
    return SecText<Char>::Length(s, bound);
}

// The first checks of every copy and append: size, dest, then src (which empties dest).
template <typename Char> int SecCheckStringArgs(Char *dest, size_t destSize, const Char *src)
{
    if (!SecIsUsableSize(destSize, SecText<Char>::kMaxLen)) {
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

#endif
