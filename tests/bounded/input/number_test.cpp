// Integer and floating-point conversions: prefixes, signs, overflow, store widths, float text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <clocale>
#include <cstring>
#include <string>

#include <unistd.h>

#include "comma_locale.h"
#include "bounded/bounded.h"
#include "scan_context.h"

namespace {

// Runs numeric conversions through sscanf_s and compares the stored value, the result and the
// input left over. Two tables drive the integer and float tests, which append "%s" to each row's
// format to catch the leftover and preset the destination so that an unwanted store shows.
// Separate tests cover input that ends inside a field, suppression, long fields and a comma
// locale. The last two tests drive the growable text buffer directly, without a scan.
struct IntegerCase {
    const char *input;
    const char *format;
    int result;
    uint64_t stored;  // the destination is 8 bytes, filled with 0xEE before the call
    int storedBytes;  // bytes the store may change; the rest must keep 0xEE
    const char *rest; // what a following %s finds, or "" when nothing is left
};

class IntegerField : public testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerField, StoresTheTabledValue)
{
    const IntegerCase &c = GetParam();
    unsigned char dest[8];
    memset(dest, 0xEE, sizeof dest);
    // The '(' marks a %s that stored nothing, so no row may leave input that starts with '('.
    char rest[32] = "(none)";
    const std::string format = std::string(c.format) + "%s";
    const int got = sscanf_s(c.input, format.c_str(), dest, rest, 32u);
    // A successful %s adds one to the count and is taken off again: "12345" with "%3d%s" returns 2
    // and fills rest with "45", which leaves 1. When the number fails, the scan stops before %s,
    // rest keeps its marker and nothing is subtracted.
    EXPECT_EQ(got - (rest[0] != '(' ? 1 : 0), c.result);
    if (c.result == 1) {
        uint64_t value = 0;
        // Copying the stored bytes into the low end of a zeroed value assumes a little-endian
        // machine. A 4-byte -1 therefore reads as 0xFFFFFFFF, without sign extension, and the
        // table lists it that way.
        memcpy(&value, dest, static_cast<size_t>(c.storedBytes));
        EXPECT_EQ(value, c.stored);
    }
    // After a failed conversion the check starts at byte 0, so the whole destination must be
    // unchanged. After "%hd" it starts at byte 2.
    for (int i = c.result == 1 ? c.storedBytes : 0; i < 8; ++i) {
        EXPECT_EQ(dest[i], 0xEE) << "byte " << i;
    }
    EXPECT_STREQ(rest[0] == '(' ? "" : rest, c.rest);
}

constexpr uint64_t kMax64 = 0xFFFFFFFFFFFFFFFFULL;

