/*
 * Runs the case tables against the byte and wide copy, move and fill functions, then compares the
 * header's inline path with the exported functions. The table tests check each call against a
 * stated result. The InlinePath tests that loop over tables use only their arguments, running both
 * paths in separate arenas and requiring equal results and equal bytes.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <span>

#include "bounded/bounded.h"
#include "copy_cases.h"

namespace {

TEST(MemcpyS, Cases)
{
    // The name is not followed by a parenthesis, so the header's macro does not expand and the
    // exported function is what gets tested.
    RunCopyCases<unsigned char>(memcpy_s, kMemcpyCases);
}

// Unlike the memcpy_s table, overlap is a normal copy here. Moving 8 bytes from 16 to 20 makes
// 20..24 both source and destination, so the order of copying matters.
constexpr CopyCase kMemmoveCases[] = {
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

TEST(MemmoveS, Cases)
{
    RunCopyCases<unsigned char>(memmove_s, kMemmoveCases);
}

// Wide sizes and counts are in 4-byte units: a reset clears destSize * 4 bytes.
constexpr CopyCase kWideCases[] = {
    {"copies", 16, 4, 64, 4, SEC_OK, Effect::Copy},
    {"size 0", 16, 0, 64, 0, SEC_ERANGE, Effect::None},
    {"size above the wide limit", 16, 0x20000000, 64, 1, SEC_ERANGE, Effect::None},
    {"largest wide size", 16, SEC_WIDE_MAX_LEN, 64, 2, SEC_OK, Effect::Copy},
    {"null dest, count above size", kNull, 4, 64, 5, SEC_ERANGE, Effect::None},
    {"null dest", kNull, 4, 64, 2, SEC_EINVAL, Effect::None},
    {"null src, count above size", 16, 4, kNull, 5, SEC_ERANGE_CLEARED, Effect::Reset},
    {"null src", 16, 4, kNull, 2, SEC_EINVAL_CLEARED, Effect::Reset},
    {"onto itself", 16, 4, 16, 4, SEC_OK, Effect::None},
};

// Units 16..20 and 18..22 share 18 and 19. The reset covers all 8 units of dest, not just the 4
// asked for.
constexpr CopyCase kWmemcpyOverlap[] = {
    {"overlap", 16, 8, 18, 4, SEC_EOVERLAP_CLEARED, Effect::Reset},
};

// The same arguments as kWmemcpyOverlap, which is why these rows cannot sit in the shared
// kWideCases.
constexpr CopyCase kWmemmoveOverlap[] = {
    {"overlap", 16, 8, 18, 4, SEC_OK, Effect::Copy},
};

TEST(WmemcpyS, Cases)
{
    RunCopyCases<wchar_t>(wmemcpy_s, kWideCases);
    RunCopyCases<wchar_t>(wmemcpy_s, kWmemcpyOverlap);
}

TEST(WmemmoveS, Cases)
{
    RunCopyCases<wchar_t>(wmemmove_s, kWideCases);
    RunCopyCases<wchar_t>(wmemmove_s, kWmemmoveOverlap);
}

TEST(MemsetS, Cases)
{
    RunFillCases(memset_s, kMemsetCases);
}

// The header's inline path is what a call spelled memcpy_s(...) reaches here; (memcpy_s) is the
// exported function. Both must give the same result and leave the same bytes, errors included.
#if !defined(memcpy_s) || !defined(memmove_s) || !defined(memset_s)
#error "the header's inline path is off: the comparison below would compare a function with itself"
#endif

// Gives both arenas the same layout for a case, so overlaps are reproduced exactly in each.
unsigned char *At(Arena<unsigned char> &arena, ptrdiff_t offset)
{
    return offset == kNull ? nullptr : arena.at(static_cast<size_t>(offset));
}

// The code and effect columns are ignored, so a table written for one function can also drive the
// other, including rows whose stated result would not hold for it.
template <typename Inline, typename Exported>
void CompareCopyPaths(Inline viaHeader, Exported exported, std::span<const CopyCase> cases)
{
    for (const CopyCase &c : cases) {
        SCOPED_TRACE(c.name);
        Arena<unsigned char> inlined(kArenaSize);
        Arena<unsigned char> called(kArenaSize);
        EXPECT_EQ(viaHeader(At(inlined, c.dest), c.destSize, At(inlined, c.src), c.count),
                  exported(At(called, c.dest), c.destSize, At(called, c.src), c.count));
        EXPECT_TRUE(inlined.sameCells(called));
    }
}

TEST(InlinePath, MemcpySMatchesTheExportedFunction)
{
    // A macro cannot be passed as a function, so the lambda holds a spelled-out call for it to
    // expand in.
    auto viaHeader = [](void *dest, size_t destSize, const void *src, size_t count) {
        return memcpy_s(dest, destSize, src, count);
    };
    CompareCopyPaths(viaHeader, &(memcpy_s), kMemcpyCases);
    // Adds the overlapping moves, which memcpy_s treats as errors: both paths must refuse them
    // alike.
    CompareCopyPaths(viaHeader, &(memcpy_s), kMemmoveCases);
}

TEST(InlinePath, MemmoveSMatchesTheExportedFunction)
{
    auto viaHeader = [](void *dest, size_t destSize, const void *src, size_t count) {
        return memmove_s(dest, destSize, src, count);
    };
    CompareCopyPaths(viaHeader, &(memmove_s), kMemmoveCases);
    CompareCopyPaths(viaHeader, &(memmove_s), kMemcpyCases);
}

TEST(InlinePath, MemsetSMatchesTheExportedFunction)
{
    for (const FillCase &c : kMemsetCases) {
        SCOPED_TRACE(c.name);
        Arena<unsigned char> inlined(kArenaSize);
        Arena<unsigned char> called(kArenaSize);
        EXPECT_EQ(memset_s(c.nullDest ? nullptr : inlined.at(16), c.destSize, c.fill, c.count),
                  (memset_s)(c.nullDest ? nullptr : called.at(16), c.destSize, c.fill, c.count));
        EXPECT_TRUE(inlined.sameCells(called));
    }
}

// Constant sizes take the inline path's shortest form; the results are still the exported ones.
TEST(InlinePath, ConstantSizes)
{
    unsigned char dest[16] = {};
    const unsigned char src[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    EXPECT_EQ(memcpy_s(dest, sizeof dest, src, 8), SEC_OK);
    EXPECT_EQ(dest[7], 8);
    EXPECT_EQ(dest[8], 0);
    // Count 9 exceeds the stated size 8, so the first 8 bytes are cleared although the array has
    // 16.
    EXPECT_EQ(memcpy_s(dest, 8, src, 9), SEC_ERANGE_CLEARED);
    EXPECT_EQ(dest[0], 0);
    // Source and destination share 14 bytes, which memmove_s must accept.
    EXPECT_EQ(memmove_s(dest + 1, 15, dest, 15), SEC_OK);
    EXPECT_EQ(memset_s(dest, sizeof dest, 0x141, 16), SEC_OK);
    EXPECT_EQ(dest[15], 0x41);
    EXPECT_EQ(memset_s(dest, 0, 'x', 0), SEC_OK);
    // The source 4..12 overlaps the destination 0..8. The reset spans all 16 bytes, so dest[15]
    // goes from 0x41 back to 0.
    EXPECT_EQ(memcpy_s(dest, 16, dest + 4, 8), SEC_EOVERLAP_CLEARED);
    EXPECT_EQ(dest[15], 0);
}

} // namespace
