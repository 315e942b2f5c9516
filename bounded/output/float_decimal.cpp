/* A double is m * 2^e. Its text at a given count of digits is the integer m * 2^e * 10^t rounded to
 * nearest, ties to even, which is what the platform prints under the default rounding mode; with t at
 * most 32 and at least -27 every product, shift and quotient below is exact in 128 bits, and what does
 * not fit is refused rather than approximated. */
#include "float_decimal.h"

#include <langinfo.h>

#if !defined(__x86_64__) && !defined(__aarch64__)
#include <cfenv>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "format_digits.h"
#include "format_directive.h"
#include "output_sink.h"

namespace bounded::output {
namespace {

using U128 = unsigned __int128;

/* The largest precision covered: m * 5^32 still fits in 128 bits. */
constexpr int kMaxPrecision = 32;
/* The largest power of five below 2^64, the divisor of the values above 10^precision. */
constexpr int kMaxFivePower = 27;

constexpr auto kPowersOfFive = [] {
    std::array<std::uint64_t, kMaxFivePower + 1> powers{};
    powers[0] = 1;
    for (size_t i = 1; i < powers.size(); ++i) {
        powers[i] = powers[i - 1] * 5;
    }
    return powers;
}();

/* A finite double as m * 2^e. */
struct Binary {
    std::uint64_t m;
    int e;
};

Binary Decompose(std::uint64_t bits)
{
    std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    int biased = static_cast<int>((bits >> 52) & 0x7ff);
    if (biased == 0) {
        return {fraction, -1074};
    }
    return {fraction | (std::uint64_t{1} << 52), biased - 1075};
}

int LeadingZeros(U128 x)
{
    auto high = static_cast<std::uint64_t>(x >> 64);
    return high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<std::uint64_t>(x));
}

U128 PowerOfTen(int n)
{
    int low = n < 19 ? n : 19;
    return U128{kPowersOfTen[low]} * kPowersOfTen[n - low];
}

/* x / 2^shift, rounded to nearest, ties to even. */
U128 ShiftRounded(U128 x, int shift)
{
    if (shift > 128) {
        return 0;
    }
    if (shift == 128) {
        return x > U128{1} << 127 ? 1 : 0;
    }
    U128 quotient = x >> shift;
    U128 rest = x - (quotient << shift);
    U128 half = U128{1} << (shift - 1);
    return quotient + ((rest > half || (rest == half && (quotient & 1) != 0)) ? 1 : 0);
}

/* x / d, rounded to nearest, ties to even. */
U128 DivideRounded(U128 x, U128 d)
{
    U128 quotient = x / d;
    U128 rest = x - quotient * d;
    return quotient + ((rest > d - rest || (rest == d - rest && (quotient & 1) != 0)) ? 1 : 0);
}

/* m * 2^e * 10^t rounded to nearest, ties to even; false where 128 bits would not hold it exactly. */
bool ScaledRounded(Binary b, int t, U128 &n)
{
    if (t >= 0) {
        if (t > kMaxPrecision) {
            return false;
        }
        U128 x = U128{b.m} * kPowersOfFive[t < kMaxFivePower ? t : kMaxFivePower];
        if (t > kMaxFivePower) {
            x *= kPowersOfFive[t - kMaxFivePower];
        }
        int shift = b.e + t;
        if (shift < 0) {
            n = ShiftRounded(x, -shift);
            return true;
        }
        if (shift > LeadingZeros(x)) {
            return false;
        }
        n = x << shift;
        return true;
    }
    int fives = -t;
    if (fives > kMaxFivePower) {
        return false;
    }
    int shift = b.e - fives;
    U128 divisor = kPowersOfFive[fives];
    if (shift >= 0) {
        if (shift > LeadingZeros(b.m)) {
            return false;
        }
        n = DivideRounded(U128{b.m} << shift, divisor);
        return true;
    }
    if (-shift > LeadingZeros(divisor)) {
        return false;
    }
    n = DivideRounded(b.m, divisor << -shift);
    return true;
}

/* The decimal digits of n, at least `least` of them with leading zeros, forward into out; their count. */
int DecimalDigits(U128 n, int least, char *out)
{
    constexpr std::uint64_t kChunk = kPowersOfTen[19];
    char text[40];
    char *end = text + sizeof text;
    char *first = end;
    while (n > UINT64_MAX) {
        U128 high = n / kChunk;
        char *chunkStart = first - 19;
        first = WriteDecimal(static_cast<std::uint64_t>(n - high * kChunk), first);
        ClaimedOutput<char>{chunkStart}.Fill('0', static_cast<size_t>(first - chunkStart));
        first = chunkStart;
        n = high;
    }
    first = WriteDecimal(static_cast<std::uint64_t>(n), first);
    if (end - first < least) {
        ClaimedOutput<char>{end - least}.Fill('0', static_cast<size_t>(least - (end - first)));
        first = end - least;
    }
    auto count = static_cast<int>(end - first);
    CopyChars(out, first, static_cast<size_t>(count));
    return count;
}

/* The leading precision + 1 digits of the value, rounded, and the decimal exponent of the first. */
bool Significant(Binary b, int precision, char *digits, int &exponent)
{
    if (b.m == 0) {
        ClaimedOutput<char>{digits}.Fill('0', static_cast<size_t>(precision) + 1);
        exponent = 0;
        return true;
    }
    int binaryExponent = b.e + 63 - std::countl_zero(b.m);
    /* floor(binaryExponent * log10(2)): the decimal exponent or one below it. */
    exponent = (binaryExponent * 78913) >> 18;
    U128 limit = PowerOfTen(precision + 1);
    U128 n;
    if (!ScaledRounded(b, precision - exponent, n)) {
        return false;
    }
    if (n > limit) {
        ++exponent;
        if (!ScaledRounded(b, precision - exponent, n)) {
            return false;
        }
    }
    /* Rounded up to the next power of ten: the same digits one place further left. */
    if (n == limit) {
        n = limit / 10;
        ++exponent;
    }
    DecimalDigits(n, precision + 1, digits);
    return true;
}

/* The text of the field without its sign and padding. */
class FieldText {
public:
    FieldText(char point, bool alternate) : point_(point), alternate_(alternate) {}

