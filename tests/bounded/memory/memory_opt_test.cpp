/*
 * Checks the size-specialised copy and fill functions against memcpy_s and memset_s. Sweeps over
 * small counts run the variant in one arena and the plain function in another, then compare both.
 * Table runs cover the errors: the Asm forms take the shared tables whole, while the Tc forms take
 * only the rows within the size limit, plus tables of their own for sizes above it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "bounded/bounded.h"
#include "copy_cases.h"

namespace {

using CopyFn = int (*)(void *, size_t, const void *, size_t);
using FillFn = int (*)(void *, size_t, int, size_t);

// Added to bases that are multiples of 8, so each value is the remainder modulo 8: 4 still suits
// 4-byte access, 1 and 7 suit neither 4 nor 8.
constexpr size_t kMisalignments[] = {0, 1, 4, 7};

// Every inline count, every pairing of aligned and misaligned ends: the same bytes and
// result as memcpy_s, and nothing written outside [dest, dest + count).
void CompareSmallCopies(CopyFn copy)
{
    // Count doubles as destSize, and a size of 0 is an error, so the sweep starts at 1.
    for (size_t count = 1; count <= 72; ++count) {
        for (size_t srcShift : kMisalignments) {
            for (size_t destShift : kMisalignments) {
                SCOPED_TRACE(testing::Message() << "count " << count << " src+" << srcShift << " dest+" << destShift);
                Arena<unsigned char> ours(256);
                Arena<unsigned char> reference(256);
                // The shifts give the intended alignments only if the arena itself starts on an
                // 8-byte boundary.
                ASSERT_EQ(reinterpret_cast<uintptr_t>(ours.at(0)) % 8, 0u);
                // The source ends at 8 + 7 + 72 = 87 at most, below dest at 128, so the ranges
                // never overlap.
                size_t src = 8 + srcShift;
                size_t dest = 128 + destShift;
                EXPECT_EQ(copy(ours.at(dest), count, ours.at(src), count), SEC_OK);
                EXPECT_EQ(memcpy_s(reference.at(dest), count, reference.at(src), count), SEC_OK);
                ours.expectCopy(dest, src, count);
                EXPECT_TRUE(ours.matches()) << "first wrong byte at " << ours.firstDifference();
                EXPECT_TRUE(ours.sameCells(reference));
            }
        }
    }
}

TEST(MemcpyOpt, SmallCopiesMatchMemcpyS)
{
    CompareSmallCopies(memcpy_sOptAsm);
    CompareSmallCopies(memcpy_sOptTc);
}

void CompareSmallFills(FillFn fill)
{
    // A count of 0 can be included here because destSize is count + 8 and so never 0.
    for (size_t count = 0; count <= 40; ++count) {
        for (size_t shift : kMisalignments) {
            // 255, -1 and 0x1ff share the low byte 0xff, so the higher bits of the fill value must
            // make no difference.
            for (int value : {0, 255, -1, 0x41, 0x1ff}) {
                SCOPED_TRACE(testing::Message() << "count " << count << " dest+" << shift << " fill " << value);
                Arena<unsigned char> ours(128);
                Arena<unsigned char> reference(128);
                size_t dest = 16 + shift;
                EXPECT_EQ(fill(ours.at(dest), count + 8, value, count), SEC_OK);
                EXPECT_EQ(memset_s(reference.at(dest), count + 8, value, count), SEC_OK);
                ours.expectFill(dest, static_cast<unsigned char>(value), count);
                EXPECT_TRUE(ours.matches()) << "first wrong byte at " << ours.firstDifference();
                EXPECT_TRUE(ours.sameCells(reference));
            }
        }
    }
}

TEST(MemsetOpt, SmallFillsMatchMemsetS)
{
    CompareSmallFills(memset_sOptAsm);
    CompareSmallFills(memset_sOptTc);
}

// The variants share the rules of memcpy_s and memset_s; the Tc forms also accept a size above
// the limit when the call would succeed, and classify any other failure with the limit.
constexpr CopyCase kCopyAboveLimit[] = {
    {"size above the limit", 16, 0x80000000, 64, 8, SEC_OK, Effect::Copy},
    {"size -1", 16, static_cast<size_t>(-1), 64, 8, SEC_OK, Effect::Copy},
    {"size above the limit, null src", 16, 0x80000000, kNull, 8, SEC_ERANGE, Effect::None},
    {"size above the limit, overlap", 16, 0x80000000, 20, 8, SEC_ERANGE, Effect::None},
};

// A count of 0x80000001 exceeds even the size of 0x80000000. The call fails with the limit's code
// and resets nothing.
constexpr FillCase kFillAboveLimit[] = {
    {"size above the limit", false, 0x80000000, 0, 16, SEC_OK, 16},
    {"size above the limit, count above it", false, 0x80000000, 0, 0x80000001, SEC_ERANGE, 0},
    {"size above the limit, null dest", true, 0x80000000, 0, 16, SEC_ERANGE, 0},
};

// Drops the rows where the Tc forms answer differently: a size of 0x80000000 with count 1 is
// SEC_ERANGE in the shared table, but they accept it. A size equal to the limit is kept.
template <typename Case> std::vector<Case> WithinLimit(std::span<const Case> cases)
{
    std::vector<Case> kept;
    std::copy_if(cases.begin(), cases.end(), std::back_inserter(kept),
                 [](const Case &c) { return c.destSize <= SEC_MEM_MAX_LEN; });
    return kept;
}

TEST(MemcpyOpt, ContractOfMemcpyS)
{
    RunCopyCases<unsigned char>(memcpy_sOptAsm, kMemcpyCases);
    // The temporary vector lives until the end of the full expression, so the span made from it
    // stays valid during the run.
    RunCopyCases<unsigned char>(memcpy_sOptTc, WithinLimit<CopyCase>(kMemcpyCases));
    RunCopyCases<unsigned char>(memcpy_sOptTc, kCopyAboveLimit);
    // memcpy_sOptAsm keeps the limit in its success test.
    Arena<unsigned char> arena(kArenaSize);
    // The same arguments as the first row of kCopyAboveLimit, which memcpy_sOptTc accepts.
    EXPECT_EQ(memcpy_sOptAsm(arena.at(16), 0x80000000, arena.at(64), 8), SEC_ERANGE);
    EXPECT_TRUE(arena.matches());
}

TEST(MemsetOpt, ContractOfMemsetS)
{
    RunFillCases(memset_sOptAsm, kMemsetCases);
    RunFillCases(memset_sOptTc, WithinLimit<FillCase>(kMemsetCases));
    RunFillCases(memset_sOptTc, kFillAboveLimit);
}

} // namespace
