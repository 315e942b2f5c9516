// Floating-point directives: the platform's text under the engine's capacity rules.
#include <cfenv>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "comma_locale.h"
#include "guarded_format.h"

namespace output_test {
namespace {

std::string Platform(const char *format, double value)
{
    char text[512];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

TEST(FloatOutput, PlatformTextOfEachConversion)
{
    for (const char *format : {"%e", "%E", "%f", "%F", "%g", "%G", "%+.3e", "%#g", "%-12.4G|", "%012.2f"}) {
        for (double value : {0.0, -0.0, 1.5, -2.25e-7, 6.02214076e23, 1e300}) {
            EXPECT_EQ(Narrow(512, format, value), Done(Platform(format, value))) << format << " of " << value;
        }
    }
    EXPECT_EQ(Narrow(32, "%f", 1.5), Done("1.500000"));
    EXPECT_EQ(Narrow(32, "%.2f", 1.5), Done("1.50"));
    EXPECT_EQ(Narrow(32, "[%.1f|%5.1f]", 0.25, 9.75), Done("[0.2|  9.8]"));
}

TEST(FloatOutput, LongDouble)
{
    EXPECT_EQ(Narrow(64, "%Lf", 1.5L), Done("1.500000"));
    EXPECT_EQ(Narrow(64, "%.3qe", 1.5L), Done("1.500e+00"));
    EXPECT_EQ(Narrow(64, "%Lg|%d", 1e-5L, 7), Done("1e-05|7"));
}

TEST(FloatOutput, SizeLettersOtherThanLongDoubleTakeADouble)
{
    for (const char *format : {"%lf", "%llf", "%hf", "%hhf", "%zf", "%jf", "%tf", "%wf", "%Nf", "%I64f", "%I32f"}) {
        EXPECT_EQ(Narrow(32, format, 1.5), Done("1.500000")) << format;
    }
}

TEST(FloatOutput, CapacityCutsTheText)
{
    EXPECT_EQ(Narrow(5, "%f", 1.5), Cut("1.50"));
    EXPECT_EQ(Narrow(5, "ab%fcd", 1.5), Cut("ab1."));
    EXPECT_EQ(Narrow(9, "%f", 1.5), Done("1.500000"));
    EXPECT_EQ(Narrow(8, "%f", 1.5), Cut("1.50000"));
}

TEST(FloatOutput, WidthEqualToTheBufferSizeStillFormats)
{
    // Precision 6 sizes the buffer at 357 bytes (4980 for a long double); a width of exactly that needs one more.
    for (const char *format : {"%356f|", "%357f|", "%358f|", "%-357e|"}) {
        EXPECT_EQ(Narrow(512, format, 1.5), Done(Platform(format, 1.5))) << format;
    }
    EXPECT_EQ(Narrow(8192, "%4980Lf|", 1.5L), Done(std::string(4972, ' ') + "1.500000|"));
    EXPECT_EQ(Wide(512, L"%357f|", 1.5), Done(std::wstring(349, L' ') + L"1.500000|"));
}

TEST(FloatOutput, WidthAndPrecisionFromArguments)
{
    EXPECT_EQ(Narrow(32, "%-*f|", 10, 1.5), Done("1.500000  |"));
    EXPECT_EQ(Narrow(32, "%*f|", -10, 1.5), Done("1.500000  |"));
    EXPECT_EQ(Narrow(32, "%*f|", 10, 1.5), Done("  1.500000|"));
    EXPECT_EQ(Narrow(32, "%.*f", -1, 1.5), Done("1.500000"));
    EXPECT_EQ(Narrow(32, "%.*f", 1, 1.25), Done(Platform("%.1f", 1.25)));
    EXPECT_EQ(Narrow(32, "%*.*f|%d", -8, 2, 1.5, 9), Done("1.50    |9"));
}

TEST(FloatOutput, PlatformSeesTheWidthAndPrecisionTheEngineDecided)
{
    // Digits after '*' are ignored, and digits after a flag start a new width, as for integers.
    EXPECT_EQ(Narrow(32, "[%*5f]", 1, 1.5), Done("[1.500000]"));
    EXPECT_EQ(Narrow(32, "[%*5.1f]", -6, 1.5), Done("[1.5   ]"));
    EXPECT_EQ(Narrow(32, "[%.*3f]", 1, 1.5), Done("[1.5]"));
    EXPECT_EQ(Narrow(32, "[%9-6.1f]", 1.5), Done("[1.5   ]"));
    EXPECT_EQ(Narrow(32, "[%9+6.1f]", 1.5), Done("[  +1.5]"));
    EXPECT_EQ(Wide(32, L"[%*5.1f]", 5, 1.5), Done(L"[  1.5]"));
}

TEST(FloatOutput, UnreachablePrecisionFailsTheCall)
{
    EXPECT_EQ(Narrow(32, "a%.214748012fb%f", 1.5, 2.5), Refused());
    EXPECT_EQ(Narrow(32, "a%.214743389Lfb%Lf", 1.5L, 2.5L), Refused());
    EXPECT_EQ(Narrow(32, "a%.*fb%d", 214748012, 1.5, 7), Refused());
    EXPECT_EQ(Wide(32, L"a%.*fb%d", 214748012, 1.5, 7), RefusedWide());
    // After a refused write the failure is a cut text.
    EXPECT_EQ(Narrow(3, "abcd%.214748012f", 1.5), Cut("ab"));
}

TEST(FloatOutput, LoneDirectiveEndsAsTheSameDirectiveAmongOthers)
{
    // A format of one double directive goes to the platform directly; an empty '%s' after it keeps the
    // same text on the engine's own path, at every capacity.
    const char *const formats[] = {"%f", "%.3f", "%-+#09.2e", "%lg", "%12.f", "% G", "%.99f", "%99.1F"};
    for (const char *format : formats) {
        std::string withText = std::string(format) + "%s";
        for (double value : {1.5, -2.25e-7, 1e300, -0.0}) {
            for (size_t capacity : {1, 2, 5, 9, 16, 128, 512}) {
                EXPECT_EQ(Narrow(capacity, format, value), Narrow(capacity, withText.c_str(), value, ""))
                    << format << " of " << value << ", capacity " << capacity;
            }
        }
    }
}

TEST(FloatOutput, LongDirectiveStillFormats)
{
    EXPECT_EQ(Narrow(32, "%+-0000000010.3f|", 1.5), Done("+1.500    |"));
    EXPECT_EQ(Narrow(32, "%+-00000000000000000010.3f|", 1.5), Done("+1.500    |"));
}

TEST(FloatOutput, WideEngineWidensThePlatformText)
{
    EXPECT_EQ(Wide(16, L"%.2f", 2.5), Done(L"2.50"));
    EXPECT_EQ(Wide(16, L"%-7.1e|", 2.5), Done(L"2.5e+00|"));
    EXPECT_EQ(Wide(16, L"%*.*Lf|", 6, 1, 2.5L), Done(L"   2.5|"));
    EXPECT_EQ(Wide(4, L"%f", 2.5), Cut(L"2.5"));
}

struct FloatRow {
    const char *format;
    double value;
    const char *want;
};

// The text alone (formatted without the engine), after other text (the engine's float path) and in the
// wide engine, each the platform's.
void ExpectEveryPath(const FloatRow &row)
{
    std::string platform = Platform(row.format, row.value);
    std::string framed = std::string("<") + row.format + ">";
    EXPECT_EQ(Narrow(512, row.format, row.value), Done(platform)) << row.format << " of " << row.value;
    EXPECT_EQ(Narrow(512, framed.c_str(), row.value), Done("<" + platform + ">")) << row.format;
    std::wstring wideFormat(framed.begin(), framed.end());
    EXPECT_EQ(Wide(512, wideFormat.c_str(), row.value),
              Done(L"<" + std::wstring(platform.begin(), platform.end()) + L">"))
        << row.format;
    if (row.want != nullptr) {
        EXPECT_EQ(platform, row.want) << row.format << " of " << row.value;
    }
}

TEST(FloatOutput, CorrectlyRoundedTextsAreThePlatforms)
{
    const FloatRow rows[] = {
        // Ties at the last digit go to the even digit; a value just off a tie does not.
        {"%.0f", 0.5, "0"},
        {"%.0f", 1.5, "2"},
        {"%.0f", 2.5, "2"},
        {"%.0f", -3.5, "-4"},
        {"%.2f", 0.125, "0.12"},
        {"%.2f", 0.375, "0.38"},
        {"%.1f", 0.35, "0.3"},
        {"%.3e", 1.0625, "1.062e+00"},
        {"%.3e", 1.0635, "1.063e+00"},
        {"%.0e", 2.5, "2e+00"},
        {"%.0e", 3.5, "4e+00"},
        {"%.5g", 1.00005, "1.0001"},
        {"%.0f", 4503599627370495.5, "4503599627370496"},
        // Powers of ten, exact and not, and rounding up into the next one.
        {"%e", 1e22, "1.000000e+22"},
        {"%.17g", 1e23, "9.9999999999999992e+22"},
        {"%f", 1e15, "1000000000000000.000000"},
        {"%.3f", 999.9995, "1000.000"},
        {"%e", 9.9999996, "1.000000e+01"},
        {"%g", 999999.5, "1e+06"},
        {"%.32f", 0.1, "0.10000000000000000555111512312578"},
        {"%.32e", 1.0 / 3, "3.33333333333333314829616256247391e-01"},
        // Subnormals, the limits, and values beyond what the conversion covers.
        {"%.3f", 4.9406564584124654e-324, "0.000"},
        {"%e", 4.9406564584124654e-324, "4.940656e-324"},
        {"%g", DBL_MIN, "2.22507e-308"},
        {"%e", DBL_MAX, "1.797693e+308"},
        {"%g", DBL_MAX, "1.79769e+308"},
        {"%.0f", 3.4e38, nullptr},
        {"%.33f", 0.1, "0.100000000000000005551115123125783"},
        // '#' keeps the point and, in %g, the zeros; %g switches form at 10^-5 and 10^P.
        {"%#.0e", 2.0, "2.e+00"},
        {"%#.0f", 2.0, "2."},
        {"%#g", 1.5, "1.50000"},
        {"%#.3g", 0.0, "0.00"},
        {"%#g", 999999.95, nullptr},
        {"%#.3g", 99.96, "100."},
        {"%g", 0.0001, "0.0001"},
        {"%g", 0.00001, "1e-05"},
        {"%g", 0.000099999996, "0.0001"},
        {"%g", 123456.0, "123456"},
        {"%g", 1234567.0, "1.23457e+06"},
        {"%.0g", 25.0, "2e+01"},
        {"%G", 1e-10, "1E-10"},
        // Flags and widths.
        {"%+08.2f", 3.14159, "+0003.14"},
        {"%-+9.1e|", -0.25, "-2.5e-01 |"},
        {"% 010.3E", 1234.5, " 1.234E+03"},
        {"%-08g|", 0.5, "0.5     |"},
        {"%012f", -0.0, "-0000.000000"},
        {"%+.1f", -0.04, "-0.0"},
        {"%08f", -INFINITY, "    -inf"},
        {"%+-6F|", INFINITY, "+INF  |"},
        {"% e", NAN, " nan"},
        {"%G", -NAN, "-NAN"},
    };
    for (const FloatRow &row : rows) {
        ExpectEveryPath(row);
    }
}

TEST(FloatOutput, StarsReachTheConversion)
{
    EXPECT_EQ(Narrow(64, "%*.*e|", -14, 2, 2.5), Done("2.50e+00      |"));
    EXPECT_EQ(Narrow(64, "%0*.*g|", 9, 3, -0.0125), Done("-000.0125|"));
    EXPECT_EQ(Narrow(64, "%.*f|", 0, 2.5), Done("2|"));
    EXPECT_EQ(Narrow(64, "%*.*f|", 3, 40, 0.5), Done(Platform("%3.40f|", 0.5)));
}

// Under any rounding mode but to nearest the platform rounds the way the mode says.
TEST(FloatOutput, OtherRoundingModesAreThePlatforms)
{
    const int modes[] = {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
    for (int mode : modes) {
        ASSERT_EQ(std::fesetround(mode), 0);
        for (const char *format : {"%.0f", "%.1e", "%g", "<%.3f>"}) {
            for (double value : {0.5, -0.5, 2.0 / 3, -1.0 / 3}) {
                std::string platform = Platform(format, value);
                EXPECT_EQ(Narrow(64, format, value), Done(platform)) << format << " in mode " << mode;
            }
        }
        std::string upward = Platform("%.0f", 0.5);
        std::fesetround(FE_TONEAREST);
        // The modes do change the platform's text, so the rows above compare a fallback.
        EXPECT_EQ(upward, mode == FE_UPWARD ? "1" : "0");
    }
}

// The locale's decimal point, where a locale with a comma is installed.
TEST(FloatOutput, LocaleDecimalPoint)
{
    const CommaLocale comma;
    if (!comma.Why().empty()) {
        GTEST_SKIP() << comma.Why();
    }
    ExpectEveryPath({"%.3f", 3.14159, "3,142"});
    ExpectEveryPath({"%#.0e", 2.0, "2,e+00"});
    ExpectEveryPath({"%g", 0.0001, "0,0001"});
}

} // namespace
} // namespace output_test
