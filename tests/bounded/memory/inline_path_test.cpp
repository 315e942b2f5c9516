// The header's inline path is what a call spelled memcpy_s(...) reaches here; (memcpy_s) is the
// exported function. Both must give the same result and leave the same bytes, errors included.
// The build compiles this file optimised whatever the build type, so that the path is on.
#include <gtest/gtest.h>

#include <cstddef>
#include <span>

#include "bounded/bounded.h"
#include "copy_cases.h"

namespace {

#if defined(memcpy_s) && defined(memmove_s) && defined(memset_s)
constexpr bool kInlinePathOn = true;
#else
constexpr bool kInlinePathOn = false;
#endif

// Where the path is off, memcpy_s(...) is the exported function and there is nothing to compare.
class InlinePath : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!kInlinePathOn) {
            GTEST_SKIP() << "the header's inline path is off in this file (a compiler without GNU C "
                            "extensions, or BOUNDED_NO_INLINE): memcpy_s(...) is the exported function";
        }
    }
};

unsigned char *At(Arena<unsigned char> &arena, ptrdiff_t offset)
{
    return offset == kNull ? nullptr : arena.at(static_cast<size_t>(offset));
}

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

TEST_F(InlinePath, MemcpySMatchesTheExportedFunction)
{
    auto viaHeader = [](void *dest, size_t destSize, const void *src, size_t count) {
        return memcpy_s(dest, destSize, src, count);
    };
    CompareCopyPaths(viaHeader, &(memcpy_s), kMemcpyCases);
    CompareCopyPaths(viaHeader, &(memcpy_s), kMemmoveCases);
}

TEST_F(InlinePath, MemmoveSMatchesTheExportedFunction)
{
    auto viaHeader = [](void *dest, size_t destSize, const void *src, size_t count) {
        return memmove_s(dest, destSize, src, count);
    };
    CompareCopyPaths(viaHeader, &(memmove_s), kMemmoveCases);
    CompareCopyPaths(viaHeader, &(memmove_s), kMemcpyCases);
}

TEST_F(InlinePath, MemsetSMatchesTheExportedFunction)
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
TEST_F(InlinePath, ConstantSizes)
{
    unsigned char dest[16] = {};
    const unsigned char src[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    EXPECT_EQ(memcpy_s(dest, sizeof dest, src, 8), SEC_OK);
    EXPECT_EQ(dest[7], 8);
    EXPECT_EQ(dest[8], 0);
    EXPECT_EQ(memcpy_s(dest, 8, src, 9), SEC_ERANGE_CLEARED);
    EXPECT_EQ(dest[0], 0);
    EXPECT_EQ(memmove_s(dest + 1, 15, dest, 15), SEC_OK);
    EXPECT_EQ(memset_s(dest, sizeof dest, 0x141, 16), SEC_OK);
    EXPECT_EQ(dest[15], 0x41);
    EXPECT_EQ(memset_s(dest, 0, 'x', 0), SEC_OK);
    EXPECT_EQ(memcpy_s(dest, 16, dest + 4, 8), SEC_EOVERLAP_CLEARED);
    EXPECT_EQ(dest[15], 0);
}

} // namespace
