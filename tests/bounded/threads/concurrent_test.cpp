// The runtime keeps no state between calls, so threads that format and scan into buffers and
// streams of their own never meet: each thread checks every result it gets.
#include <atomic>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bounded/bounded.h"
#include "start_together.h"

namespace {

// Runs the bounded formatting and scanning calls from several threads at once and compares each
// result with one built from the thread and round numbers, so data from another thread would show
// as a mismatch. The round bodies only answer true or false; OnThreads adds up the false ones, and
// each test expects a sum of zero.
constexpr int kThreads = 8;
constexpr int kRounds = 300;

// Runs body(i) on kThreads threads that start together; returns how many rounds failed.
template <typename Body> int OnThreads(Body body)
{
    // Shared by reference with the threads, so it has to be atomic, and StartTogether must not
    // return before they finish. A failed round does not stop its thread: the count can reach 8 *
    // 300 = 2400.
    std::atomic<int> failures{0};
    testthreads::StartTogether(kThreads, [&](int i) {
        for (int round = 0; round < kRounds; ++round) {
            if (!body(i, round)) {
                failures.fetch_add(1);
            }
        }
    });
    return failures.load();
}

TEST(Concurrent, FormattingIntoSeparateBuffers)
{
    const int failures = OnThreads([](int i, int round) {
        char text[64];
        char expected[64];
        const int n = sprintf_s(text, sizeof text, "%d:%05.2f:%s:%#x", i, round / 4.0, "abc", round);
        std::snprintf(expected, sizeof expected, "%d:%05.2f:%s:%#x", i, round / 4.0, "abc", round);
        const bool formatted = n == static_cast<int>(std::strlen(expected)) && std::strcmp(text, expected) == 0;
        // A precision of 600 formats in a heap buffer of the call's own.
        char cut[16];
        // Of the 602 characters, 16 bytes hold 15 and the zero: "0." and 13 digits. The result is
        // the length kept.
        const bool truncated =
            snprintf_truncated_s(cut, sizeof cut, "%.600f", 0.5) == 15 && std::strcmp(cut, "0.5000000000000") == 0;
        wchar_t wide[64];
        wchar_t wideExpected[64];
        const int w = swprintf_s(wide, 64, L"%ls-%d-%.1f", L"w", i, round / 2.0);
        std::swprintf(wideExpected, 64, L"%ls-%d-%.1f", L"w", i, round / 2.0);
        return formatted && truncated && w == static_cast<int>(std::wcslen(wideExpected)) &&
               std::wcscmp(wide, wideExpected) == 0;
    });
    EXPECT_EQ(failures, 0);
}

TEST(Concurrent, ScanningSeparateStringsAndFiles)
{
    const int failures = OnThreads([](int i, int round) {
        const std::string line = std::to_string(i) + " " + std::to_string(round) + " 2.5 word";
        int a = -1, b = -1;
        double d = 0;
        char word[8];
        const int fromString = sscanf_s(line.c_str(), "%d %d %lf %7s", &a, &b, &d, word, 8u);
        bool ok = fromString == 4 && a == i && b == round && d == 2.5 && std::strcmp(word, "word") == 0;

        const std::wstring wideLine = L"x" + std::to_wstring(i) + L" abc";
        int c = -1;
        wchar_t set[8];
        // The space in the format is needed because %[ skips no white space itself; 8u counts wide
        // characters, not bytes.
        ok = ok && swscanf_s(wideLine.c_str(), L"x%d %l[a-c]", &c, set, 8u) == 2 && c == i &&
             std::wcscmp(set, L"abc") == 0;

        FILE *file = std::tmpfile();
        if (file == nullptr) {
            return false;
        }
        std::fprintf(file, "%d %d", i, round);
        std::rewind(file);
        int e = -1, f = -1;
        // The scan must read the space to see where the number ends, then give it back: for i = 3
        // the position is 1, not 2.
        ok = ok && fscanf_s(file, "%d", &e) == 1 && std::ftell(file) == static_cast<long>(std::to_string(i).size()) &&
             fscanf_s(file, "%d", &f) == 1 && e == i && f == round;
        std::fclose(file);
        return ok;
    });
    EXPECT_EQ(failures, 0);
}

} // namespace
