// The wide engine: the same rules in wide characters, and its own choice of narrow or wide text.
#include <clocale>
#include <string>

#include <gtest/gtest.h>

#include "guarded_format.h"

namespace output_test {
namespace {

TEST(WideEngine, OutcomesFollowTheCapacity)
{
    EXPECT_EQ(Wide(4, L""), Done(L""));
    EXPECT_EQ(Wide(4, L"%%"), Done(L"%"));
    EXPECT_EQ(Wide(4, L"abc"), Done(L"abc"));
    EXPECT_EQ(Wide(4, L"abcd"), Cut(L"abc"));
    EXPECT_EQ(Wide(4, L"abcd%y"), RefusedWide());
    EXPECT_EQ(Wide(4, L"abcde%y"), Cut(L"abc"));
    EXPECT_EQ(Wide(8, L"%n"), RefusedWide());
    EXPECT_EQ(Wide(8, L"ab%"), RefusedWide());
    EXPECT_EQ(Wide(64, L"%s", std::string(64, 'q').c_str()), Cut(std::wstring(63, L'q')));
}

TEST(WideEngine, CharactersAboveAsciiAreText)
{
    // U+0125 has the low byte of '%' and U+2064 that of 'd': both are plain text.
    const wchar_t format[] = {0x0125, L'd', L'%', L'd', 0x2064, L'\u00e9', 0};
    const wchar_t expected[] = {0x0125, L'd', L'7', 0x2064, L'\u00e9', 0};
    EXPECT_EQ(Wide(16, format, 7), Done(expected));
    const wchar_t notADirective[] = {L'%', 0x0164, 0};
    EXPECT_EQ(Wide(16, notADirective, 7), RefusedWide());
}

TEST(WideEngine, IntegersAndPointers)
{
    EXPECT_EQ(Wide(32, L"%d|%5u|%-4x|%#X", -42, 7u, 255u, 255u), Done(L"-42|    7|ff  |0XFF"));
    EXPECT_EQ(Wide(32, L"%+05d %.3o %#o", 42, 8, 0), Done(L"+0042 010 0"));
    EXPECT_EQ(Wide(32, L"%lld", -9223372036854775807LL - 1), Done(L"-9223372036854775808"));
    EXPECT_EQ(Wide(32, L"%I64x %I32d", 0x100000001LL, -1), Done(L"100000001 -1"));
    EXPECT_EQ(Wide(32, L"%p %8p", nullptr, nullptr), Done(L"(nil)    (nil)"));
    EXPECT_EQ(Wide(32, L"%08p", reinterpret_cast<void *>(std::uintptr_t{4660})), Done(L"0x001234"));
    EXPECT_EQ(Wide(32, L"%Iy"), Done(L"Iy"));
}

TEST(WideEngine, CharacterDirectivesChooseTheirText)
{
    EXPECT_EQ(Wide(8, L"%c", L'\u03a9'), Done(L"\u03a9"));
    EXPECT_EQ(Wide(8, L"%lc", L'\u03a9'), Done(L"\u03a9"));
    EXPECT_EQ(Wide(8, L"%wc", L'\u03a9'), Done(L"\u03a9"));
    EXPECT_EQ(Wide(8, L"%lC", L'\u03a9'), Done(L"\u03a9"));
    EXPECT_EQ(Wide(8, L"%wC", L'\u03a9'), Done(L"\u03a9"));
    EXPECT_EQ(Wide(8, L"%hc", 'h'), Done(L"h"));
    EXPECT_EQ(Wide(8, L"%C", 'C'), Done(L"C"));
    EXPECT_EQ(Wide(8, L"%hC", 'C'), Done(L"C"));
    EXPECT_EQ(Wide(16, L"%3c|%-3hc|", L'a', 'b'), Done(L"  a|b  |"));
    EXPECT_EQ(Wide(8, L"%c", 0), Done(std::wstring(1, L'\0')));
    // A narrow zero has no wide form: the directive fails.
    EXPECT_EQ(Wide(8, L"ab%hc", 0), RefusedWide());
    EXPECT_EQ(Wide(8, L"ab%C", 0), RefusedWide());
}

TEST(WideEngine, StringDirectivesChooseTheirText)
{
    EXPECT_EQ(Wide(16, L"%s", "narrow"), Done(L"narrow"));
    EXPECT_EQ(Wide(16, L"%hs", "narrow"), Done(L"narrow"));
    EXPECT_EQ(Wide(16, L"%ws", "narrow"), Done(L"narrow"));
    EXPECT_EQ(Wide(16, L"%S", "narrow"), Done(L"narrow"));
    EXPECT_EQ(Wide(16, L"%hS", "narrow"), Done(L"narrow"));
    EXPECT_EQ(Wide(16, L"%wS", "narrow"), Done(L"narrow"));
    EXPECT_EQ(Wide(16, L"%ls", L"wide\u03a9"), Done(L"wide\u03a9"));
    EXPECT_EQ(Wide(16, L"%lS", L"wide\u03a9"), Done(L"wide\u03a9"));
    EXPECT_EQ(Wide(16, L"%7.3ls|", L"wide"), Done(L"    wid|"));
    EXPECT_EQ(Wide(16, L"%-7.3s|", "narrow"), Done(L"nar    |"));
    EXPECT_EQ(Wide(16, L"%s|%ls", nullptr, nullptr), Done(L"(null)|(null)"));
    EXPECT_EQ(Wide(16, L"%.3s", nullptr), Done(L"(nu"));
    const std::wstring longText(40, L'w');
    EXPECT_EQ(Wide(64, L"<%ls>", longText.c_str()), Done(L"<" + longText + L">"));
}

class WideEngineUtf8 : public testing::Test {
protected:
    void SetUp() override
    {
        saved_ = std::setlocale(LC_ALL, nullptr);
        if (std::setlocale(LC_ALL, "C.UTF-8") == nullptr) {
            GTEST_SKIP() << "no C.UTF-8 locale on this system";
        }
    }
    void TearDown() override { std::setlocale(LC_ALL, saved_.c_str()); }

private:
    std::string saved_;
};

TEST_F(WideEngineUtf8, NarrowTextIsDecoded)
{
    EXPECT_EQ(Wide(16, L"%s", "\xc3\xa9t\xc3\xa9"), Done(L"\u00e9t\u00e9"));
    // The width counts bytes of narrow text: two bytes, one character, one space.
    EXPECT_EQ(Wide(16, L"%3s|", "\xc3\xa9"), Done(L" \u00e9|"));
    EXPECT_EQ(Wide(16, L"%.2s", "\xc3\xa9t"), Done(L"\u00e9"));
}

TEST_F(WideEngineUtf8, UndecodableNarrowTextFailsTheDirective)
{
    EXPECT_EQ(Wide(16, L"ab%s", "\xff"), RefusedWide());
    // A precision that ends inside a character: nothing past the precision is read.
    EXPECT_EQ(Wide(16, L"ab%.1s", "\xc3\xa9"), RefusedWide());
    const char cutShort[1] = {'\xc3'};
    EXPECT_EQ(Wide(16, L"ab%.1s", cutShort), RefusedWide());
    EXPECT_EQ(Wide(16, L"ab%hc", 0xc3), RefusedWide());
}

TEST_F(WideEngineUtf8, NarrowEngineEncodesWideText)
{
    EXPECT_EQ(Narrow(16, "%ls", L"\u00e9t\u00e9"), Done("\xc3\xa9t\xc3\xa9"));
    // The width counts wide characters: one character, two spaces, two bytes.
    EXPECT_EQ(Narrow(16, "%3lc|", L'\u00e9'), Done("  \xc3\xa9|"));
    // A character cut by the capacity leaves its first bytes.
    EXPECT_EQ(Narrow(3, "a%lc", L'\u20ac'), Cut("a\xe2"));
}

} // namespace
} // namespace output_test
