/*
 * Runs the copying, appending and check-only string functions through tables of memory layouts.
 * For a row, RunStringCases places the texts in an arena, settles it, makes the call, then
 * compares the code and the arena's contents, so a stray write fails as surely as a wrong result.
 * Narrow and wide forms share the main tables, and small extra tables hold the rows that apply to
 * one form. EveryLengthAndAlignment works on an arena directly, because it makes its layouts in
 * loops.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "bounded/bounded.h"
#include "string_cases.h"

namespace {

// dest at 16, a separate source at 96; overlapping layouts inside 16..40.
constexpr StringCase kCopyCases[] = {
    {"fits", nullptr, 16, 4, "abc", 96, 0, SEC_OK, "abc"},
    {"does not fit", nullptr, 16, 3, "abc", 96, 0, SEC_ERANGE_CLEARED, ""},
    {"empty source", nullptr, 16, 4, "", 96, 0, SEC_OK, ""},
    {"size 0", nullptr, 16, 0, "abc", 96, 0, SEC_ERANGE, nullptr},
    {"size above the limit", nullptr, 16, 0x80000000, "abc", 96, 0, SEC_ERANGE, nullptr},
    {"null dest", nullptr, kNull, 4, "abc", 96, 0, SEC_EINVAL, nullptr},
    {"null dest, size 0", nullptr, kNull, 0, "abc", 96, 0, SEC_ERANGE, nullptr},
    {"null src", nullptr, 16, 4, nullptr, kNull, 0, SEC_EINVAL_CLEARED, ""},
    {"onto itself", nullptr, 16, 4, "abc", 16, 0, SEC_OK, nullptr},
    {"onto itself, empty", nullptr, 16, 4, "", 16, 0, SEC_OK, nullptr},
    {"onto itself, does not fit", nullptr, 16, 3, "abc", 16, 0, SEC_ERANGE_CLEARED, ""},
    {"src 2 above dest", nullptr, 16, 16, "abcde", 18, 0, SEC_EOVERLAP_CLEARED, ""},
    {"src just above dest's end", nullptr, 16, 16, "abcde", 22, 0, SEC_OK, "abcde"},
    {"dest inside src", nullptr, 20, 16, "abcdefgh", 16, 0, SEC_EOVERLAP_CLEARED, ""},
    {"dest just above src's zero", nullptr, 22, 8, "abcde", 16, 0, SEC_OK, "abcde"},
    {"long string", nullptr, 16, 64, "0123456789abcdefghijklmnopqrstuvwxyzABCDEFG", 96, 0, SEC_OK,
     "0123456789abcdefghijklmnopqrstuvwxyzABCDEFG"},
};

// Drops the count so that a three-argument function fits the four-argument call RunStringCases
// makes. The function is a template argument, which makes the adapter a plain function that needs
// no captured state.
template <typename Char, int (*fn)(Char *, size_t, const Char *)>
int IgnoreCount(Char *dest, size_t destSize, const Char *src, size_t)
{
    return fn(dest, destSize, src);
}

TEST(StrcpyS, Cases)
{
    // The overlap rows turn on exact offsets. "abcde" copied to 16 fills 16 to 21 with its zero,
    // so a source at 22 is accepted and one at 18 is not. The mirrored row has the source in 16 to
    // 21 and dest at 22.
    RunStringCases<char>(IgnoreCount<char, strcpy_s>, kCopyCases);
}

TEST(WcscpyS, SameResultsAsStrcpyS)
{
    // The sizes count characters, not bytes: 4 is enough for "abc" and its zero in the wide form
    // too.
    RunStringCases<wchar_t>(IgnoreCount<wchar_t, wcscpy_s>, kCopyCases);
    // 536870912 is 0x20000000, a quarter of the 0x80000000 refused in the narrow table. With a
    // four-byte wchar_t both come to the same number of bytes.
    constexpr StringCase kWide[] = {
        {"size above the wide limit", nullptr, 16, 536870912, "abc", 96, 0, SEC_ERANGE, nullptr},
    };
    RunStringCases<wchar_t>(IgnoreCount<wchar_t, wcscpy_s>, kWide);
}

// The classification alone: it may reset but never copies.
TEST(StrcpyError, ChecksWithoutCopying)
{
    // A null result on a SEC_OK row means the arena must stay untouched. The overlapping row has
    // the layout that strcpy_s refuses with SEC_EOVERLAP_CLEARED; here it passes, so overlap is
    // not part of this check.
    constexpr StringCase kCases[] = {
        {"fits", nullptr, 16, 4, "abc", 96, 0, SEC_OK, nullptr},
        {"overlapping but fits", nullptr, 16, 16, "abcde", 18, 0, SEC_OK, nullptr},
        {"empty source", nullptr, 16, 1, "", 96, 0, SEC_OK, nullptr},
        {"does not fit", nullptr, 16, 3, "abc", 96, 0, SEC_ERANGE_CLEARED, ""},
        {"null src", nullptr, 16, 4, nullptr, kNull, 0, SEC_EINVAL_CLEARED, ""},
        {"null dest", nullptr, kNull, 4, "abc", 96, 0, SEC_EINVAL, nullptr},
        {"size 0", nullptr, 16, 0, "abc", 96, 0, SEC_ERANGE, nullptr},
    };
    RunStringCases<char>(IgnoreCount<char, strcpy_error>, kCases);
}

// Every length across the inline sizes and past them, aligned and misaligned ends: exactly
// the string and its zero are written, and a string one too long only empties dest.
TEST(StrcpyS, EveryLengthAndAlignment)
{
    const std::string text = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // The loop ends at 40 while text has 52 letters, so substr always yields the full length.
    for (size_t length = 0; length <= 40; ++length) {
        for (size_t srcShift : {0, 1, 3, 8}) {
            for (size_t destShift : {0, 2, 5, 8}) {
                SCOPED_TRACE(testing::Message() << "length " << length << " src+" << srcShift << " dest+" << destShift);
                Arena<char> arena(160);
                // The shifts produce the intended alignments only if the arena itself starts on an
                // eight-byte boundary.
                ASSERT_EQ(reinterpret_cast<uintptr_t>(arena.at(0)) % 8, 0u);
                // The source ends at 56 at the latest (16 plus 40 letters and a zero) and dest
                // starts at 80 or later, so the two never overlap. The furthest dest ends at 128,
                // inside the 160 units.
                size_t src = 8 + srcShift;
                size_t dest = 80 + destShift;
                std::string source = text.substr(0, length);
                Place(arena.at(src), source.c_str());
                arena.settle();
                // The size is exactly the string and its zero, the tightest one that succeeds.
                EXPECT_EQ(strcpy_s(arena.at(dest), length + 1, arena.at(src)), SEC_OK);
                Place(arena.expected(dest), source.c_str());
                EXPECT_TRUE(arena.matches()) << "first wrong byte at " << arena.firstDifference();
                // Length 0 is left out because it would pass size 0, which gives SEC_ERANGE with
                // nothing written.
                if (length > 0) {
                    // Dest still holds the string from the first call. The failed call may change
                    // its first byte alone, so the expected arena keeps the other letters.
                    EXPECT_EQ(strcpy_s(arena.at(dest), length, arena.at(src)), SEC_ERANGE_CLEARED);
                    *arena.expected(dest) = 0;
                    EXPECT_TRUE(arena.matches()) << "first wrong byte at " << arena.firstDifference();
                }
            }
        }
    }
}

// Up to count characters are copied and a zero is added, so size 4 takes three letters of
// "abcdef". Overlap is judged by what is copied, not by the whole source: three letters to 16 put
// the zero at 19, so a source at 20 is fine and one at 19 is refused. Count 0 empties dest, but a
// null source is still an error.
constexpr StringCase kPrefixCases[] = {
    {"count shorter than the string", nullptr, 16, 10, "abcdef", 96, 3, SEC_OK, "abc"},
    {"count below size, string longer than size", nullptr, 16, 4, "abcdef", 96, 3, SEC_OK, "abc"},
    {"count longer than the string", nullptr, 16, 10, "abc", 96, 10, SEC_OK, "abc"},
    {"count equals size, string fits", nullptr, 16, 4, "abc", 96, 4, SEC_OK, "abc"},
    {"count not below size, string does not fit", nullptr, 16, 4, "abcdef", 96, 10, SEC_ERANGE_CLEARED, ""},
    {"count 0", nullptr, 16, 4, "abc", 96, 0, SEC_OK, ""},
    {"count above the limit", nullptr, 16, 4, "abc", 96, 2147483648, SEC_ERANGE_CLEARED, ""},
    {"size 0", nullptr, 16, 0, "abc", 96, 2, SEC_ERANGE, nullptr},
    {"size above the limit", nullptr, 16, 0x80000000, "abc", 96, 2, SEC_ERANGE, nullptr},
    {"null dest", nullptr, kNull, 4, "abc", 96, 2, SEC_EINVAL, nullptr},
    {"null src", nullptr, 16, 4, nullptr, kNull, 2, SEC_EINVAL_CLEARED, ""},
    {"null src, count 0", nullptr, 16, 4, nullptr, kNull, 0, SEC_EINVAL_CLEARED, ""},
    {"overlap", nullptr, 16, 16, "abcdef", 18, 4, SEC_EOVERLAP_CLEARED, ""},
    {"src just above the copy's zero", nullptr, 16, 8, "abcdef", 20, 3, SEC_OK, "abc"},
    {"src on the copy's zero", nullptr, 16, 8, "abcdef", 19, 3, SEC_EOVERLAP_CLEARED, ""},
};

TEST(StrncpyS, Cases)
{
    RunStringCases<char>(strncpy_s, kPrefixCases);
    // Onto itself the string is cut in place.
    constexpr StringCase kItself[] = {{"onto itself", nullptr, 16, 10, "abcdef", 16, 2, SEC_OK, "ab"}};
    // The cut writes a zero at offset 18 and leaves the letters behind it in place.
    RunStringCases<char>(strncpy_s, kItself);
}

TEST(WcsncpyS, Cases)
{
    RunStringCases<wchar_t>(wcsncpy_s, kPrefixCases);
    // Onto itself nothing is written.
    constexpr StringCase kWide[] = {
        {"onto itself", nullptr, 16, 10, "abcdef", 16, 2, SEC_OK, nullptr},
        {"count above the wide limit", nullptr, 16, 4, "abc", 96, 0x20000000, SEC_ERANGE_CLEARED, ""},
    };
    // The same self-copy that shortens the narrow string keeps all six letters here, so the wide
    // form needs its own row.
    RunStringCases<wchar_t>(wcsncpy_s, kWide);
}

TEST(StrncpyError, ChecksWithoutCopying)
{
    // The copied part needs room for its zero: four letters of "abcdef" do not go into size 4,
    // though "abc" does even with count 10. Count 0 is the one SEC_OK row that writes, since it
    // empties dest.
    constexpr StringCase kCases[] = {
        {"count shorter than the string", nullptr, 16, 10, "abcdef", 96, 3, SEC_OK, nullptr},
        {"string shorter than size", nullptr, 16, 4, "abc", 96, 10, SEC_OK, nullptr},
        {"empty source", nullptr, 16, 4, "", 96, 10, SEC_OK, nullptr},
        {"prefix does not fit", nullptr, 16, 4, "abcdef", 96, 10, SEC_ERANGE_CLEARED, ""},
        {"prefix just fills size", nullptr, 16, 4, "abcdef", 96, 4, SEC_ERANGE_CLEARED, ""},
        {"count 0", nullptr, 16, 4, "abc", 96, 0, SEC_OK, ""},
        {"count above the limit", nullptr, 16, 4, "abc", 96, 2147483648, SEC_ERANGE_CLEARED, ""},
        {"null src", nullptr, 16, 4, nullptr, kNull, 2, SEC_EINVAL_CLEARED, ""},
        {"null dest", nullptr, kNull, 4, "abc", 96, 2, SEC_EINVAL, nullptr},
        {"size 0", nullptr, 16, 0, "abc", 96, 2, SEC_ERANGE, nullptr},
    };
    RunStringCases<char>(strncpy_error, kCases);
}

// The size covers the joined string: "ab" and "cd" need 5, so 4 fails. A null source text with a
// real offset means the source reads what dest's text already put there. With room 16 to 19 and
// the source at 20, "abxy" would put its zero on the source; the answer is the overlap code, not
// the range code. In the last row the search for dest's zero has to end at its size, before the
// text at 24.
constexpr StringCase kAppendCases[] = {
    {"appends", "ab", 16, 5, "cd", 96, 0, SEC_OK, "abcd"},
    {"empty source", "ab", 16, 3, "", 96, 0, SEC_OK, "ab"},
    {"onto the empty string", "", 16, 3, "cd", 96, 0, SEC_OK, "cd"},
    {"does not fit", "ab", 16, 4, "cd", 96, 0, SEC_ERANGE_CLEARED, ""},
    {"dest unterminated", nullptr, 16, 5, "cd", 96, 0, SEC_EINVAL_CLEARED, ""},
    {"size 0", "ab", 16, 0, "cd", 96, 0, SEC_ERANGE, nullptr},
    {"null dest", "ab", kNull, 5, "cd", 96, 0, SEC_EINVAL, nullptr},
    {"null src", "ab", 16, 5, nullptr, kNull, 0, SEC_EINVAL_CLEARED, ""},
    {"onto itself", "ab", 16, 8, nullptr, 16, 0, SEC_ERANGE_CLEARED, ""},
    {"onto itself, unterminated", nullptr, 16, 8, nullptr, 16, 0, SEC_EINVAL_CLEARED, ""},
    {"src inside dest's string", "abcd", 16, 16, nullptr, 18, 0, SEC_EOVERLAP_CLEARED, ""},
    {"src right after the room", "ab", 16, 4, "xy", 20, 0, SEC_EOVERLAP_CLEARED, ""},
    {"src below dest", "ab", 16, 8, "xy", 8, 0, SEC_OK, "abxy"},
    {"src at the end of an unterminated dest", nullptr, 16, 8, "x", 24, 0, SEC_EINVAL_CLEARED, ""},
};

TEST(StrcatS, Cases)
{
    RunStringCases<char>(IgnoreCount<char, strcat_s>, kAppendCases);
}

TEST(WcscatS, SameResultsAsStrcatS)
{
    RunStringCases<wchar_t>(IgnoreCount<wchar_t, wcscat_s>, kAppendCases);
}

// The count limits what is taken, so two letters of "cdef" fit size 5 and three do not. A count of
// 100 is fine with a short source, but one above the limit fails even though "cd" would fit.
constexpr StringCase kLimitedAppendCases[] = {
    {"takes count characters", "ab", 16, 5, "cdef", 96, 2, SEC_OK, "abcd"},
    {"count longer than the source", "ab", 16, 5, "cd", 96, 100, SEC_OK, "abcd"},
    {"count 0", "ab", 16, 3, "cdef", 96, 0, SEC_OK, "ab"},
    {"count too long for the room", "ab", 16, 5, "cdef", 96, 3, SEC_ERANGE_CLEARED, ""},
    {"count above the limit", "ab", 16, 5, "cd", 96, 2147483648, SEC_ERANGE_CLEARED, ""},
    {"dest unterminated", nullptr, 16, 5, "cd", 96, 1, SEC_EINVAL_CLEARED, ""},
    {"null src", "ab", 16, 5, nullptr, kNull, 1, SEC_EINVAL_CLEARED, ""},
    {"size 0", "ab", 16, 0, "cd", 96, 1, SEC_ERANGE, nullptr},
    {"onto itself", "ab", 16, 8, nullptr, 16, 1, SEC_ERANGE_CLEARED, ""},
    {"src inside dest's string", "abcd", 16, 16, nullptr, 18, 1, SEC_EOVERLAP_CLEARED, ""},
};

TEST(StrncatS, Cases)
{
    RunStringCases<char>(strncat_s, kLimitedAppendCases);
}

TEST(WcsncatS, SameResultsAsStrncatS)
{
    RunStringCases<wchar_t>(wcsncat_s, kLimitedAppendCases);
    // The narrow table's count is above both limits, so this smaller one is needed to test the
    // wide limit itself.
    constexpr StringCase kWide[] = {
        {"count above the wide limit", "ab", 16, 5, "cd", 96, 0x20000000, SEC_ERANGE_CLEARED, ""},
    };
    RunStringCases<wchar_t>(wcsncat_s, kWide);
}

} // namespace
