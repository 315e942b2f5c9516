/* Floating-point directives: the platform's text under the engine's capacity rules. */
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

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

} // namespace
} // namespace output_test
