// Table-driven checks of the memory functions: each case names where dest and src
// lie in one arena, the call's result and what it may write.
#ifndef TESTS_BOUNDED_COPY_CASES_H
#define TESTS_BOUNDED_COPY_CASES_H

#include <gtest/gtest.h>

#include <cstddef>
#include <span>

#include "bounded/bounded.h"

#include "arena.h"

// None covers refused calls that write nothing as well as successful ones that change no unit,
// such as a copy onto itself; either way the arena must keep its starting pattern.
enum class Effect { None, Copy, Reset };

// Offset 0 is a real place in the arena, so null needs a value that no offset uses.
inline constexpr ptrdiff_t kNull = -1;
// Counted in units of the tested type. The arena checks no bounds, so an offset plus the units
// touched must stay within this; the longest copy reads 100 units from 128 and ends at 228.
inline constexpr size_t kArenaSize = 256;

struct CopyCase {
    const char *name;
    ptrdiff_t dest; // offset in the arena, or kNull
    // Handed to the call as it stands, so it may exceed the arena, except in a Reset row, where
    // this many units of the expected image are written.
    size_t destSize;
    ptrdiff_t src; // offset in the arena, or kNull
    size_t count;
    int code;
    Effect effect; // Copy: count units from src to dest; Reset: destSize units zeroed
};

// Builds a fresh arena for each case, so no row depends on what an earlier one left. The call sees
// only the live cells, while the expected image is edited apart and then compared whole. With dest
// 16, destSize 8 and count 9, units 16 to 23 must be zero and unit 24 must still hold 0x58.
template <typename Char, typename Fn> void RunCopyCases(Fn call, std::span<const CopyCase> cases)
{
    for (const CopyCase &c : cases) {
        SCOPED_TRACE(c.name);
        Arena<Char> arena(kArenaSize);
        Char *dest = c.dest == kNull ? nullptr : arena.at(c.dest);
        const Char *src = c.src == kNull ? nullptr : arena.at(c.src);
        EXPECT_EQ(call(dest, c.destSize, src, c.count), c.code);
        if (c.effect == Effect::Copy) {
            // The image still holds the units from before the call, so overlapping moves are
            // judged by the original source: 8 units from 16 to 20 must put the old 16 to 23 at 20
            // to 27. Both offsets must be real, since kNull would become a huge index.
            arena.expectCopy(c.dest, c.src, c.count);
        } else if (c.effect == Effect::Reset) {
            arena.expectFill(c.dest, 0, c.destSize);
        }
        EXPECT_TRUE(arena.matches()) << "first wrong unit at " << arena.firstDifference();
    }
}

// The rules of memcpy_s, which its size-specialised variants share.
// dest at 16, a separate source at 64 or 128, overlaps inside 16..40.
inline constexpr CopyCase kMemcpyCases[] = {
    {"copies", 16, 16, 64, 8, SEC_OK, Effect::Copy},
    {"fills the destination", 16, 16, 64, 16, SEC_OK, Effect::Copy},
    {"copies past the inline sizes", 16, 100, 128, 100, SEC_OK, Effect::Copy},
    {"largest usable size", 16, SEC_MEM_MAX_LEN, 64, 8, SEC_OK, Effect::Copy},
    {"size 0", 16, 0, 64, 0, SEC_ERANGE, Effect::None},
    {"nothing to copy", 16, 16, 64, 0, SEC_OK, Effect::None},
    {"size above the limit", 16, 0x80000000, 64, 1, SEC_ERANGE, Effect::None},
    {"size -1", 16, static_cast<size_t>(-1), 64, 1, SEC_ERANGE, Effect::None},
    {"size above the limit, null src", 16, 0x80000000, kNull, 8, SEC_ERANGE, Effect::None},
    {"null dest", kNull, 16, 64, 4, SEC_EINVAL, Effect::None},
    {"null dest and src", kNull, 16, kNull, 4, SEC_EINVAL, Effect::None},
    {"null src", 16, 16, kNull, 4, SEC_EINVAL_CLEARED, Effect::Reset},
    {"null src, count 0", 16, 16, kNull, 0, SEC_EINVAL_CLEARED, Effect::Reset},
    {"count above size", 16, 8, 64, 9, SEC_ERANGE_CLEARED, Effect::Reset},
    {"onto itself", 16, 16, 16, 8, SEC_OK, Effect::None},
    {"onto itself, too long", 16, 16, 16, 17, SEC_ERANGE_CLEARED, Effect::Reset},
    {"src inside dest", 16, 16, 20, 8, SEC_EOVERLAP_CLEARED, Effect::Reset},
    {"dest inside src", 20, 12, 16, 8, SEC_EOVERLAP_CLEARED, Effect::Reset},
    {"src just below dest", 24, 8, 16, 8, SEC_OK, Effect::Copy},
    {"dest just below src", 16, 8, 24, 8, SEC_OK, Effect::Copy},
};

