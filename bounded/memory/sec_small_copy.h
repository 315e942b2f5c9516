// Inline copies and fills of small, fixed sizes: one function per size, reached
// through a table on the count, so each is a handful of straight-line moves.
#ifndef BOUNDED_MEMORY_SEC_SMALL_COPY_H
#define BOUNDED_MEMORY_SEC_SMALL_COPY_H

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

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

using SecCopyFn = void (*)(unsigned char *, const unsigned char *);
using SecFillFn = void (*)(unsigned char *, uint64_t);

template <size_t... I> constexpr std::array<SecCopyFn, sizeof...(I)> SecCopyTable(std::index_sequence<I...>)
{
    return {SecCopyFixed<I + 1>...};
}

template <size_t... I> constexpr std::array<SecFillFn, sizeof...(I)> SecFillTable(std::index_sequence<I...>)
{
    return {SecFillFixed<I + 1>...};
}

inline constexpr size_t kSecCopyInlineMax = 64;
inline constexpr size_t kSecFillInlineMax = 32;
// Entry k handles a count of k + 1.
inline constexpr auto kSecCopyBySize = SecCopyTable(std::make_index_sequence<kSecCopyInlineMax>{});
inline constexpr auto kSecFillBySize = SecFillTable(std::make_index_sequence<kSecFillInlineMax>{});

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
        kSecCopyBySize[count - 1](d, s);
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        d[i] = s[i];
    }
}

#endif
