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

TEST(FloatOutput, WidthAndPrecisionFromArguments)
{
    EXPECT_EQ(Narrow(32, "%-*f|", 10, 1.5), Done("1.500000  |"));
    EXPECT_EQ(Narrow(32, "%*f|", -10, 1.5), Done("1.500000  |"));
    EXPECT_EQ(Narrow(32, "%*f|", 10, 1.5), Done("  1.500000|"));
    EXPECT_EQ(Narrow(32, "%.*f", -1, 1.5), Done("1.500000"));
    EXPECT_EQ(Narrow(32, "%.*f", 1, 1.25), Done(Platform("%.1f", 1.25)));
    EXPECT_EQ(Narrow(32, "%*.*f|%d", -8, 2, 1.5, 9), Done("1.50    |9"));
}

TEST(FloatOutput, UnreachablePrecisionDropsTheDirectiveAndLeavesItsValue)
{
    // The dropped directive does not take its value: the next one gets it.
    EXPECT_EQ(Narrow(32, "a%.214748012fb%f", 1.5, 2.5), Done("ab1.500000"));
    EXPECT_EQ(Narrow(32, "a%.214743389Lfb%Lf", 1.5L, 2.5L), Done("ab1.500000"));
    // Star arguments were taken while parsing.
    EXPECT_EQ(Narrow(32, "a%.*fb%d", 214748012, 1.5, 7), Done("ab7"));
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
