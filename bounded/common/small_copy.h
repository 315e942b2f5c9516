// Inline copies and fills of small, fixed sizes for the memory and string families: one case per
// size, reached through a jump table on the count, so each is a handful of straight-line moves.
// SecCopySmall copies 1 to kSecCopyInlineMax bytes between regions that do not overlap (whole words
// when both ends are 8-byte aligned, else bytes); SecFillCase stores a word pattern for 1 to
// kSecFillInlineMax bytes. Include as "common/small_copy.h"; namespace bounded.
#ifndef BOUNDED_COMMON_SMALL_COPY_H
#define BOUNDED_COMMON_SMALL_COPY_H

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

namespace bounded {

// Moves N bytes as whole Block-wide accesses from the start, then one access of the
// smallest power-of-two width covering the rest, placed to end on the last byte.
template <size_t N, size_t Block, typename Move> inline void SecBlocksThenTail(Move move)
{
    [&]<size_t... I>(std::index_sequence<I...>)
    {
        (move(std::integral_constant<size_t, Block>{}, I * Block), ...);
    }
    (std::make_index_sequence<N / Block>{});
    constexpr size_t rest = N % Block;
    if constexpr (rest != 0) {
        constexpr size_t tail = std::bit_ceil(rest);
        move(std::integral_constant<size_t, tail>{}, N - tail);
    }
}

// Copies: blocks of the largest power of two up to 16 bytes. The tail may copy bytes twice.
template <size_t N> void SecCopyFixed(unsigned char *dest, const unsigned char *src)
{
    SecBlocksThenTail<N, std::bit_floor(std::min<size_t>(N, 16))>(
        [=](auto width, size_t offset) { std::memcpy(dest + offset, src + offset, width); });
}

// Fills: 8-byte stores (which the compiler pairs) from a pattern holding the fill byte in every byte.
template <size_t N> void SecFillFixed(unsigned char *dest, uint64_t pattern)
{
    SecBlocksThenTail<N, std::bit_floor(std::min<size_t>(N, 8))>(
        [=](auto width, size_t offset) { std::memcpy(dest + offset, &pattern, width); });
}

inline constexpr size_t kSecCopyInlineMax = 64;
inline constexpr size_t kSecFillInlineMax = 32;

// One case per count; the compiler turns the chain of equal-tests into a jump table.
template <size_t... I>
inline void SecCopyCase(unsigned char *dest, const unsigned char *src, size_t count, std::index_sequence<I...>)
{
    (void)((count == I + 1 && (SecCopyFixed<I + 1>(dest, src), true)) || ...);
}

template <size_t... I>
inline void SecFillCase(unsigned char *dest, uint64_t pattern, size_t count, std::index_sequence<I...>)
{
    (void)((count == I + 1 && (SecFillFixed<I + 1>(dest, pattern), true)) || ...);
}

inline bool SecWordAligned(const void *p)
{
    return (reinterpret_cast<uintptr_t>(p) & 7) == 0;
}

// Copies count bytes, 1 <= count <= kSecCopyInlineMax, between regions that do not overlap:
// whole words when both are 8-byte aligned, else one byte at a time in ascending order.
inline void SecCopySmall(void *dest, const void *src, size_t count)
{
    auto *d = static_cast<unsigned char *>(dest);
    const auto *s = static_cast<const unsigned char *>(src);
    if (SecWordAligned(d) && SecWordAligned(s)) {
        SecCopyCase(d, s, count, std::make_index_sequence<kSecCopyInlineMax>{});
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        d[i] = s[i];
    }
}

} // namespace bounded

#endif
