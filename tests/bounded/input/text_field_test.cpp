// %c, %s and %[ into bounded destinations, and the directive and result rules around them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "bounded/bounded.h"
#include "guarded.h"

namespace {

struct StringCase {
    const char *input;
    const char *format;
    unsigned size;
    int result;
    const char *stored; // null: the destination must be untouched
};

class StringField : public testing::TestWithParam<StringCase> {};

TEST_P(StringField, StoresWithinTheGivenSize)
{
    const StringCase &c = GetParam();
    Guarded<char, 16> buf;
    EXPECT_EQ(sscanf_s(c.input, c.format, buf.get(), c.size), c.result);
    if (c.stored == nullptr) {
        EXPECT_TRUE(buf.AllUntouched());
    } else {
        EXPECT_STREQ(buf.get(), c.stored);
        // Nothing past the given size, and on success nothing past the terminator, is written.
        const size_t end = c.result == 1 ? strlen(c.stored) + 1 : c.size;
        // After a success the check starts behind the terminator: "abcd" with size 5 gives end 5.
        // After a failure it starts at the given size, so elements below that may hold remains of
        // the field.
        for (size_t i = end; i < buf.size(); ++i) {
            EXPECT_TRUE(buf.Untouched(i)) << "element " << i;
        }
    }
    EXPECT_TRUE(buf.GuardsIntact());
}

// Sizes include the terminator: "%4s" on "abcdef" fits size 5 and fails with 4. Tests are named by
// row index, so a row inserted in the middle renames those after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, StringField,
    testing::Values(StringCase{"ab", "%s", 3, 1, "ab"}, StringCase{"abc", "%s", 3, 0, ""},
                    StringCase{"abc", "%s", 1, 0, ""}, StringCase{"x", "%s", 0, 0, nullptr},
                    StringCase{"  word rest", "%s", 16, 1, "word"},
                    StringCase{"\x01\x7f\x80\xff z", "%s", 16, 1, "\x01\x7f\x80\xff"},
                    StringCase{"abc", "%0s", 4, 0, nullptr}, StringCase{"abcdef", "%4s", 5, 1, "abcd"},
                    StringCase{"abcdef", "%4s", 4, 0, ""}, StringCase{"ab]c", "%[]ab]", 10, 1, "ab]"},
                    StringCase{"a-z", "%[z-a]", 10, 1, "a-z"}, StringCase{"a-c", "%[a-]", 10, 1, "a-"},
                    StringCase{"xyz1", "%[^0-9]", 10, 1, "xyz"}, StringCase{"c-a-", "%[a-c-]", 10, 1, "c-a-"},
                    StringCase{"]^x", "%[^^]", 10, 1, "]"}, StringCase{"aaa", "%[a-a]", 10, 1, "aaa"},
                    StringCase{"abc", "%[abc", 10, 0, ""}, StringCase{"abc", "%[a-", 10, 0, ""},
                    StringCase{"abc", "%{abc]", 10, 0, nullptr}, StringCase{"123", "%[a-z]", 10, 0, nullptr},
                    StringCase{" ab", "%[ab]", 10, 0, nullptr}, StringCase{"abc", "%2[a-z]", 10, 1, "ab"},
                    StringCase{"\x07\x08!~\x7f", "%[\x01-\x08!-~]", 10, 1, "\x07\x08!~"}),
    [](const testing::TestParamInfo<StringCase> &param) { return std::to_string(param.index); });

// Long words are searched eight bytes at a time: each of the six field ends, at every place of
// a word that also holds high bytes, DEL and (late) low control characters, ends the field there.
TEST(StringField, EachFieldEndStopsALongWordWhereverItStands)
{
    // The literal is split after \x7f because a hex escape would otherwise take the letters A to F
    // as further digits.
    const std::string body = "abcdefghijklmnopqrstuvwxyz0123456789\x80\xff!~\x7f"
                             "ABCDEFGHIJKLMNOP\x01\x1f"
                             "xyzxyzxyz";
    for (const char end : std::string(" \t\n\v\f\r")) {
        // Starts at 1 because a field end at position 0 would be skipped as leading white space,
        // and the word read would be "tail".
        for (size_t at = 1; at < body.size(); ++at) {
            const std::string input = body.substr(0, at) + end + "tail";
            char word[128] = {};
            int n = -1;
            ASSERT_EQ(sscanf_s(input.c_str(), "%s%n", word, 128u, &n), 1) << at;
            EXPECT_EQ(std::string(word), body.substr(0, at)) << at;
            // The field end itself is not consumed, so %n equals the length of the word.
            EXPECT_EQ(n, static_cast<int>(at)) << at;
        }
    }
}

