// The argument tests every family of the runtime shares. MaxLen gives the largest usable
// destination size of a width (bytes for narrow, 4-byte characters for wide; also the largest
// count the string functions accept), IsUsableSize applies it as the one size rule (1 <= size <=
// limit), and RegionsApart is the overlap test of the copies. Include as "common/checks.h";
// everything is in namespace bounded.
#ifndef BOUNDED_COMMON_CHECKS_H
#define BOUNDED_COMMON_CHECKS_H

#include <cstddef>
#include <cstdint>

#include "bounded/bounded.h"

namespace bounded {

static_assert(sizeof(wchar_t) == 4, "wide functions count in 4-byte characters");

// The limit of a narrow or a wide destination, for callers that learn the width at run time.
constexpr size_t MaxLen(bool wide)
{
    return wide ? SEC_WIDE_MAX_LEN : SEC_MEM_MAX_LEN;
}

// The limit of a destination of Char: byte types are narrow, wchar_t is wide.
template <typename Char> inline constexpr size_t kMaxLen = MaxLen(sizeof(Char) != 1);

// 1 <= size <= limit in one comparison: size 0 wraps to the largest value.
constexpr bool IsUsableSize(size_t size, size_t limit)
{
    return size - 1 < limit;
}

template <typename Char> constexpr bool IsUsableSize(size_t size)
{
    return IsUsableSize(size, kMaxLen<Char>);
}

// True when the bytes-long regions at a and b neither overlap nor coincide; touching regions pass.
// The public header holds the test, which its inline path shares.
inline bool RegionsApart(const void *a, const void *b, size_t bytes)
{
    return SecRegionsApart(a, b, bytes) != 0;
}

} // namespace bounded

#endif