// Out-of-range values are clamped to 64 bits first and then cut to the destination's width. So
// 99999999999999999999 with "%d" becomes 0x7FFFFFFFFFFFFFFF and stores 0xFFFFFFFF, while its
// negative becomes 0x8000000000000000 and stores 0. Values that fit 64 bits are just cut: 70000
// with "%hd" stores 70000 - 65536 = 4464. A width counts the sign, so "-12" with "%2d" reads "-1"
// and leaves "2".
INSTANTIATE_TEST_SUITE_P(
    Cases, IntegerField,
    testing::Values(IntegerCase{"0x1A", "%x", 1, 26, 4, ""}, IntegerCase{"0X1a", "%X", 1, 26, 4, ""},
                    IntegerCase{"0x1A", "%i", 1, 26, 4, ""}, IntegerCase{"012", "%i", 1, 10, 4, ""},
                    IntegerCase{"08", "%i", 1, 0, 4, "8"}, IntegerCase{"-0x10", "%i", 1, 0xFFFFFFF0, 4, ""},
                    IntegerCase{"0xg", "%x", 0, 0, 0, ""}, IntegerCase{"0", "%1x", 1, 0, 4, ""},
                    IntegerCase{"0x1F", "%p", 1, 0, 8, "x1F"}, IntegerCase{"1f", "%p", 1, 0x1F, 8, ""},
                    IntegerCase{"0x12", "%d", 1, 0, 4, "x12"}, IntegerCase{"0777", "%o", 1, 0777, 4, ""},
                    IntegerCase{"78", "%o", 1, 7, 4, "8"}, IntegerCase{"12345", "%3d", 1, 123, 4, "45"},
                    IntegerCase{"-12", "%2d", 1, 0xFFFFFFFF, 4, "2"}, IntegerCase{"+7", "%d", 1, 7, 4, ""},
                    IntegerCase{"-x", "%d", 0, 0, 0, ""}, IntegerCase{"-1", "%u", 1, 0xFFFFFFFF, 4, ""},
                    IntegerCase{"-1", "%llu", 1, kMax64, 8, ""}, IntegerCase{"4294967296", "%d", 1, 0, 4, ""},
                    IntegerCase{"-2147483649", "%d", 1, 2147483647, 4, ""},
                    IntegerCase{"99999999999999999999", "%d", 1, 0xFFFFFFFF, 4, ""},
                    IntegerCase{"-99999999999999999999", "%d", 1, 0, 4, ""},
                    IntegerCase{"99999999999999999999", "%u", 1, 0xFFFFFFFF, 4, ""},
                    IntegerCase{"-4294967297", "%u", 1, 0xFFFFFFFF, 4, ""},
                    IntegerCase{"-4294967296", "%u", 1, 0, 4, ""},
                    IntegerCase{"9223372036854775808", "%d", 1, 0xFFFFFFFF, 4, ""},
                    IntegerCase{"-9223372036854775809", "%d", 1, 0, 4, ""},
                    IntegerCase{"99999999999999999999", "%lld", 1, 0x7FFFFFFFFFFFFFFF, 8, ""},
                    IntegerCase{"-9223372036854775808", "%lld", 1, 0x8000000000000000, 8, ""},
                    IntegerCase{"-9223372036854775809", "%lld", 1, 0x8000000000000000, 8, ""},
                    IntegerCase{"18446744073709551615", "%llu", 1, kMax64, 8, ""},
                    IntegerCase{"18446744073709551616", "%llu", 1, kMax64, 8, ""},
                    IntegerCase{"18446744073709551615", "%lld", 1, 0x7FFFFFFFFFFFFFFF, 8, ""},
                    IntegerCase{"1FFFFFFFFFFFFFFFF", "%llx", 1, kMax64, 8, ""},
                    IntegerCase{"3777777777777777777777", "%llo", 1, kMax64, 8, ""},
                    IntegerCase{"70000", "%hd", 1, 4464, 2, ""}, IntegerCase{"70000", "%ld", 1, 70000, 8, ""},
                    IntegerCase{"300", "%hhu", 1, 44, 1, ""}, IntegerCase{"-99999999999999999999", "%hd", 1, 0, 2, ""},
                    IntegerCase{"99999999999999999999", "%hd", 1, 0xFFFF, 2, ""},
                    IntegerCase{"99999999999999999999", "%ld", 1, 0x7FFFFFFFFFFFFFFF, 8, ""},
                    IntegerCase{"-99999999999999999999", "%ld", 1, 0x8000000000000000, 8, ""},
                    IntegerCase{"-5", "%hu", 1, 0xFFFB, 2, ""}, IntegerCase{"12", "%I64d", 1, 12, 8, ""},
                    IntegerCase{"12", "%I32d", 1, 12, 4, ""}, IntegerCase{"12", "%Id", 1, 12, 8, ""},
                    IntegerCase{"12", "%D", 1, 12, 4, ""}, IntegerCase{"  \t42", "%d", 1, 42, 4, ""}),
    [](const testing::TestParamInfo<IntegerCase> &param) { return std::to_string(param.index); });

TEST(IntegerField, EndOfInputInsideTheField)
{
    int x = 5;
    unsigned u = 5;
    // Input that ends after a sign or prefix gives -1, whereas a wrong character there, as in the
    // table's "-x" and "0xg", gives 0. The preset 5 shows that nothing was stored.
    EXPECT_EQ(sscanf_s("-", "%d", &x), -1);
    EXPECT_EQ(sscanf_s("0x", "%x", &u), -1);
    EXPECT_EQ(sscanf_s("+", "%u", &u), -1);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(u, 5u);
}

