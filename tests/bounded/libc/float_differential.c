/* Float fields against the C library's own conversion: every text stores, bit for bit, what
 * strtod stores for %lf and strtof for %f, narrow and wide, and leaves errno as they leave it.
 * Texts: random shapes, exact midpoints between neighbouring values and just off them, many
 * significant digits, subnormals, overflow and underflow, signs and exponents at their limits,
 * and a few under every rounding mode. */
#include <errno.h>
#include <fenv.h>
#include <float.h>
#include <locale.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include "bounded/bounded.h"
#include "check.h"

/* Holds the longest text with its terminator: long_field builds 1018 characters, and midpoints
   prints at most 800 significant digits plus a sign, point, leading zeros or exponent. */
enum { TEXT_MAX = 1100 };

/* Mismatches since the last reset. One text can add up to four, one for each pairing of engine and
   type. */
static int mismatches;

static void report(const char *what, const char *text)
{
    /* Every mismatch is counted, but only the first ten of a group are printed. */
    if (++mismatches <= 10) {
        printf("  %s differs on \"%.80s\"%s\n", what, text, strlen(text) > 80 ? "..." : "");
    }
}

/* One text through sscanf_s and swscanf_s, %lf and %f, each beside the library's conversion. */
static void compare_text(const char *text)
{
    static wchar_t wide[TEXT_MAX];
    mbstowcs(wide, text, TEXT_MAX);

    /* strtod sets errno on a range error but does not clear it on success, so errno is zeroed
       before each conversion and saved before the next can change it. */
    errno = 0;
    const double want_d = strtod(text, NULL);
    const int want_d_errno = errno;
    errno = 0;
    const float want_f = strtof(text, NULL);
    const int want_f_errno = errno;

    /* 42 marks an untouched destination: a scan that returned 1 without storing would not match
       the wanted bits. */
    double d = 42.0;
    float f = 42.0F;
    errno = 0;
    /* The scan must stay first in the condition, since the later operands read what it stored and
       the errno it left. memcmp tells -0.0 from 0.0, which == would not. */
    if (sscanf_s(text, "%lf", &d) != 1 || memcmp(&d, &want_d, sizeof d) != 0 || errno != want_d_errno) {
        report("%lf", text);
    }
    errno = 0;
    if (sscanf_s(text, "%f", &f) != 1 || memcmp(&f, &want_f, sizeof f) != 0 || errno != want_f_errno) {
        report("%f", text);
    }
    /* The narrow scans normally leave the wanted values here, so without this reset a wide scan
       that stored nothing would pass. */
    d = 42.0;
    f = 42.0F;
    if (swscanf_s(wide, L"%lf", &d) != 1 || memcmp(&d, &want_d, sizeof d) != 0) {
        report("wide %lf", text);
    }
    if (swscanf_s(wide, L"%f", &f) != 1 || memcmp(&f, &want_f, sizeof f) != 0) {
        report("wide %f", text);
    }
}

/* A fixed seed lets a failing run be repeated. It must not be zero, because the shifts and XORs
   below would then yield zero forever. */
static unsigned long long rng_state = 0x9e3779b97f4a7c15ULL;

/* Returns a value from 0 to bound - 1; bound must not be zero. */
static unsigned next_random(unsigned bound)
{
    rng_state ^= rng_state << 13;
    rng_state ^= rng_state >> 7;
    rng_state ^= rng_state << 17;
    return (unsigned)(rng_state % bound);
}

/* Writes at *n and advances it, adding no terminator; the caller ends the text. */
static void append_digits(char *text, size_t *n, unsigned count)
{
    for (unsigned i = 0; i < count; ++i) {
        text[(*n)++] = (char)('0' + next_random(10));
    }
}

/* A random text of the collected shape: sign, digits, point, digits, exponent. */
static void random_shape(char *text)
{
    size_t n = 0;
    if (next_random(3) == 0) {
        text[n++] = next_random(2) == 0 ? '-' : '+';
    }
    const unsigned whole = next_random(4) == 0 ? 0 : 1 + next_random(25);
    append_digits(text, &n, whole);
    /* Without whole digits the point and at least one fraction digit are forced, as in ".7", so
       the text always has a digit to convert. With whole digits the fraction may be empty, as in
       "12.". */
    if (whole == 0 || next_random(2) == 0) {
        text[n++] = '.';
        append_digits(text, &n, whole == 0 ? 1 + next_random(25) : next_random(25));
    }
    /* Exponents reach 339 either way, past the range of double as well as float. */
    if (next_random(2) == 0) {
        n += (size_t)sprintf(text + n, "e%s%u", next_random(2) == 0 ? "-" : "", next_random(340));
    }
    text[n] = 0;
}

static double random_double(void)
{
    /* The three draws fill bits 33 to 63, 2 to 32 and 0 to 1 without overlap, so any bit pattern
       can occur, subnormals included. */
    unsigned long long bits = ((unsigned long long)next_random(1U << 31) << 33) ^
                              ((unsigned long long)next_random(1U << 31) << 2) ^ next_random(4);
    double value;
    memcpy(&value, &bits, sizeof value);
    /* Infinities and NaNs become 1.5. Dropping the sign makes the step towards INFINITY in
       midpoints always lead away from zero. */
    return isfinite(value) ? fabs(value) : 1.5;
}

/* The exact decimal midpoint between a value and its upper neighbour, and texts just off it.
 * Long double holds the midpoint of two doubles exactly, and double that of two floats. */
