// Inline copies and fills of small counts for the memory and string families, written so that no
// build turns them into a call to the platform's memcpy or memset. SecCopySmall copies 1 to
// kSecCopyInlineMax bytes between regions that do not overlap; SecFillSmall fills 0 to
// kSecFillInlineMax bytes with any fill value. Both move whole words at any alignment: a memcpy
// of a constant width is one unaligned load or store on both architectures, so an odd address
// costs what an aligned one does. Both are forced inline, so the jump table on the count sits in
// the caller. Include as "common/small_copy.h"; namespace bounded.
#ifndef BOUNDED_COMMON_SMALL_COPY_H
#define BOUNDED_COMMON_SMALL_COPY_H

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

namespace bounded {

inline constexpr size_t kSecCopyInlineMax = 64;
inline constexpr size_t kSecFillInlineMax = 32;

// The two kinds of fixed-width move: a copy from src, or a store of a pattern holding the fill byte
// in every byte. A memcpy of a constant width is a single load and store in every build.
struct SecCopyMove {
    unsigned char *dest;
    const unsigned char *src;
    template <size_t Width> [[gnu::always_inline]] void Move(size_t offset) const
    {
        std::memcpy(dest + offset, src + offset, Width);
    }
};

struct SecFillMove {
    unsigned char *dest;
    uint64_t pattern;
    template <size_t Width> [[gnu::always_inline]] void Move(size_t offset) const
    {
        std::memcpy(dest + offset, &pattern, Width);
    }
};

template <size_t Block, typename Mover, size_t... I>
[[gnu::always_inline]] inline void SecBlocks(const Mover &mover, std::index_sequence<I...>)
{
    (mover.template Move<Block>(I * Block), ...);
}

// Moves N bytes as whole Block-wide accesses from the start, then one access of the
// smallest power-of-two width covering the rest, placed to end on the last byte.
template <size_t N, size_t Block, typename Mover>
[[gnu::always_inline]] inline void SecBlocksThenTail(const Mover &mover)
{
    SecBlocks<Block>(mover, std::make_index_sequence<N / Block>{});
    constexpr size_t kRest = N % Block;
    if constexpr (kRest != 0) {
        constexpr size_t kTail = std::bit_ceil(kRest);
        mover.template Move<kTail>(N - kTail);
    }
}

// Copies: blocks of the largest power of two up to 16 bytes. The tail may copy bytes twice.
template <size_t N> [[gnu::always_inline]] inline void SecCopyFixed(unsigned char *dest, const unsigned char *src)
{
    SecBlocksThenTail<N, std::bit_floor(std::min<size_t>(N, 16))>(SecCopyMove{dest, src});
}

// Fills: 8-byte stores, which the compiler pairs. A count of 0 is a case of its own that stores nothing.
template <size_t N> [[gnu::always_inline]] inline void SecFillFixed(unsigned char *dest, uint64_t pattern)
{
    if constexpr (N != 0) {
        SecBlocksThenTail<N, std::bit_floor(std::min<size_t>(N, 8))>(SecFillMove{dest, pattern});
    }
}

// One case per count; the compiler turns the chain of equal-tests into a jump table.
template <size_t... I>
[[gnu::always_inline]] inline void SecCopyCase(unsigned char *dest, const unsigned char *src, size_t count,
                                               std::index_sequence<I...>)
{
    (void)((count == I + 1 && (SecCopyFixed<I + 1>(dest, src), true)) || ...);
}

template <size_t... I>
[[gnu::always_inline]] inline void SecFillCase(unsigned char *dest, uint64_t pattern, size_t count,
                                               std::index_sequence<I...>)
{
    // The caller has bounded the count: without this the table would be range-checked a second time.
    if (count >= sizeof...(I)) {
        __builtin_unreachable();
    }
    (void)((count == I && (SecFillFixed<I>(dest, pattern), true)) || ...);
}

// Copies count bytes, 1 <= count <= kSecCopyInlineMax, between regions that do not overlap.
[[gnu::always_inline]] inline void SecCopySmall(void *dest, const void *src, size_t count)
{
    SecCopyCase(static_cast<unsigned char *>(dest), static_cast<const unsigned char *>(src), count,
                std::make_index_sequence<kSecCopyInlineMax>{});
}

// Fills count bytes, 0 <= count <= kSecFillInlineMax, with the low byte of fill repeated in a word.
[[gnu::always_inline]] inline void SecFillSmall(void *dest, int fill, size_t count)
{
    const uint64_t pattern = static_cast<unsigned char>(fill) * 0x0101010101010101u;
    SecFillCase(static_cast<unsigned char *>(dest), pattern, count, std::make_index_sequence<kSecFillInlineMax + 1>{});
}

} // namespace bounded

#endif