TEST(IntegerField, SuppressedTakesNoPointer)
{
    int x = 0;
    // The suppressed field is neither counted nor given a pointer, so the result is 1 and &x
    // receives the second number.
    EXPECT_EQ(sscanf_s("1 2", "%*d %d", &x), 1);
    EXPECT_EQ(x, 2);
}

struct FloatCase {
    const char *input;
    const char *format;
    int result;
    double stored;
    const char *rest;
};

class FloatField : public testing::TestWithParam<FloatCase> {};

TEST_P(FloatField, ConvertsTheCollectedText)
{
    const FloatCase &c = GetParam();
    // An l or L anywhere in the format selects the double destination. This must agree with the
    // width the engine stores, since a wrong choice would make it write a double into a float.
    const bool isDouble = strchr(c.format, 'l') != nullptr || strchr(c.format, 'L') != nullptr;
    // No row expects -123, so finding it after a failure proves that nothing was stored.
    double d = -123.0;
    float f = -123.0f;
    char rest[32] = "(none)";
    const std::string format = std::string(c.format) + "%s";
    const int got =
        isDouble ? sscanf_s(c.input, format.c_str(), &d, rest, 32u) : sscanf_s(c.input, format.c_str(), &f, rest, 32u);
    EXPECT_EQ(got - (rest[0] != '(' ? 1 : 0), c.result);
    if (c.result == 1) {
        if (isDouble) {
            EXPECT_EQ(d, c.stored);
        } else {
            EXPECT_EQ(f, static_cast<float>(c.stored));
        }
    } else {
        EXPECT_EQ(d, -123.0);
        EXPECT_EQ(f, -123.0f);
    }
    EXPECT_STREQ(rest[0] == '(' ? "" : rest, c.rest);
}

// An exponent letter without digits is consumed but adds nothing: "1ex" gives 1.0 and leaves "x",
// not "ex". Hexadecimal floats and "inf" are not recognised, so "0x1p3" reads as 0 and leaves
// "x1p3". "-." runs out of input and gives -1, while ".e1" meets a wrong character and gives 0.
INSTANTIATE_TEST_SUITE_P(Cases, FloatField,
                         testing::Values(FloatCase{"1e5", "%f", 1, 100000.0, ""}, FloatCase{"1e", "%f", 1, 1.0, ""},
                                         FloatCase{"1ex", "%lf", 1, 1.0, "x"}, FloatCase{".5", "%lf", 1, 0.5, ""},
                                         FloatCase{"3.5", "%2f", 1, 3.0, "5"}, FloatCase{"inf", "%f", 0, 0, ""},
                                         FloatCase{"0x1p3", "%lf", 1, 0.0, "x1p3"},
                                         FloatCase{"-2.5E-3", "%lf", 1, -0.0025, ""},
                                         FloatCase{"+1.25e+2", "%Lf", 1, 125.0, ""}, FloatCase{"-.", "%lf", -1, 0, ""},
                                         FloatCase{".e1", "%lf", 0, 0, ""}, FloatCase{"7.", "%le", 1, 7.0, ""},
                                         FloatCase{"1.5", "%G", 1, 1.5, ""}, FloatCase{"0.1", "%lg", 1, 0.1, ""},
                                         FloatCase{"1e400", "%lf", 1, HUGE_VAL, ""},
                                         FloatCase{"2.5", "%hf", 1, 2.5, ""}),
                         [](const testing::TestParamInfo<FloatCase> &param) { return std::to_string(param.index); });

TEST(FloatField, LongFieldGrowsOnTheHeapAndConverts)
{
    // The text is 10^999 with ".5e-999" behind it, 1007 characters in all, and its value rounds to
    // 1.0. Losing the exponent at the end would turn the result into infinity, so the check
    // depends on the whole field being kept.
    std::string digits(1000, '0');
    digits[0] = '1';
    digits += ".5e-999";
    double d = 0;
    EXPECT_EQ(sscanf_s(digits.c_str(), "%lf", &d), 1);
    EXPECT_EQ(d, 1.0);
    // Two long fields in one call reuse the grown text.
    const std::string second = "0." + std::string(3000, '2');
    const std::string two = digits + " " + second;
    double e = 0;
    EXPECT_EQ(sscanf_s(two.c_str(), "%lf %lf", &d, &e), 2);
    EXPECT_EQ(e, strtod(second.c_str(), nullptr));
}

