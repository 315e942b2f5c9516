// The wide engine, and the multibyte conversions between narrow and wide destinations,
// in the C locale and in C.UTF-8 where they differ.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string>

#include "bounded/bounded.h"
#include "guarded.h"

namespace {

// Runs a test in one locale and puts the C locale back afterwards.
class InLocale : public testing::Test {
protected:
    void Use(const char *name) { ASSERT_NE(setlocale(LC_ALL, name), nullptr) << name; }
    void TearDown() override { setlocale(LC_ALL, "C"); }
};

using NarrowToWide = InLocale;

TEST_F(NarrowToWide, Utf8SequenceBecomesOneWideCharacter)
{
    Use("C.UTF-8");
    Guarded<wchar_t, 10> wbuf;
    EXPECT_EQ(sscanf_s("h\xC3\xA9 x", "%ls", wbuf.get(), wbuf.size()), 1);
    EXPECT_EQ(wbuf[0], L'h');
    EXPECT_EQ(wbuf[1], static_cast<wchar_t>(0xE9));
    EXPECT_EQ(wbuf[2], 0);
    EXPECT_TRUE(wbuf.Untouched(3));
    EXPECT_TRUE(wbuf.GuardsIntact());
}

TEST_F(NarrowToWide, EachHighByteIsAQuestionMarkInTheCLocale)
{
    Use("C");
    Guarded<wchar_t, 10> wbuf;
    EXPECT_EQ(sscanf_s("h\xC3\xA9", "%ls", wbuf.get(), wbuf.size()), 1);
    EXPECT_EQ(std::wstring(wbuf.get()), L"h??");
    EXPECT_TRUE(wbuf.Untouched(4));
}

// A byte that cannot continue the sequence is pushed back: the '?' stands for the bytes before
// it, and the field goes on from that byte.
TEST_F(NarrowToWide, InvalidByteEndsTheSequenceAndIsReadAgain)
{
    Use("C.UTF-8");
    Guarded<wchar_t, 16> a;
    Guarded<wchar_t, 16> b;
    EXPECT_EQ(sscanf_s("caf\xe9 au lait", "%ls %ls", a.get(), a.size(), b.get(), b.size()), 2);
    EXPECT_EQ(std::wstring(a.get()), L"caf?");
    EXPECT_EQ(std::wstring(b.get()), L"au");
    EXPECT_TRUE(a.GuardsIntact() && b.GuardsIntact());

    wchar_t wbuf[8] = {};
    int n = -1;
    // A lone continuation byte is a '?' of its own; nothing after it is read for it.
    EXPECT_EQ(sscanf_s("a\x80"
                       "b",
                       "%ls%n", wbuf, 8u, &n),
              1);
    EXPECT_EQ(std::wstring(wbuf), L"a?b");
    EXPECT_EQ(n, 3);
    EXPECT_EQ(sscanf_s("h\xC3 x", "%ls%n", wbuf, 8u, &n), 1);
    EXPECT_EQ(std::wstring(wbuf), L"h?");
    EXPECT_EQ(n, 2);

    wchar_t wc[2] = {};
    char rest[8] = {};
    EXPECT_EQ(sscanf_s("\xC3z23", "%lc%s", wc, 1u, rest, 8u), 2);
    EXPECT_EQ(wc[0], L'?');
    EXPECT_STREQ(rest, "z23");
}

TEST_F(NarrowToWide, SequenceCutByTheEndOfInputCountsOnlyItsBytes)
{
    Use("C.UTF-8");
    wchar_t wbuf[8] = {};
    int n = -1;
    // The end of input stops the search for continuation bytes; %n counts the bytes that exist.
    EXPECT_EQ(sscanf_s("h\xC3", "%ls%n", wbuf, 8u, &n), 1);
    EXPECT_EQ(std::wstring(wbuf), L"h?");
    EXPECT_EQ(n, 2);
    EXPECT_EQ(sscanf_s("h\xE2\x82", "%ls%n", wbuf, 8u, &n), 1);
    EXPECT_EQ(std::wstring(wbuf), L"h?");
    EXPECT_EQ(n, 3);
}

TEST_F(NarrowToWide, CapitalConversionsAndWPrefixAreWide)
{
    Use("C");
    wchar_t a[4] = {};
    wchar_t b[4] = {};
    wchar_t c[4] = {};
    EXPECT_EQ(sscanf_s("xy z w", "%S %C %w[w]", a, 4u, b, 1u, c, 4u), 3);
    EXPECT_EQ(std::wstring(a), L"xy");
    EXPECT_EQ(b[0], L'z');
    EXPECT_EQ(std::wstring(c), L"w");
    char narrow[4] = {};
    EXPECT_EQ(sscanf_s("xy", "%hS", narrow, 4u), 1);
    EXPECT_STREQ(narrow, "xy");
}

using WideEngine = InLocale;

TEST_F(WideEngine, PlainStringGoesToANarrowDestination)
{
    Use("C");
    Guarded<char, 10> buf;
    EXPECT_EQ(swscanf_s(L"abc def", L"%s", buf.get(), buf.size()), 1);
    EXPECT_STREQ(buf.get(), "abc");
    EXPECT_TRUE(buf.Untouched(4));
    Guarded<wchar_t, 10> wbuf;
    EXPECT_EQ(swscanf_s(L"abc def", L"%*s %ls", wbuf.get(), wbuf.size()), 1);
    EXPECT_EQ(std::wstring(wbuf.get()), L"def");
    EXPECT_TRUE(buf.GuardsIntact() && wbuf.GuardsIntact());
}

TEST_F(WideEngine, UnconvertibleCharacterIsLeftOutInTheCLocale)
{
    Use("C");
    Guarded<char, 10> buf;
    EXPECT_EQ(swscanf_s(L"a\u00e9b", L"%s", buf.get(), buf.size()), 1);
    EXPECT_STREQ(buf.get(), "ab");
    // Dropped characters still count against the width.
    EXPECT_EQ(swscanf_s(L"a\u00e9b", L"%2s", buf.get(), buf.size()), 1);
    EXPECT_STREQ(buf.get(), "a");
    // Nothing stored at all: the field fails.
    EXPECT_EQ(swscanf_s(L"\u00e9 x", L"%s", buf.get(), buf.size()), 0);
}

TEST_F(WideEngine, MultibyteFormNeedsRoomForAllItsBytes)
{
    Use("C.UTF-8");
    Guarded<char, 8> buf;
    EXPECT_EQ(swscanf_s(L"a\u00e9b", L"%s", buf.get(), buf.size()), 1);
    EXPECT_STREQ(buf.get(), "a\xC3\xA9"
                            "b");
    Guarded<char, 4> small;
    // Room for 'a' and one byte: the two bytes of U+00E9 do not fit.
    EXPECT_EQ(swscanf_s(L"a\u00e9", L"%s", small.get(), 3u), 0);
    EXPECT_EQ(small[0], 0);
    EXPECT_TRUE(small.Untouched(2));
    EXPECT_TRUE(buf.GuardsIntact() && small.GuardsIntact());
}

TEST_F(WideEngine, WhiteSpaceFollowsTheLocaleButStringsEndOnlyAtTheSixCharacters)
{
    int x = 0;
    wchar_t wbuf[8] = {};
    Use("C.UTF-8");
    EXPECT_EQ(swscanf_s(L"\u3000 5", L"%d", &x), 1);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(swscanf_s(L"ab\u3000cd", L"%ls", wbuf, 8u), 1);
    EXPECT_EQ(std::wstring(wbuf), L"ab\u3000cd");
    Use("C");
    x = 0;
    // Whether U+3000 is white space in the C locale is the C library's answer: glibc's no, musl's yes.
    const bool space = iswspace(0x3000) != 0;
    EXPECT_EQ(swscanf_s(L"\u3000 5", L"%d", &x), space ? 1 : 0);
    EXPECT_EQ(x, space ? 5 : 0);
}

TEST_F(WideEngine, CharactersAboveTheByteRangeAreNoDigits)
{
    Use("C");
    int x = 7;
    unsigned u = 7;
    double d = 7;
    // The low bytes of U+0131, U+0161 and U+012E are '1', 'a' and '.'.
    EXPECT_EQ(swscanf_s(L"\u0131", L"%d", &x), 0);
    EXPECT_EQ(swscanf_s(L"\u0161", L"%x", &u), 0);
    EXPECT_EQ(swscanf_s(L"1\u012e5", L"%lf", &d), 1);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(u, 7u);
    EXPECT_EQ(d, 1.0);
    EXPECT_EQ(swscanf_s(L"-0x1f 017 -2.5e1", L"%i %o %lf", &x, &u, &d), 3);
    EXPECT_EQ(x, -31);
    EXPECT_EQ(u, 017u);
    EXPECT_EQ(d, -25.0);
}

TEST_F(WideEngine, UnitsAboveTheSignedRangeBelongToAString)
{
    Use("C");
    const wchar_t input[] = {static_cast<wchar_t>(0x80000000), static_cast<wchar_t>(0x80000005), L'a', L' ', L'b', 0};
    wchar_t wbuf[8] = {};
    EXPECT_EQ(swscanf_s(input, L"%ls", wbuf, 8u), 1);
    EXPECT_EQ(std::wstring(wbuf), std::wstring(input, 3));
}

TEST_F(WideEngine, ScansetTableCoversTheFirstPlaneOnly)
{
    Use("C");
    wchar_t wbuf[8] = {};
    // A character above 0xFFFF never belongs, even to a complemented set.
    EXPECT_EQ(swscanf_s(L"a\U0001F600", L"%l[^b]", wbuf, 8u), 1);
    EXPECT_EQ(std::wstring(wbuf), L"a");
    // A format character above 0xFFFF marks its value modulo 0x10000.
    EXPECT_EQ(swscanf_s(L"AAB", L"%l[\U00010041]", wbuf, 8u), 1);
    EXPECT_EQ(std::wstring(wbuf), L"AA");
    // A range across 0x10000 marks its values modulo 0x10000 on both sides.
    EXPECT_EQ(swscanf_s(L"\xFFF5\x0005\x0010", L"%l[\xFFF0-\x1000F]", wbuf, 8u), 1);
    EXPECT_EQ(std::wstring(wbuf), L"\xFFF5\x0005");
    // A range wider than the table marks all of it.
    EXPECT_EQ(swscanf_s(L"\u4e2dz", L"%l[\x01-\U0010FFFF]", wbuf, 8u), 1);
    EXPECT_EQ(std::wstring(wbuf), L"\u4e2dz");
    // Later scansets of the call reuse the table, cleared.
    EXPECT_EQ(swscanf_s(L"ab12", L"%*[a-z]%l[0-9]", wbuf, 8u), 1);
    EXPECT_EQ(std::wstring(wbuf), L"12");
}

TEST_F(WideEngine, LiteralsCountAndCharacters)
{
    Use("C");
    int n = 0;
    wchar_t wc[2] = {};
    char c[2] = {};
    EXPECT_EQ(swscanf_s(L"k=\u4e2d!", L"k=%lc%c%n", wc, 1u, c, 1u, &n), 2);
    EXPECT_EQ(wc[0], L'\u4e2d');
    EXPECT_EQ(c[0], '!');
    EXPECT_EQ(n, 4);
    EXPECT_EQ(swscanf_s(L"x", L"%%"), -1);
    EXPECT_EQ(swscanf_s(L"ab", L"a%"), -1);
}

} // namespace