TEST(StringField, WidthSplitsOneWordIntoTwoFields)
{
    char a[10];
    char b[10];
    // The second field starts right at the 'l' where the width stopped the first; no white space
    // is needed between them.
    EXPECT_EQ(sscanf_s("hello", "%3s%s", a, 10u, b, 10u), 2);
    EXPECT_STREQ(a, "hel");
    EXPECT_STREQ(b, "lo");
}

TEST(StringField, SizeAboveTheLimitWritesNothing)
{
    Guarded<char, 4> buf;
    // "abc" and its terminator would fit the four elements, so only the size can make this call
    // fail.
    EXPECT_EQ(sscanf_s("abc", "%s", buf.get(), 0x80000000u), 0);
    EXPECT_TRUE(buf.AllUntouched());
    Guarded<wchar_t, 4> wbuf;
    // With a four-byte wchar_t this is 0x80000000 bytes, the same byte count as in the narrow
    // call.
    EXPECT_EQ(sscanf_s("abc", "%ls", wbuf.get(), 0x20000000u), 0);
    EXPECT_TRUE(wbuf.AllUntouched());
}

TEST(StringField, NullDestinationIsAnError)
{
    EXPECT_EQ(sscanf_s("x", "%s", static_cast<char *>(nullptr), 4u), -1);
    int n = 0;
    EXPECT_EQ(sscanf_s("x", "%n", static_cast<int *>(nullptr)), -1);
    // The failure comes after %d has stored, so the result is -1 yet n keeps the 7.
    EXPECT_EQ(sscanf_s("7 x", "%d %c", &n, static_cast<char *>(nullptr), 1u), -1);
    EXPECT_EQ(n, 7);
}

// A null pointer stops the call; the result is -1 unless the last read met the end of the input. A
// number takes its pointer after its digits (so that read may be the last), a text field before it
// takes a character.
TEST(StringField, NullDestinationResultFollowsTheLastRead)
{
    int a = 0;
    EXPECT_EQ(sscanf_s("1 2", "%d %d", &a, static_cast<int *>(nullptr)), 1);
    EXPECT_EQ(sscanf_s("1 2x", "%d %d", &a, static_cast<int *>(nullptr)), -1);
    EXPECT_EQ(sscanf_s("1 2 ", "%d %d", &a, static_cast<int *>(nullptr)), -1);
    EXPECT_EQ(sscanf_s("1 2.5", "%d %f", &a, static_cast<float *>(nullptr)), 1);
    EXPECT_EQ(sscanf_s("1 2", "%d %s", &a, static_cast<char *>(nullptr), 4u), -1);
    EXPECT_EQ(sscanf_s("1 ", "%d %s", &a, static_cast<char *>(nullptr), 4u), 1);
    EXPECT_EQ(sscanf_s("1", "%d%n", &a, static_cast<int *>(nullptr)), 1);
    EXPECT_EQ(sscanf_s("5 2", "%*d %d", static_cast<int *>(nullptr)), 0);
    EXPECT_EQ(sscanf_s("2", "%d", static_cast<int *>(nullptr)), -1);
    EXPECT_EQ(swscanf_s(L"1 2", L"%d %d", &a, static_cast<int *>(nullptr)), 1);
    EXPECT_EQ(swscanf_s(L"1 2", L"%d %s", &a, static_cast<char *>(nullptr), 4u), -1);
}

TEST(StringField, SuppressedFieldsTakeNoArguments)
{
    char word[8];
    // A suppressed field takes neither a pointer nor a size and is not counted, so word and 8u
    // belong to the second field.
    EXPECT_EQ(sscanf_s("skip keep", "%*s %s", word, 8u), 1);
    EXPECT_STREQ(word, "keep");
    EXPECT_EQ(sscanf_s("abc1", "%*[a-z]%s", word, 8u), 1);
    EXPECT_STREQ(word, "1");
    // A suppressed field that matches nothing stops the call.
    EXPECT_EQ(sscanf_s("123", "%*[a-z]%s", word, 8u), 0);
}

TEST(CharField, StoresExactlyTheWidthWithoutTerminator)
{
    Guarded<char, 4> buf;
    EXPECT_EQ(sscanf_s("abc", "%c", buf.get(), 1u), 1);
    EXPECT_EQ(buf[0], 'a');
    EXPECT_TRUE(buf.Untouched(1));

    Guarded<char, 4> three;
    // Input that ends before the width is filled still counts as a success, with only the
    // characters present stored.
    EXPECT_EQ(sscanf_s("a", "%3c", three.get(), 3u), 1);
    EXPECT_EQ(three[0], 'a');
    EXPECT_TRUE(three.Untouched(1));

    Guarded<char, 4> small;
    // The size must cover the whole width. When it does not, element 0 is set to zero and no other
    // is written.
    EXPECT_EQ(sscanf_s("abc", "%2c", small.get(), 1u), 0);
    EXPECT_EQ(small[0], 0);
    EXPECT_TRUE(small.Untouched(1));
    EXPECT_TRUE(buf.GuardsIntact() && three.GuardsIntact() && small.GuardsIntact());
}