// The rules of memmove_s: overlap in either direction moves.
inline constexpr CopyCase kMemmoveCases[] = {
    {"copies", 16, 16, 64, 8, SEC_OK, Effect::Copy},
    {"size 0", 16, 0, 64, 0, SEC_ERANGE, Effect::None},
    {"size above the limit", 16, 0x80000000, 64, 1, SEC_ERANGE, Effect::None},
    {"null dest", kNull, 16, 64, 4, SEC_EINVAL, Effect::None},
    {"null src", 16, 16, kNull, 0, SEC_EINVAL_CLEARED, Effect::Reset},
    {"count above size", 16, 8, 64, 9, SEC_ERANGE_CLEARED, Effect::Reset},
    {"onto itself", 16, 16, 16, 16, SEC_OK, Effect::None},
    {"nothing to move", 16, 16, 64, 0, SEC_OK, Effect::None},
    {"moves up over itself", 20, 12, 16, 8, SEC_OK, Effect::Copy},
    {"moves down over itself", 16, 16, 20, 12, SEC_OK, Effect::Copy},
};

struct FillCase {
    const char *name;
    bool nullDest;
    size_t destSize;
    int fill;
    size_t count;
    int code;
    // Separate from count because errors part the two: count 5 with destSize 4 fills 4 bytes, and
    // a size above the limit fills none.
    size_t filled; // bytes at dest that end up holding the low byte of fill
};

// Unlike memcpy_s, size 0 with count 0 succeeds here, provided dest is not null.
inline constexpr FillCase kMemsetCases[] = {
    {"fills", false, 16, 'x', 8, SEC_OK, 8},
    {"fills the destination", false, 16, 'x', 16, SEC_OK, 16},
    {"nothing to fill", false, 16, 'x', 0, SEC_OK, 0},
    {"fills past the inline sizes", false, 48, 0, 40, SEC_OK, 40},
    {"size 0 and count 0", false, 0, 'x', 0, SEC_OK, 0},
    {"null dest, size 0", true, 0, 'x', 0, SEC_ERANGE, 0},
    {"null dest", true, 4, 'x', 2, SEC_EINVAL, 0},
    {"count above size resets with the fill value", false, 4, 'x', 5, SEC_ERANGE_CLEARED, 4},
    {"only the low byte of fill", false, 4, 0x141, 4, SEC_OK, 4},
    {"fill -1", false, 8, -1, 8, SEC_OK, 8},
    {"size above the limit", false, 0x80000000, 'x', 1, SEC_ERANGE, 0},
    {"size -1", false, static_cast<size_t>(-1), 'x', 1, SEC_ERANGE, 0},
    {"size 0, count 1", false, 0, 'x', 1, SEC_ERANGE, 0},
};

template <typename Fn> void RunFillCases(Fn call, std::span<const FillCase> cases)
{
    for (const FillCase &c : cases) {
        SCOPED_TRACE(c.name);
        Arena<unsigned char> arena(kArenaSize);
        // Starting at 16 rather than 0 leaves patterned bytes on both sides, so a write before
        // dest shows up too.
        EXPECT_EQ(call(c.nullDest ? nullptr : arena.at(16), c.destSize, c.fill, c.count), c.code);
        // The cast keeps the low byte, so 0x141 expects 0x41 and -1 expects 0xFF. Rows with a null
        // dest have filled 0, which leaves the image alone.
        arena.expectFill(16, static_cast<unsigned char>(c.fill), c.filled);
        EXPECT_TRUE(arena.matches()) << "first wrong byte at " << arena.firstDifference();
    }
}

#endif