    void Append(const char *text, int n)
    {
        CopyChars(text_ + len_, text, static_cast<size_t>(n));
        len_ += n;
    }
    void Zeros(int n)
    {
        ClaimedOutput<char>{text_ + len_}.Fill('0', static_cast<size_t>(n));
        len_ += n;
    }
    /* The point, where digits follow or '#' asks for it, then `zeros` zeros and the digits. */
    void Fraction(int zeros, const char *digits, int n)
    {
        if (zeros + n > 0 || alternate_) {
            text_[len_++] = point_;
        }
        Zeros(zeros);
        Append(digits, n);
    }
    /* 'e' or 'E', the sign, and at least two digits. */
    void Exponent(char letter, int exponent)
    {
        text_[len_++] = letter;
        text_[len_++] = exponent < 0 ? '-' : '+';
        auto magnitude = static_cast<unsigned>(exponent < 0 ? -exponent : exponent);
        int digits = magnitude < 100 ? 2 : 3;
        len_ += digits;
        char *first = text_ + len_ - digits;
        ClaimedOutput<char>{first}.Fill('0', static_cast<size_t>(WriteDecimal(magnitude, text_ + len_) - first));
    }
    /* Trailing zeros of a fraction go, unless '#' keeps them. */
    int Kept(const char *digits, int n) const
    {
        while (!alternate_ && n > 0 && digits[n - 1] == '0') {
            --n;
        }
        return n;
    }