// The field is collected with '.' as its point and converted as strtod reads it in the locale:
// where the decimal point is ',', the value ends before the '.'. The locale is built for the test.
TEST(FloatField, LocaleWithAnotherDecimalPointEndsTheValueAtTheDot)
{
    const CommaLocale comma;
    if (!comma.Why().empty()) {
        GTEST_SKIP() << comma.Why();
    }
    double d = 0;
    float f = 0;
    EXPECT_EQ(sscanf_s("2.75e1", "%lf", &d), 1);
    EXPECT_EQ(d, strtod("2.75e1", nullptr));
    // The comparison with strtod would also hold at 27.5 if the comma locale were not in force;
    // the literal 2.0 rules that out.
    EXPECT_EQ(d, 2.0);
    EXPECT_EQ(swscanf_s(L"-3.5", L"%f", &f), 1);
    EXPECT_EQ(f, -3.0F);
    EXPECT_EQ(sscanf_s("41", "%lf", &d), 1);
    EXPECT_EQ(d, 41.0);
}

TEST(FloatText, GrowsByDoublingPlusOneAndClearsTheOldBlock)
{
    using bounded::scan::SecExtendFloatLen;
    using bounded::scan::SecFloatText;
    char local[bounded::scan::SEC_FLOAT_TEXT_INITIAL];
    // A visible fill lets the test see both that the text was copied and that the old block was
    // cleared.
    memset(local, '7', sizeof local);
    SecFloatText<char> text{sizeof local, 0, local, nullptr};

    text.length = 349;
    EXPECT_EQ(SecExtendFloatLen(&text), 0);
    EXPECT_EQ(text.text, local);

    // A length equal to the capacity triggers growth, while 349 of 350 did not. The new capacity
    // is 2 * 350 + 1 = 701, so these numbers depend on SEC_FLOAT_TEXT_INITIAL being 350.
    text.length = 350;
    ASSERT_EQ(SecExtendFloatLen(&text), 0);
    EXPECT_EQ(text.capacity, 701u);
    ASSERT_NE(text.heapText, nullptr);
    EXPECT_EQ(text.text, text.heapText);
    // The last old character must arrive in the new block, so the copy has to come before the
    // clearing checked below.
    EXPECT_EQ(text.text[349], '7');
    for (char c : local) {
        ASSERT_EQ(c, 0);
    }

    // This growth goes from one heap block to another: 2 * 701 + 1 = 1403, with the earlier text
    // carried over.
    text.length = 701;
    ASSERT_EQ(SecExtendFloatLen(&text), 0);
    EXPECT_EQ(text.capacity, 1403u);
    EXPECT_EQ(text.text[0], '7');

    // Release needs the local array so that text can point back to it, leaving no pointer to the
    // heap block.
    bounded::scan::SecReleaseFloatText(&text, local);
    EXPECT_EQ(text.heapText, nullptr);
    EXPECT_EQ(text.text, local);
}

TEST(FloatText, RefusesToGrowPastItsLimit)
{
    using bounded::scan::SecFloatText;
    char narrowLocal[4] = {};
    // The struct claims far more text than the 4-element array holds, so the refusal must come
    // before any copying. The wide count below is a quarter of this one, rounded down.
    SecFloatText<char> narrow{184025087, 184025087, narrowLocal, nullptr};
    EXPECT_EQ(bounded::scan::SecExtendFloatLen(&narrow), -1);
    EXPECT_EQ(narrow.text, narrowLocal);

    wchar_t wideLocal[4] = {};
    SecFloatText<wchar_t> wide{46006271, 46006271, wideLocal, nullptr};
    EXPECT_EQ(bounded::scan::SecExtendFloatLen(&wide), -1);
    EXPECT_EQ(wide.text, wideLocal);
}

} // namespace
