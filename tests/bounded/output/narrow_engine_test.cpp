// The narrow engine: parsing, the outcomes and the integer, pointer, character and string conversions.
#include <climits>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "guarded_format.h"

namespace output_test {
namespace {

constexpr int kWidthMax = 214748360;

TEST(NarrowEngine, OutcomesFollowTheCapacity)
{
    EXPECT_EQ(Narrow(4, ""), Done(""));
    EXPECT_EQ(Narrow(1, ""), Done(""));
    EXPECT_EQ(Narrow(4, "%%"), Done("%"));
    EXPECT_EQ(Narrow(4, "abc"), Done("abc"));
    // The text fills every slot and leaves none for the zero.
    EXPECT_EQ(Narrow(4, "abcd"), Cut("abc"));
    EXPECT_EQ(Narrow(1, "a"), Cut(""));
    // A refused format after a full but not overflowing text is -1; after an overflow it is -2.
    EXPECT_EQ(Narrow(4, "abcd%y"), Refused());
    EXPECT_EQ(Narrow(4, "abcde%y"), Cut("abc"));
    EXPECT_EQ(Narrow(5, "ab%dcd", 1), Cut("ab1c"));
    EXPECT_EQ(Narrow(3, "%5d", 1), Cut("  "));
    EXPECT_EQ(Narrow(10, "%s", std::string(64, 'q').c_str()), Cut(std::string(9, 'q')));
}

TEST(NarrowEngine, RefusesFormatsOutsideItsLanguage)
{
    const char *const formats[] = {"%n",   "%y",   "%a",   "%A",    "abc%", "%5",   "%l",  "% %", "%..3d",
                                   "%5*d", "%l5d", "%l.d", "%.-3d", "%.+d", "%I64", "%hh", "%#",  "%.*"};
    for (const char *format : formats) {
        int ignored = 0;
        EXPECT_EQ(Narrow(16, format, 1, &ignored), Refused()) << format;
    }
    // Text written before the refusal does not survive it.
    EXPECT_EQ(Narrow(16, "abc%n", nullptr), Refused());
}

struct IntCase {
    const char *format;
    int value;
    const char *expected;
};

TEST(NarrowEngine, FlagsWidthAndPrecisionOfInt)
{
    const IntCase cases[] = {
        {"%d", 0, "0"},
        {"%d", INT_MIN, "-2147483648"},
        {"%i", INT_MAX, "2147483647"},
        {"%u", -1, "4294967295"},
        {"%x", -1, "ffffffff"},
        {"%X", 0xabcdef, "ABCDEF"},
        {"%o", 8, "10"},
        {"%5-3d", 7, "7  "},
        {"%-05d", 7, "7    "},
        {"%0-3d|", 7, "7  |"},
        {"%-2d|", 7, "7 |"},
        {"%012d", -7, "-00000000007"},
        {"%0x", 0, "0"},
        {"%05d", -42, "-0042"},
        {"%+05d", 42, "+0042"},
        {"% d", 42, " 42"},
        {"%+ d", 42, "+42"},
        {"% +d", -42, "-42"},
        {"%+u", 42, "42"},
        {"%08.3d", 5, "     005"},
        {"%-8.3d|", -5, "-005    |"},
        {"%.0d", 0, ""},
        {"%5.0d", 0, "     "},
        {"%+.0d", 0, "+"},
        {"%#o", 0, "0"},
        {"%#.0o", 0, "0"},
        {"%#o", 8, "010"},
        {"%#.3o", 8, "010"},
        {"%#.4o", 8, "0010"},
        {"%#x", 0, "0"},
        {"%#x", 255, "0xff"},
        {"%#X", 255, "0XFF"},
        {"%#06x", 255, "0x00ff"},
        {"%#-6x|", 255, "0xff  |"},
        {"%#d", 5, "5"},
        {"%hhd", 200, "-56"},
        {"%hhu", -1, "255"},
        {"%hhx", 0x1234, "34"},
        {"%hd", 70000, "4464"},
        {"%hu", -1, "65535"},
        {"%I32d", -1, "-1"},
        {"%I32x", -1, "ffffffff"},
        {"%Nd", 5, "5"},
        {"%wd", 5, "5"},
        // A conversion or length letter right after a directive is text.
        {"%dd", 5, "5d"},
        {"%dh", 5, "5h"},
        {"%d%%", 5, "5%"},
        // An 'I' that does not start I, I32 or I64 before an integer conversion is text.
        {"%Iy", 0, "Iy"},
        {"%5Iy", 0, "Iy"},
        {"%I3d", 0, "I3d"},
        {"%Ilu", 0, "Ilu"},
        {"a%I", 0, "aI"},
    };
    for (const IntCase &c : cases) {
        EXPECT_EQ(Narrow(64, c.format, c.value), Done(c.expected)) << c.format << " of " << c.value;
    }
}

TEST(NarrowEngine, WidthAndPrecisionFromArguments)
{
    EXPECT_EQ(Narrow(16, "%*d|", -5, 7), Done("7    |"));
    EXPECT_EQ(Narrow(16, "%*d", 5, 7), Done("    7"));
    EXPECT_EQ(Narrow(16, "%-*d|", 3, 7), Done("7  |"));
    EXPECT_EQ(Narrow(16, "%*5d", 3, 7), Done("  7"));
    EXPECT_EQ(Narrow(16, "%.*d", -1, 7), Done("7"));
    EXPECT_EQ(Narrow(16, "%.*d", 3, 7), Done("007"));
    EXPECT_EQ(Narrow(16, "%.*3d", 2, 7), Done("07"));
    EXPECT_EQ(Narrow(16, "%*.*d", 6, 3, -7), Done("  -007"));
    EXPECT_EQ(Narrow(16, "%*d", kWidthMax + 1, 7), Refused());
    EXPECT_EQ(Narrow(16, "%*d", INT_MIN, 7), Refused());
    EXPECT_EQ(Narrow(16, "%*d", -kWidthMax - 1, 7), Refused());
    EXPECT_EQ(Narrow(16, "%.*d", kWidthMax + 1, 7), Refused());
    // The largest widths still format; the text is then cut by the capacity.
    EXPECT_EQ(Narrow(8, "%*d", kWidthMax, 7), Cut("       "));
    EXPECT_EQ(Narrow(8, "%214748369d", 7), Cut("       "));
}

TEST(NarrowEngine, WidthAndPrecisionDigitLimits)
{
    EXPECT_EQ(Narrow(8, "%2147483690d", 7), Refused());
    EXPECT_EQ(Narrow(8, "%.2147483690d", 7), Refused());
    EXPECT_EQ(Narrow(8, "%.214748369d", 7), Cut("0000000"));
    // The largest widths of two digits and of three.
    EXPECT_EQ(Narrow(128, "%99d|", 7), Done(std::string(98, ' ') + "7|"));
    EXPECT_EQ(Narrow(128, "%-100d|", 7), Done("7" + std::string(99, ' ') + "|"));
    EXPECT_EQ(Narrow(128, "%099llx", 0xabcull), Done(std::string(96, '0') + "abc"));
    // Integer precision stops at 512 digits.
    EXPECT_EQ(Narrow(1024, "%.600d", 1), Done(std::string(511, '0') + "1"));
    EXPECT_EQ(Narrow(1024, "%#.600o", 1), Done(std::string(511, '0') + "1"));
    EXPECT_EQ(Narrow(1024, "%+.600d", -1), Done("-" + std::string(511, '0') + "1"));
}

TEST(NarrowEngine, SixtyFourBitIntegers)
{
    const std::int64_t big = 0x100000001;
    EXPECT_EQ(Narrow(32, "%lld", LLONG_MIN), Done("-9223372036854775808"));
    EXPECT_EQ(Narrow(32, "%llu", ULLONG_MAX), Done("18446744073709551615"));
    EXPECT_EQ(Narrow(32, "%lo", ULONG_MAX), Done("1777777777777777777777"));
    EXPECT_EQ(Narrow(32, "%#llX", 0xFEDCBA9876543210ull), Done("0XFEDCBA9876543210"));
    EXPECT_EQ(Narrow(32, "%ld", big), Done("4294967297"));
    EXPECT_EQ(Narrow(32, "%Id", big), Done("4294967297"));
    EXPECT_EQ(Narrow(32, "%I64d", big), Done("4294967297"));
    EXPECT_EQ(Narrow(32, "%I64x", big), Done("100000001"));
    EXPECT_EQ(Narrow(32, "%Lu", big), Done("4294967297"));
    EXPECT_EQ(Narrow(32, "%qd", -big), Done("-4294967297"));
    EXPECT_EQ(Narrow(32, "%zu", SIZE_MAX), Done("18446744073709551615"));
    EXPECT_EQ(Narrow(32, "%Zd", static_cast<std::int64_t>(-big)), Done("-4294967297"));
    EXPECT_EQ(Narrow(32, "%jd", INTMAX_MIN), Done("-9223372036854775808"));
    EXPECT_EQ(Narrow(32, "%td", static_cast<std::ptrdiff_t>(big)), Done("4294967297"));
    // 'l' outranks 'h' and 'hh'.
    EXPECT_EQ(Narrow(32, "%lhd", big), Done("4294967297"));
    EXPECT_EQ(Narrow(32, "%hhld", big), Done("4294967297"));
    // 'hh' outranks 'z'.
    EXPECT_EQ(Narrow(32, "%zhhd", 200), Done("-56"));
    EXPECT_EQ(Narrow(32, "%I64I32d", -1), Done("-1"));
}

TEST(NarrowEngine, Pointers)
{
    void *address = reinterpret_cast<void *>(std::uintptr_t{4660});
    EXPECT_EQ(Narrow(32, "%p", nullptr), Done("(nil)"));
    EXPECT_EQ(Narrow(32, "%10p", nullptr), Done("     (nil)"));
    EXPECT_EQ(Narrow(32, "%010p", nullptr), Done("     (nil)"));
    EXPECT_EQ(Narrow(32, "%-7p|", nullptr), Done("(nil)  |"));
    EXPECT_EQ(Narrow(32, "%p", address), Done("0x1234"));
    EXPECT_EQ(Narrow(32, "%08p", address), Done("0x001234"));
    EXPECT_EQ(Narrow(32, "%.8p", address), Done("0x1234"));
    EXPECT_EQ(Narrow(32, "%+p", address), Done("0x1234"));
    EXPECT_EQ(Narrow(32, "%p", reinterpret_cast<void *>(UINTPTR_MAX)), Done("0xffffffffffffffff"));
}

TEST(NarrowEngine, Characters)
{
    EXPECT_EQ(Narrow(8, "%c", 'A'), Done("A"));
    EXPECT_EQ(Narrow(8, "%5c", 'A'), Done("    A"));
    EXPECT_EQ(Narrow(8, "%05c", 'A'), Done("    A"));
    EXPECT_EQ(Narrow(8, "%-3c|", 'A'), Done("A  |"));
    EXPECT_EQ(Narrow(8, "%c", 0x141), Done("A"));
    EXPECT_EQ(Narrow(8, "%hc", 'h'), Done("h"));
    EXPECT_EQ(Narrow(8, "%hC", 'h'), Done("h"));
    EXPECT_EQ(Narrow(8, "%lc", L'l'), Done("l"));
    EXPECT_EQ(Narrow(8, "%wc", L'w'), Done("w"));
    EXPECT_EQ(Narrow(8, "%C", L'C'), Done("C"));
    // A zero character is stored and counted like any other.
    EXPECT_EQ(Narrow(8, "%cz", 0), Done(std::string("\0z", 2)));
    EXPECT_EQ(Narrow(8, "%lc", 0), Done(std::string(1, '\0')));
}

TEST(NarrowEngine, WideCharacterWithoutMultibyteFormFailsTheCall)
{
    // The C locale has no multibyte form for U+0100.
    EXPECT_EQ(Narrow(8, "ab%lc", 0x100), Refused());
    const wchar_t text[] = {L'o', L'k', 0x100, 0};
    EXPECT_EQ(Narrow(8, "ab%ls", text), Refused());
    EXPECT_EQ(Narrow(8, "ab%.2ls", text), Done("abok"));
}

TEST(NarrowEngine, Strings)
{
    const std::string longText(64, 'x');
    EXPECT_EQ(Narrow(16, "%s", "abc"), Done("abc"));
    EXPECT_EQ(Narrow(16, "%5s", "abc"), Done("  abc"));
    EXPECT_EQ(Narrow(16, "%-5s|", "abc"), Done("abc  |"));
    EXPECT_EQ(Narrow(16, "%05s", "ab"), Done("   ab"));
    EXPECT_EQ(Narrow(16, "%.2s", "abc"), Done("ab"));
    EXPECT_EQ(Narrow(16, "%.0s", "abc"), Done(""));
    EXPECT_EQ(Narrow(16, "%.5s", "abc"), Done("abc"));
    EXPECT_EQ(Narrow(16, "%s", ""), Done(""));
    EXPECT_EQ(Narrow(128, "<%s>", longText.c_str()), Done("<" + longText + ">"));
    EXPECT_EQ(Narrow(16, "%s", nullptr), Done("(null)"));
    EXPECT_EQ(Narrow(16, "%.3s", nullptr), Done("(nu"));
    EXPECT_EQ(Narrow(16, "%hs", "h"), Done("h"));
    EXPECT_EQ(Narrow(16, "%hS", "h"), Done("h"));
    EXPECT_EQ(Narrow(16, "%ls", L"wide"), Done("wide"));
    EXPECT_EQ(Narrow(16, "%ws", L"wide"), Done("wide"));
    EXPECT_EQ(Narrow(16, "%S", L"wide"), Done("wide"));
    EXPECT_EQ(Narrow(16, "%lS", L"wide"), Done("wide"));
    EXPECT_EQ(Narrow(16, "%.2ls", L"wide"), Done("wi"));
    EXPECT_EQ(Narrow(16, "%6ls|", L"wide"), Done("  wide|"));
    EXPECT_EQ(Narrow(16, "%ls", nullptr), Done("(null)"));
    EXPECT_EQ(Narrow(16, "%.2ls", nullptr), Done("(n"));
    EXPECT_EQ(Narrow(16, "%S", nullptr), Done("(null)"));
}

TEST(NarrowEngine, PrecisionBoundsTheStringRead)
{
    // With a precision the argument need not be terminated (a sanitizer would see an over-read).
    const char bytes[2] = {'o', 'k'};
    const wchar_t wide[2] = {L'o', L'k'};
    EXPECT_EQ(Narrow(16, "%.2s", bytes), Done("ok"));
    EXPECT_EQ(Narrow(16, "%.2ls", wide), Done("ok"));
}

TEST(NarrowEngine, MixedDirectives)
{
    EXPECT_EQ(Narrow(64, "%d %s %08x %c %-10s %llu", -12, "str", 0xbeef, 'c', "left", 12345678901234ull),
              Done("-12 str 0000beef c left       12345678901234"));
    EXPECT_EQ(Narrow(64, "[%3$%]%d", 1), Refused());
    EXPECT_EQ(Narrow(64, "%d%%%s", 1, "x"), Done("1%x"));
}

TEST(NarrowEngine, CallerListIsNotAdvanced)
{
    auto twice = [](const char *format, ...) {
        va_list args;
        va_start(args, format);
        char first[16];
        char second[16];
        int a = SecVsnprintfImpl(first, sizeof first, format, args);
        int b = SecVsnprintfImpl(second, sizeof second, format, args);
        va_end(args);
        return a == b && std::string(first) == second ? std::string(first) : std::string("differs");
    };
    EXPECT_EQ(twice("%d-%s", 42, "x"), "42-x");
}

TEST(NarrowEngine, OutsideItsPreconditionsRefusesWithoutWriting)
{
    va_list none{};
    char dest[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(SecVsnprintfImpl(nullptr, 4, "a", none), -1);
    EXPECT_EQ(SecVsnprintfImpl(dest, 0, "a", none), -1);
    EXPECT_EQ(SecVsnprintfImpl(dest, 0x80000000u, "a", none), -1);
    EXPECT_EQ(dest[0], 'x');
    EXPECT_EQ(SecVsnprintfImpl(dest, 4, nullptr, none), -1);
    EXPECT_EQ(dest[0], '\0');
}

} // namespace
} // namespace output_test