    bool Alternate() const { return alternate_; }
    const char *Data() const { return text_; }
    int Length() const { return len_; }

private:
    char text_[kFloatTextMax];
    int len_ = 0;
    char point_;
    bool alternate_;
};

bool Fixed(FieldText &text, Binary b, int precision)
{
    U128 n = 0;
    if (b.m != 0 && !ScaledRounded(b, precision, n)) {
        return false;
    }
    char digits[40];
    int whole = DecimalDigits(n, precision + 1, digits) - precision;
    text.Append(digits, whole);
    text.Fraction(0, digits + whole, precision);
    return true;
}

bool Scientific(FieldText &text, Binary b, int precision, char letter)
{
    char digits[kMaxPrecision + 1];
    int exponent = 0;
    if (!Significant(b, precision, digits, exponent)) {
        return false;
    }
    text.Append(digits, 1);
    text.Fraction(0, digits + 1, precision);
    text.Exponent(letter, exponent);
    return true;
}

bool IsPowerOfTen(const char *digits, int n)
{
    return digits[0] == '1' && std::all_of(digits + 1, digits + n, [](char c) { return c == '0'; });
}

/* P significant digits (1 for a precision of 0): fixed notation when the exponent X of the scientific
 * form satisfies P > X >= -4, scientific otherwise; trailing zeros of the fraction go unless '#'. */
bool General(FieldText &text, Binary b, int precision, char letter)
{
    int significant = precision == 0 ? 1 : precision;
    char digits[kMaxPrecision + 1];
    int exponent = 0;
    if (!Significant(b, significant - 1, digits, exponent)) {
        return false;
    }
    /* Under '#', a value rounded up to 10^P is printed by one platform without the zeros of its
     * fraction: such a text is left to the platform. */
    if (text.Alternate() && exponent == significant && IsPowerOfTen(digits, significant)) {
        return false;
    }
    if (exponent < -4 || exponent >= significant) {
        text.Append(digits, 1);
        text.Fraction(0, digits + 1, text.Kept(digits + 1, significant - 1));
        text.Exponent(letter == 'G' ? 'E' : 'e', exponent);
    } else if (exponent >= 0) {
        int whole = exponent + 1;
        text.Append(digits, whole);
        text.Fraction(0, digits + whole, text.Kept(digits + whole, significant - whole));
    } else {
        text.Zeros(1);
        text.Fraction(-exponent - 1, digits, text.Kept(digits, significant));
    }
    return true;
}

/* The field from its sign and text: '-' wins over '0', and '0' pads only numbers. */
int Padded(char *out, const FloatField &field, char sign, const FieldText &text, bool finite)
{
    int len = (sign != 0 ? 1 : 0) + text.Length();
    auto pad = static_cast<size_t>(field.width > len ? field.width - len : 0);
    bool left = (field.flags & FMT_LEFT) != 0;
    bool zeros = !left && finite && (field.flags & FMT_ZERO) != 0;
    ClaimedOutput<char> o{out};
    if (!left && !zeros) {
        o.Fill(' ', pad);
    }
    if (sign != 0) {
        *o.next++ = sign;
    }
    if (zeros) {
        o.Fill('0', pad);
    }
    o.Copy(text.Data(), static_cast<size_t>(text.Length()));
    if (left) {
        o.Fill(' ', pad);
    }
    return static_cast<int>(o.next - out);
}

/* The rounding mode is to nearest in every unit a C library may read it from: on x86-64 the x87 and the
 * SSE control words, both of which fesetround sets. */
bool RoundsToNearest()
{
#if defined(__x86_64__)
    std::uint16_t x87 = 0;
    std::uint32_t sse = 0;
    __asm__ volatile("fnstcw %0" : "=m"(x87));
    __asm__ volatile("stmxcsr %0" : "=m"(sse));
    return ((x87 >> 10) & 3) == 0 && ((sse >> 13) & 3) == 0;
#elif defined(__aarch64__)
    std::uint64_t fpcr = 0;
    __asm__ volatile("mrs %0, fpcr" : "=r"(fpcr));
    return ((fpcr >> 22) & 3) == 0;
#else
    return std::fegetround() == FE_TONEAREST;
#endif
}

char SignOf(bool negative, unsigned flags)
{
    if (negative) {
        return '-';
    }
    if ((flags & FMT_PLUS) != 0) {
        return '+';
    }
    return (flags & FMT_SPACE) != 0 ? ' ' : 0;
}

} // namespace

int FormatOwnDouble(char *out, const FloatField &field, double value)
{
    if (field.precision > kMaxPrecision || !RoundsToNearest()) {
        return -1;
    }
    auto bits = std::bit_cast<std::uint64_t>(value);
    char sign = SignOf((bits >> 63) != 0, field.flags);
    bool upper = field.letter >= 'A' && field.letter <= 'Z';
    if (((bits >> 52) & 0x7ff) == 0x7ff) {
        FieldText text('.', false);
        bool nan = (bits & ((std::uint64_t{1} << 52) - 1)) != 0;
        text.Append(nan ? (upper ? "NAN" : "nan") : (upper ? "INF" : "inf"), 3);
        return Padded(out, field, sign, text, false);
    }
    const char *point = nl_langinfo(RADIXCHAR);
    if (point[0] == '\0' || point[1] != '\0') {
        return -1;
    }
    FieldText text(point[0], (field.flags & FMT_ALT) != 0);
    Binary b = Decompose(bits);
    bool done = false;
    switch (field.letter) {
    case 'f':
    case 'F':
        done = Fixed(text, b, field.precision);
        break;
    case 'e':
    case 'E':
        done = Scientific(text, b, field.precision, field.letter);
        break;
    default:
        done = General(text, b, field.precision, field.letter);
        break;
    }
    return done ? Padded(out, field, sign, text, true) : -1;
}

} // namespace bounded::output
