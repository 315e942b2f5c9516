// Every heap block a scanning call takes (the grown float text, the wide scanset table, the
// narrowed copy of a long wide float field) is freed before the call returns, however the call
// ends; a narrow or wide file is read in the stream's own buffer and takes no block of its own,
// and a short wide float field is converted without one. The heap calls of the statically linked
// runtime are counted through --wrap=malloc,--wrap=free.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "allocation_count.h"
#include "bounded/bounded.h"

namespace {

using output_test::AllocationRecorder;
using output_test::Allocations;

template <typename Scan> Allocations Recorded(Scan &&scan)
{
    Allocations allocations;
    {
        AllocationRecorder recorder;
        scan();
        allocations = recorder.Result();
    }
    return allocations;
}

// A float field of 1000 digits grows the text twice (to 701 and 1403 characters).
const std::string kDigits(1000, '7');

// How a call ends after the long float field, and what the entry point answers.
struct Ending {
    const char *name;
    const char *tail;   // input after the float field
    const char *format; // directive after the float directive
    bool nullDest;
    int result;
};

const Ending kEndings[] = {
    {"end of input", "", " %d", false, 2},
    {"format error", " q", " %y", false, -1},
    {"null destination", " 5 ", " %d", true, -1},
    {"matching failure", " q", " %d", false, 2},
};

std::wstring Widen(const std::string &s)
{
    return std::wstring(s.begin(), s.end());
}

// Scans the narrow input from a string, or from a file when one is given, recording the heap calls.
Allocations ScanNarrow(const Ending &e, FILE *file, int *result)
{
    const std::string input = "ab" + kDigits + e.tail;
    const std::string format = std::string("%[ab]%f") + e.format;
    if (file != nullptr) {
        std::fputs(input.c_str(), file);
        std::rewind(file);
    }
    char set[4];
    float f = 0;
    int x = 0;
    int *dest = e.nullDest ? nullptr : &x;
    return Recorded([&] {
        *result = file != nullptr ? fscanf_s(file, format.c_str(), set, 4u, &f, dest)
                                  : sscanf_s(input.c_str(), format.c_str(), set, 4u, &f, dest);
    });
}

TEST(InputAllocation, NarrowFloatTextIsFreedOnEveryEnding)
{
    for (const Ending &e : kEndings) {
        int result = 0;
        Allocations a = ScanNarrow(e, nullptr, &result);
        EXPECT_EQ(result, e.result) << e.name;
        EXPECT_EQ(a.sizes, (std::vector<size_t>{701, 1403})) << e.name;
        EXPECT_EQ(a.frees, 2) << e.name;
    }
}

TEST(InputAllocation, WideScansetTableAndFloatTextAreFreedOnEveryEnding)
{
    for (const Ending &e : kEndings) {
        const std::wstring input = Widen("ab" + kDigits + e.tail);
        const std::wstring format = Widen(std::string("%[ab]%lf") + e.format);
        char set[4];
        double d = 0;
        int x = 0;
        int result = 0;
        Allocations a = Recorded(
            [&] { result = swscanf_s(input.c_str(), format.c_str(), set, 4u, &d, e.nullDest ? nullptr : &x); });
        EXPECT_EQ(result, e.result) << e.name;
        // Scanset table, the text grown to 701 and 1403 wide characters, its narrowed copy.
        EXPECT_EQ(a.sizes, (std::vector<size_t>{8192, 2804, 5612, 1001})) << e.name;
        EXPECT_EQ(a.frees, 4) << e.name;
    }
}

TEST(InputAllocation, NarrowFileTakesNoBlockOfItsOwn)
{
    for (const Ending &e : kEndings) {
        FILE *file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        int result = 0;
        Allocations a = ScanNarrow(e, file, &result);
        std::fclose(file);
        EXPECT_EQ(result, e.result) << e.name;
        EXPECT_EQ(a.sizes, (std::vector<size_t>{701, 1403})) << e.name;
        EXPECT_EQ(a.frees, 2) << e.name;
    }
}

// Each call of the loop: nothing taken from the heap, neither for the file nor for the float.
TEST(InputAllocation, WideFileAndShortWideFloatTakeNoBlock)
{
    FILE *file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    const std::wstring units = L"12 2.5 34 0.125 ";
    std::fwrite(units.data(), sizeof(wchar_t), units.size(), file);
    std::rewind(file);
    for (int i = 0; i < 2; ++i) {
        int x = 0;
        double d = 0;
        int result = 0;
        Allocations a = Recorded([&] { result = fwscanf_s(file, L"%d %lf", &x, &d); });
        EXPECT_EQ(result, 2);
        EXPECT_EQ(a.sizes, std::vector<size_t>{});
        EXPECT_EQ(a.frees, 0);
    }
    std::fclose(file);
}

} // namespace
