// Which paths take heap memory: none but the floating-point ones, and those exactly as sized.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "allocation_count.h"
#include "bounded/bounded.h"

namespace output_test {
namespace {

// Runs the formatting first, then reads the log, so the test's own strings are not counted.
template <typename Format> Allocations Recorded(Format &&format, int failFrom = 0)
{
    // Declared outside the inner scope because the log must outlive the recorder, which is gone
    // before the caller compares anything, so memory taken by the caller's expectations is not
    // logged.
    Allocations allocations;
    {
        AllocationRecorder recorder(failFrom);
        format();
        allocations = recorder.Result();
    }
    return allocations;
}

TEST(OutputAllocation, IntegerCharacterAndStringPathsTakeNoHeap)
{
    // Both strings are too long for a small-string buffer and take heap blocks of their own, so
    // they are built before the recorder exists.
    const std::wstring wide(40, L'w');
    const std::string narrow(600, 'n');
    Allocations allocations = Recorded([&] {
        char dest[1024];
        wchar_t wideDest[1024];
        EXPECT_GT(sprintf_s(dest, sizeof dest, "%d %5u %#llx %p %-5c %s %.3s", -1, 2u, 3ull, dest, 'c', "s", "abc"), 0);
        EXPECT_GT(snprintf_s(dest, sizeof dest, 1000, "%lc %ls %.600d %*d", L'w', wide.c_str(), 5, 40, 6), 0);
        // Only 15 of the 600 characters fit beside the zero, and the return value is the stored
        // length, not the full one.
        EXPECT_EQ(snprintf_truncated_s(dest, 16, "%s", narrow.c_str()), 15);
        EXPECT_GT(swprintf_s(wideDest, 1024, L"%d %s %ls %c %hc %p", 1, "n", wide.c_str(), L'w', 'h', nullptr), 0);
    });
    EXPECT_EQ(allocations.sizes, std::vector<size_t>{});
    EXPECT_EQ(allocations.frees, 0);
}

struct FloatSizing {
    const char *format;
    std::vector<size_t> sizes;
};

TEST(OutputAllocation, FloatBuffersAndDirectiveCopiesAsSized)
{
    // The buffer sizes fit the larger of precision plus 351 and width plus 2, with no block up to
    // 512: 161 + 351 = 512 takes none, 162 + 351 = 513 does, and 600 + 2 gives 602. The directive
    // copy is a separate block, so the last row logs both, buffer first.
    const FloatSizing cases[] = {
        {"%f", {}},
        {"%.161f", {}},
        {"%510f", {}},
        {"%.162f", {513}},
        {"%600f", {602}},
        {"%-+#0600.3e", {602}},
        // A directive of 16 characters is copied to the heap with its zero.
        {"%+-0000000010.3f", {17}},
        {"%+-00000000010.3f", {18}},
        {"%+-000000010.3f", {}},
        {"%+-00000000000000000000000000000000600.1f", {602, 42}},
    };
    for (const FloatSizing &c : cases) {
        Allocations allocations = Recorded([&] {
            char dest[1024];
            EXPECT_GT(snprintf_truncated_s(dest, sizeof dest, c.format, 1.5), 0) << c.format;
        });
        EXPECT_EQ(allocations.sizes, c.sizes) << c.format;
        EXPECT_EQ(allocations.frees, static_cast<int>(c.sizes.size())) << c.format;
    }
}

TEST(OutputAllocation, LongDoubleAlwaysTakesAHeapBuffer)
{
    Allocations allocations = Recorded([] {
        char dest[64];
        EXPECT_EQ(snprintf_truncated_s(dest, sizeof dest, "%Lf", 1.5L), 8);
    });
    // The size follows the type and the default precision of 6, not the value, whose text is only
    // 8 characters long.
    EXPECT_EQ(allocations.sizes, std::vector<size_t>{4980});
    EXPECT_EQ(allocations.frees, 1);
}

TEST(OutputAllocation, FloatDirectiveWithoutMemoryFailsAndReleasesWhatItTook)
{
    // A refused request is still logged with its size but leaves nothing to free, so frees is one
    // less than the number of sizes.
    struct Case {
        const char *format;
        int failFrom;
        std::vector<size_t> sizes;
        int frees;
    };
    const Case cases[] = {
        {"a%600f|%f", 1, {602}, 0},
        {"a%+-0000000010.3f|%f", 1, {17}, 0},
        // The float buffer was taken, the directive copy fails: the buffer goes back.
        {"a%+-00000000000000000000000000000000600.1f|%f", 2, {602, 42}, 1},
    };
    for (const Case &c : cases) {
        char dest[64] = {'x'};
        // Checked only after Recorded returns: an expectation failing inside the lambda would
        // build its message while allocations are being refused.
        int result = 0;
        Allocations allocations =
            Recorded([&] { result = snprintf_truncated_s(dest, sizeof dest, c.format, 1.5, 2.5); }, c.failFrom);
        EXPECT_EQ(result, -1) << c.format;
        EXPECT_STREQ(dest, "") << c.format;
        EXPECT_EQ(allocations.sizes, c.sizes) << c.format;
        EXPECT_EQ(allocations.frees, c.frees) << c.format;
    }
}

} // namespace
} // namespace output_test
