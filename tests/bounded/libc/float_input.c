/* Floating-point fields are collected as text (sign, digits, point, exponent) and converted
 * correctly rounded to the destination's type; the wide engine narrows the text first. Rows cover
 * rounding, the ends of the range, widths, the characters left unread and fields long
 * enough to move the text to the heap. */
#include <locale.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include "bounded/bounded.h"
#include "check.h"

static const struct {
    const char *input;
    double want;
} double_rows[] = {
    {"1e5", 100000.0},
    {"1e", 1.0}, /* an exponent without digits: the 'e' is consumed, strtod stops before it */
    {".5", 0.5},
    {"-1.5e-3", -0.0015},
    {"+2.5", 2.5},
    {"-0", -0.0},
    {"0.1", 0.1},
    {"9007199254740993", 9007199254740992.0}, /* halfway: to even */
    {"1e400", INFINITY},
    {"1e-400", 0.0},
    {"2.4703282292062328e-324", 4.9406564584124654e-324}, /* just above half the least subnormal */
    {"2.2250738585072011e-308", 2.2250738585072009e-308},
    {"1.7976931348623157e308", 1.7976931348623157e308},
};

static void double_fields(void)
{
    for (size_t i = 0; i < sizeof double_rows / sizeof double_rows[0]; ++i) {
        double value = 42.0;
        char row[64];
        snprintf(row, sizeof row, "sscanf_s(\"%s\", \"%%lf\")", double_rows[i].input);
        check_int(row, sscanf_s(double_rows[i].input, "%lf", &value), 1);
        check_double(row, value, double_rows[i].want);
    }
}

static void sizes_and_rest(void)
{
    float f = 0;
    double d = 0;
    long double unused = 0;
    char rest[16] = "";
    int n = 0;
    check_int("%f of 0.1 stores a float", sscanf_s("0.1", "%f", &f), 1);
    check_double("%f of 0.1 stores a float", f, (double)0.1f);
    check_int("%Lf stores a double", sscanf_s("0.1", "%Lf", &d), 1);
    check_double("%Lf stores a double", d, 0.1);
    check_int("%2f%d of 3.5", sscanf_s("3.5", "%2f%d", &f, &n), 2);
    check_double("%2f%d of 3.5", f, 3.0);
    check_int("%2f%d of 3.5: the rest", n, 5);
    check_int("%4lf of 12345", sscanf_s("12345", "%4lf%d", &d, &n), 2);
    check_double("%4lf of 12345", d, 1234.0);
    check_int("%lf%s of 0x1p3", sscanf_s("0x1p3", "%lf%s", &d, rest, (unsigned)sizeof rest), 2);
    check_double("%lf%s of 0x1p3", d, 0.0);
    check_text("%lf%s of 0x1p3: x unread", rest, "x1p3");
    check_int("%lf of inf", sscanf_s("inf", "%lf", &d), 0);
    check_int("%lf of nan", sscanf_s("nan", "%lf", &d), 0);
    check_int("%Lf of -", sscanf_s("-", "%Lf", &unused), -1);
}

/* "9007199254740993." then `zeros` zeros then "1": above the halfway point, so it rounds up,
 * which strtod sees only by reading every digit. */
static char *halfway_and_more(size_t zeros)
{
    char *text = malloc(zeros + 32);
    strcpy(text, "9007199254740993.");
    memset(text + strlen(text), '0', zeros);
    strcpy(text + 17 + zeros, "1");
    return text;
}

static void long_fields(void)
{
    double d = 0;
    char *text = halfway_and_more(1000);
    check_int("1018-character field", sscanf_s(text, "%lf", &d), 1);
    check_double("1018-character field", d, 9007199254740994.0);
    free(text);

    /* 0.(400 zeros)1e400 is 0.1. */
    char small[512] = "0.";
    memset(small + 2, '0', 400);
    strcpy(small + 402, "1e400");
    check_int("leading zeros and a large exponent", sscanf_s(small, "%lf", &d), 1);
    check_double("leading zeros and a large exponent", d, 0.1);

    wchar_t *wide = malloc(1100 * sizeof(wchar_t));
    text = halfway_and_more(1000);
    mbstowcs(wide, text, 1100);
    check_int("wide 1018-character field", swscanf_s(wide, L"%lf", &d), 1);
    check_double("wide 1018-character field", d, 9007199254740994.0);
    free(text);
    free(wide);
}

static void wide_fields(void)
{
    double d = 0;
    float f = 0;
    check_int("swscanf_s(L\"2.5e1\")", swscanf_s(L"2.5e1", L"%lf", &d), 1);
    check_double("swscanf_s(L\"2.5e1\")", d, 25.0);
    check_int("swscanf_s(L\"-.25\", %f)", swscanf_s(L"-.25", L"%f", &f), 1);
    check_double("swscanf_s(L\"-.25\", %f)", f, -0.25);
    check_int("swscanf_s(L\"1e-400\")", swscanf_s(L"1e-400", L"%lf", &d), 1);
    check_double("swscanf_s(L\"1e-400\")", d, 0.0);
}

void float_input_rows(void)
{
    setlocale(LC_ALL, "C");
    double_fields();
    sizes_and_rest();
    long_fields();
    wide_fields();
}
