/* e E f F g G give the platform formatter's text: a double by the runtime's own exact conversion
 * where it can show the text is the same, else by the formatter with the directive as written, the
 * runtime sizing the buffer and copying the text. Rows cover flags, widths, precisions, '*', 'L',
 * the values with no digits, ties and powers of ten, precisions that need a heap buffer, the
 * rounding modes and the wide engine. */
#include <fenv.h>
#include <float.h>
#include <locale.h>
#include <math.h>
#include <stdio.h>
#include <string.h>
#include <wchar.h>

#include "bounded/bounded.h"
#include "check.h"

/* glibc and musl give the same text in every row. The value is passed as a long double to a
 * directive with 'L', else as a double. */
static const struct {
    const char *format;
    long double value;
    const char *want;
} rows[] = {
    {"%f", 1.5, "1.500000"},
    {"%.2f", 1.5, "1.50"},
    {"%F", 1.5, "1.500000"},
    {"%e", 1.5, "1.500000e+00"},
    {"%E", 1234.5, "1.234500E+03"},
    {"%g", 1234.5, "1234.5"},
    {"%G", 1e-10, "1E-10"},
    {"%g", 0.0001, "0.0001"},
    {"%g", 0.00001, "1e-05"},
    {"%g", 123456789.0, "1.23457e+08"},
    {"%.17g", 0.1, "0.10000000000000001"},
    {"%+f", 1.5, "+1.500000"},
    {"% f", 1.5, " 1.500000"},
    {"%+ e", 1.5, "+1.500000e+00"},
    {"%010.3f", -1.5, "-00001.500"},
    {"%-10.3f|", 1.5, "1.500     |"},
    {"%15.4e", 1234.5, "     1.2345e+03"},
    {"%-+12.2E|", 0.000125, "+1.25E-04   |"},
    {"%#.0f", 2.0, "2."},
    {"%#.0e", 2.0, "2.e+00"},
    {"%#g", 1.5, "1.50000"},
    {"%#.3g", 0.0, "0.00"},
    {"%.3g", 0.0, "0"},
    {"%.0f", 0.5, "0"},
    {"%.0f", 1.5, "2"},
    {"%.0f", 2.5, "2"},
    {"%.1f", 0.25, "0.2"},
    {"%.3f", 1.0005, "1.000"},
    {"%.3e", 0.0, "0.000e+00"},
    {"%.2f", 0.125, "0.12"},
    {"%.3e", 1.0625, "1.062e+00"},
    {"% .0e", 2.5, " 2e+00"},
    {"%#.0g", 9.6, "1.e+01"},
    {"%g", 999999.5, "1e+06"},
    {"%+.1f", -0.04, "-0.0"},
    {"%.17g", 1e23, "9.9999999999999992e+22"},
    {"%.32f", 0.1, "0.10000000000000000555111512312578"},
    {"%e", DBL_MAX, "1.797693e+308"},
    {"%g", DBL_MIN, "2.22507e-308"},
    {"%f", -0.0, "-0.000000"},
    {"%e", 1e300, "1.000000e+300"},
    {"%e", 4.9406564584124654e-324, "4.940656e-324"},
    {"%f", 1e20, "100000000000000000000.000000"},
    {"%.40f", 0.1, "0.1000000000000000055511151231257827021182"},
    /* 60 + 351 bytes fit the directive's own buffer; 200 + 351 need a heap block. */
    {"%.60f", 0.1, "0.100000000000000005551115123125782702118158340454101562500000"},
    {"%f", INFINITY, "inf"},
    {"%F", INFINITY, "INF"},
    {"%+e", INFINITY, "+inf"},
    {"%010f", -INFINITY, "      -inf"},
    {"%-6G|", INFINITY, "INF   |"},
    {"%f", NAN, "nan"},
    {"%E", NAN, "NAN"},
    {"%f", -NAN, "-nan"},
    /* Long doubles exact in the 80-bit (x86-64) and the 128-bit (aarch64) format alike. */
    {"%Lf", 1.5L, "1.500000"},
    {"%.20Lf", 1.0L + 0x1p-60L, "1.00000000000000000087"},
    {"%+-12.3Le|", -0.375L, "-3.750e-01  |"},
    {"%LG", 0x1p-13000L, "4.07433E-3914"},
    {"%Le", 0x1p13000L, "2.454390e+3913"},
    {"%#10.4Lg", 2.0L, "     2.000"},
    {"%LF", (long double)INFINITY, "INF"},
};

static void check_format(const char *format, int got, const char *text, const char *want)
{
    char row[64];
    snprintf(row, sizeof row, "sprintf_s(\"%s\")", format);
    check_text(row, text, want);
    check_int(row, got, (long long)strlen(want));
}

