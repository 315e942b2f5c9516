// What differs between narrow and wide text, for every family that has both widths. TextTraits<Char>
// for char and wchar_t gives kWide, kUnitSize (bytes per character), kMaxLen (the destination limit
// of checks.h) and the platform's Length(s) and bounded Length(s, bound), which stop at the first
// zero and never read past the bound. Include as "common/text_traits.h"; namespace bounded.
#ifndef BOUNDED_COMMON_TEXT_TRAITS_H
#define BOUNDED_COMMON_TEXT_TRAITS_H

#include <cstddef>
#include <cstring>
#include <cwchar>

#include "common/checks.h"

namespace bounded {

template <typename Char> struct TextTraits;

template <> struct TextTraits<char> {
    static constexpr bool kWide = false;
    static constexpr size_t kUnitSize = 1;
    static constexpr size_t kMaxLen = bounded::kMaxLen<char>;
    static size_t Length(const char *s) { return strlen(s); }
    static size_t Length(const char *s, size_t bound) { return strnlen(s, bound); }
};

template <> struct TextTraits<wchar_t> {
    static constexpr bool kWide = true;
    static constexpr size_t kUnitSize = sizeof(wchar_t);
    static constexpr size_t kMaxLen = bounded::kMaxLen<wchar_t>;
    static size_t Length(const wchar_t *s) { return wcslen(s); }
    static size_t Length(const wchar_t *s, size_t bound) { return wcsnlen(s, bound); }
};

} // namespace bounded

#endif