TEST(CharField, DoesNotSkipWhiteSpaceUnlessTheFormatDoes)
{
    char ch = 0;
    EXPECT_EQ(sscanf_s("  x", "%c", &ch, 1u), 1);
    EXPECT_EQ(ch, ' ');
    EXPECT_EQ(sscanf_s("  x", " %c", &ch, 1u), 1);
    EXPECT_EQ(ch, 'x');
}

TEST(Directives, LiteralsAndWhiteSpace)
{
    int a = 0;
    int b = 0;
    // White space in the format also matches none, as before the comma here, or a mixed run, as
    // after it.
    EXPECT_EQ(sscanf_s("a=1,\t\n b=2", "a=%d , b=%d", &a, &b), 2);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(sscanf_s("a=1;b=2", "a=%d,b=%d", &a, &b), 1);
    // A literal at the end of input answers with what was assigned.
    long long wide = 0;
    EXPECT_EQ(sscanf_s("12", "%Iu", &wide), 1);
    EXPECT_EQ(wide, 12);
}

TEST(Directives, ResultRules)
{
    int x = 0;
    // The suppressed field has already matched when the input ends, so the result is 0; in the
    // next call nothing has matched and it is -1.
    EXPECT_EQ(sscanf_s("5", "%*d %d", &x), 0);
    EXPECT_EQ(sscanf_s(" ", "%d", &x), -1);
    EXPECT_EQ(sscanf_s("%", "%%"), 0);
    // %% skips white space in the input before it compares.
    EXPECT_EQ(sscanf_s(" %7", "%%%d", &x), 1);
    EXPECT_EQ(x, 7);
    // A mismatch at %% gives -1, whereas a mismatch at a plain literal returns the number of
    // assignments so far.
    EXPECT_EQ(sscanf_s("a", "%%"), -1);
    // A format error after an assignment still fails the call.
    x = 0;
    EXPECT_EQ(sscanf_s("5x", "%d%%", &x), -1);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(sscanf_s("ab", "a%"), -1);
    EXPECT_EQ(sscanf_s("ab", "a%5"), -1);
    // This width and 214748369 below lie on either side of the accepted range.
    EXPECT_EQ(sscanf_s("1", "%214748370d", &x), -1);
    x = 0;
    EXPECT_EQ(sscanf_s("1", "%214748369d", &x), 1);
    EXPECT_EQ(x, 1);
    // Unknown conversions compare with the input like %%.
    EXPECT_EQ(sscanf_s("y5", "%y%d", &x), 1);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(sscanf_s("z5", "%y%d", &x), -1);
}

TEST(Directives, CountStoresWithItsSizePrefix)
{
    int n = -1;
    // %n stores but does not count as an assignment, hence the result 0.
    EXPECT_EQ(sscanf_s("ab", "a%n", &n), 0);
    EXPECT_EQ(n, 1);

    // The second element shows whether the store was wider than one byte.
    unsigned char bytes[2] = {0xEE, 0xEE};
    EXPECT_EQ(sscanf_s("abc", "ab%hhn", bytes), 0);
    EXPECT_EQ(bytes[0], 2);
    EXPECT_EQ(bytes[1], 0xEE);

    unsigned short half[2] = {0xEEEE, 0xEEEE};
    EXPECT_EQ(sscanf_s("abc", "abc%hn", half), 0);
    EXPECT_EQ(half[0], 3);
    EXPECT_EQ(half[1], 0xEEEE);

    // Starting from -1 sets all bits, so a store narrower than long long would leave high bits
    // behind and not compare equal to 5.
    long long wide = -1;
    EXPECT_EQ(sscanf_s("  abc", " abc%lln", &wide), 0);
    EXPECT_EQ(wide, 5);

    int x = 0;
    int y = 0;
    // %*n takes no argument, so &y goes to the second %d. The final count is 2 digits, 2 spaces
    // and 2 digits.
    EXPECT_EQ(sscanf_s("12  34", "%d %*n%d%n", &x, &y, &n), 2);
    EXPECT_EQ(y, 34);
    EXPECT_EQ(n, 6);
}

} // namespace