static void midpoints(void)
{
    static char text[TEXT_MAX];
    for (int i = 0; i < 300; ++i) {
        const double low = random_double();
        snprintf(text, sizeof text, "%.800Lg", ((long double)low + (long double)nextafter(low, INFINITY)) / 2);
        compare_text(text);
        /* Digits can be added only to fixed notation; after an 'e' they would change the exponent.
           "0.5" becomes "0.5000000000000000000001", just above the tie, so it must round up where
           the tie itself goes to even. */
        if (strchr(text, 'e') == NULL && strlen(text) + 2 < sizeof text) {
            strcat(text, strchr(text, '.') == NULL ? ".000000000000000000001" : "000000000000000000001");
            compare_text(text);
        }
        const float f = (float)low;
        /* Many doubles overflow to infinity as a float and have no midpoint to print; tiny ones
           become 0, which still has one. */
        if (isfinite(f)) {
            snprintf(text, sizeof text, "%.200g", ((double)f + (double)nextafterf(f, INFINITY)) / 2);
            compare_text(text);
        }
    }
}

/* Each entry must make the scan return 1, as compare_text counts anything else as a mismatch. The
   first is 2^53 + 1, halfway between two doubles; the next two lie just above and just below it. */
static const char *const hard_texts[] = {
    "9007199254740993",
    "9007199254740993.000000000000000000000000000001",
    "9007199254740992.999999999999999999999999999999",
    "1.00000000000000011102230246251565404236316680908203125",
    "1.00000000000000011102230246251565404236316680908203124",
    "1.00000000000000011102230246251565404236316680908203126",
    "123456789012345678901234567890",
    "0.1234567890123456789012345",
    "18446744073709551615",
    "18446744073709551616e-20",
    "340282356779733661637539395458142568447.9999999999999999999",
    "340282356779733661637539395458142568448",
    "3.4028234664e38",
    "3.4028235678e38",
    "1.17549435e-38",
    "1.1754942e-38",
    "1.4e-45",
    "7.006492321624085e-46",
    "7.006492321624086e-46",
    "2.4703282292062327e-324",
    "2.4703282292062328e-324",
    "4.9406564584124654e-324",
    "2.2250738585072011e-308",
    "2.2250738585072014e-308",
    "2.2250738585072013e-308",
    "-1.1754943e-38",
    "1.7976931348623157e308",
    "1.7976931348623158e308",
    "1.7976931348623159e308",
    "1e309",
    "-1e400",
    "1e-400",
    "-1e-400",
    "0",
    "-0",
    "0.0000",
    "0e999999999",
    "-0e-99999999999999999999",
    "1e2147483647",
    "1e2147483648",
    "1e-2147483648",
    "1e-2147483649",
    "1e99999999999999999999",
    "1e-99999999999999999999",
    "0.00000000000000000000000000000000000000000000000001e50",
    "1e",
    "1e-",
    "-.5e+3",
    "5.",
    "+7",
};

/* "9007199254740993." then 1000 zeros then "1": 1018 characters, above the halfway point. */
static void long_field(void)
{
    static char text[TEXT_MAX];
    strcpy(text, "9007199254740993.");
    /* The prefix is 17 characters, so the zeros fill 17 to 1016 and overwrite its terminator; the
       strcpy at 1017 supplies a new one. */
    memset(text + 17, '0', 1000);
    strcpy(text + 1017, "1");
    compare_text(text);
    /* Cutting off the final '1' leaves the exact tie, which rounds to 9007199254740992 instead of
       9007199254740994. */
    text[1017] = 0;
    compare_text(text);
}

static void rounding_modes(void)
{
    static const int modes[] = {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
    static const char *const texts[] = {"0.1", "-0.1", "1e400", "2.4703282292062328e-324", "3.14159265358979"};
    for (size_t m = 0; m < sizeof modes / sizeof modes[0]; ++m) {
        /* A mode the platform cannot set is skipped. */
        if (fesetround(modes[m]) != 0) {
            continue;
        }
        for (size_t t = 0; t < sizeof texts / sizeof texts[0]; ++t) {
            compare_text(texts[t]);
        }
        /* Both sides of each comparison ran under the same mode; the default returns before any
           later check. */
        fesetround(FE_TONEAREST);
    }
}

void float_differential_rows(void)
{
    /* strtod takes its decimal point from the locale, and the texts use '.'. */
    setlocale(LC_ALL, "C");
    static char text[TEXT_MAX];
    for (int i = 0; i < 20000; ++i) {
        random_shape(text);
        compare_text(text);
    }
    check_int("random texts agree with strtod and strtof", mismatches, 0);
    /* The count is cleared only after check_int has read it, so each group reports its own
       mismatches. */
    mismatches = 0;
    midpoints();
    check_int("midpoints and their neighbours agree", mismatches, 0);
    mismatches = 0;
    for (size_t i = 0; i < sizeof hard_texts / sizeof hard_texts[0]; ++i) {
        compare_text(hard_texts[i]);
    }
    long_field();
    check_int("hard texts and the 1018-character field agree", mismatches, 0);
    mismatches = 0;
    rounding_modes();
    check_int("other rounding modes agree", mismatches, 0);

    /* The text lies just below the midpoint of FLT_MAX and 2^128. Going through double would round
       it up to that midpoint, and the tie would then go to even, giving infinity. */
    float f = 0;
    check_int("%f straight to float: FLT_MAX, not inf",
              sscanf_s("340282356779733661637539395458142568447.9999999999999999999", "%f", &f), 1);
    check_double("%f straight to float: FLT_MAX, not inf", f, FLT_MAX);
}