static void table_directives(void)
{
    char text[512];
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
        int got = strchr(rows[i].format, 'L') != NULL
                      ? sprintf_s(text, sizeof text, rows[i].format, rows[i].value)
                      : sprintf_s(text, sizeof text, rows[i].format, (double)rows[i].value);
        check_format(rows[i].format, got, text, rows[i].want);
    }
}

static void star_directives(void)
{
    char text[64];
    check_format("%*.*f", sprintf_s(text, sizeof text, "%*.*f", 10, 2, 1.5), text, "      1.50");
    check_format("%-*f|", sprintf_s(text, sizeof text, "%-*f|", 10, 1.5), text, "1.500000  |");
    check_format("%*f| (-10)", sprintf_s(text, sizeof text, "%*f|", -10, 1.5), text, "1.500000  |");
    check_format("%.*f (-1)", sprintf_s(text, sizeof text, "%.*f", -1, 1.5), text, "1.500000");
    check_format("%*Le", sprintf_s(text, sizeof text, "%*Le", 14, 0.375L), text, "  3.750000e-01");
    check_format("%d %.3f %s", sprintf_s(text, sizeof text, "%d %.3f %s", 7, 2.25, "x"), text, "7 2.250 x");
}

static void heap_directives(void)
{
    /* Precisions past the directive's own buffer and a width past it: the digits are exact. */
    char text[700];
    char want[700];
    int got = sprintf_s(text, sizeof text, "%.200f", 0.1);
    snprintf(want, sizeof want, "0.1000000000000000055511151231257827021181583404541015625%0145d", 0);
    check_format("%.200f", got, text, want);
    got = sprintf_s(text, sizeof text, "%600.1e", 1.0);
    snprintf(want, sizeof want, "%593s1.0e+00", "");
    check_format("%600.1e", got, text, want);
}

/* 2^16383, the largest power of two of both long double formats: 4932 digits, all exact. */
static void largest_long_double(void)
{
    static char text[5000];
    int got = sprintf_s(text, sizeof text, "%Lf", 0x1p16383L);
    check_int("%Lf of 2^16383: length", got, 4932 + 7);
    check_int("%Lf of 2^16383: first digits", strncmp(text, "59486574767861588254", 20), 0);
    check_text("%Lf of 2^16383: last digits", got == 4939 ? text + 4939 - 16 : text, "982033408.000000");
}

static void wide_directives(void)
{
    static const struct {
        const wchar_t *format;
        double value;
        const wchar_t *want;
    } wide_rows[] = {
        {L"%.2f", 2.5, L"2.50"}, {L"%+E", 1.5, L"+1.500000E+00"}, {L"%-10.3g|", 0.000125, L"0.000125  |"},
        {L"%#.0f", 3.0, L"3."},  {L"%F", -INFINITY, L"-INF"},
    };
    wchar_t text[64];
    for (size_t i = 0; i < sizeof wide_rows / sizeof wide_rows[0]; ++i) {
        int got = swprintf_s(text, 64, wide_rows[i].format, wide_rows[i].value);
        check_wide("swprintf_s float", text, wide_rows[i].want);
        check_int("swprintf_s float length", got, (long long)wcslen(wide_rows[i].want));
    }
    int got = swprintf_s(text, 64, L"%Lg", 0.375L);
    check_wide("swprintf_s(L\"%Lg\")", text, L"0.375");
    check_int("swprintf_s(L\"%Lg\") length", got, 5);
}

/* Under the other rounding modes both formatters round as the mode says. */
static void rounding_modes(void)
{
    static const struct {
        int mode;
        const char *want;
    } modes[] = {
        {FE_UPWARD, "1|-0|6.7e-01|-0.333|0.666667"},
        {FE_DOWNWARD, "0|-1|6.6e-01|-0.334|0.666666"},
        {FE_TOWARDZERO, "0|-0|6.6e-01|-0.333|0.666666"},
    };
    char text[64];
    for (size_t i = 0; i < sizeof modes / sizeof modes[0]; ++i) {
        fesetround(modes[i].mode);
        int got = sprintf_s(text, sizeof text, "%.0f|%.0f|%.1e|%.3f|%g", 0.5, -0.5, 2.0 / 3, -1.0 / 3, 2.0 / 3);
        fesetround(FE_TONEAREST);
        check_format("rounding mode", got, text, modes[i].want);
    }
    fesetround(FE_UPWARD);
    int got = sprintf_s(text, sizeof text, "%.0f", 0.5);
    fesetround(FE_TONEAREST);
    check_format("%.0f upward", got, text, "1");
}

void float_output_rows(void)
{
    setlocale(LC_ALL, "C");
    table_directives();
    star_directives();
    heap_directives();
    largest_long_double();
    rounding_modes();
    wide_directives();
}
