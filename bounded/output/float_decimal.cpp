// A double is m * 2^e. Its text at a given count of digits is the integer m * 2^e * 10^t rounded to
// nearest, ties to even, which is what the platform prints under the default rounding mode; with t at
// most 32 and at least -27 every product, shift and quotient below is exact in 128 bits, and what does
// not fit is refused rather than approximated.
#include "float_decimal.h"

#include <langinfo.h>

#if !defined(__x86_64__) && !defined(__aarch64__)
#include <cfenv>
#endif

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "format_digits.h"
#include "format_directive.h"
#include "output_sink.h"

namespace bounded::output {
namespace {

using U128 = unsigned __int128;

// The largest precision covered: m * 5^32 still fits in 128 bits.
constexpr int kMaxPrecision = 32;
// The largest power of five below 2^64, the divisor of the values above 10^precision.
constexpr int kMaxFivePower = 27;

constexpr auto kPowersOfFive = [] {
    std::array<std::uint64_t, kMaxFivePower + 1> powers{};
    powers[0] = 1;
    for (size_t i = 1; i < powers.size(); ++i) {
        powers[i] = powers[i - 1] * 5;
    }
    return powers;
}();

// A finite double as m * 2^e.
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

// x / 2^shift, rounded to nearest, ties to even.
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

// x / d, rounded to nearest, ties to even.
U128 DivideRounded(U128 x, U128 d)
{
    U128 quotient = x / d;
    U128 rest = x - quotient * d;
    return quotient + ((rest > d - rest || (rest == d - rest && (quotient & 1) != 0)) ? 1 : 0);
}

// m * 2^e * 10^t rounded to nearest, ties to even; false where 128 bits would not hold it exactly.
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

// The decimal digits of n, at least `least` of them with leading zeros, forward into out; their count.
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

// The leading precision + 1 digits of the value as one integer, rounded, and the decimal exponent of
// the first.
bool Significant(Binary b, int precision, U128 &n, int &exponent)
{
    n = 0;
    exponent = 0;
    if (b.m == 0) {
        return true;
    }
    int binaryExponent = b.e + 63 - std::countl_zero(b.m);
    // floor(binaryExponent * log10(2)): the decimal exponent or one below it.
    exponent = (binaryExponent * 78913) >> 18;
    U128 limit = PowerOfTen(precision + 1);
    if (!ScaledRounded(b, precision - exponent, n)) {
        return false;
    }
    if (n > limit) {
        ++exponent;
        if (!ScaledRounded(b, precision - exponent, n)) {
            return false;
        }
    }
    // Rounded up to the next power of ten: the same digits one place further left.
    if (n == limit) {
        n = limit / 10;
        ++exponent;
    }
    return true;
}

// The text of the field without its sign and padding, written in place from `at` on.
class FieldText {
public:
    FieldText(char *at, char point, bool alternate) : text_(at), point_(point), alternate_(alternate) {}

    void Append(const char *text, int n)
    {
        CopyChars(text_ + len_, text, static_cast<size_t>(n));
        len_ += n;
    }
    // n with its last `fraction` digits after the point; `trim` drops the trailing zeros of the
    // fraction unless '#' keeps them. One copy serves the four callers, which keeps the code small.
    [[gnu::noinline]] void Number(U128 n, int fraction, bool trim)
    {
        bool drop = trim && !alternate_;
        if (n <= UINT64_MAX && fraction < 20) {
            auto value = static_cast<std::uint64_t>(n);
            std::uint64_t part = value % kPowersOfTen[fraction];
            Digits(value / kPowersOfTen[fraction], 1);
            for (; drop && fraction > 0 && part % 10 == 0; --fraction) {
                part /= 10;
            }
            Point(fraction);
            Digits(part, fraction);
            return;
        }
        char digits[40];
        int whole = DecimalDigits(n, fraction + 1, digits) - fraction;
        Append(digits, whole);
        while (drop && fraction > 0 && digits[whole + fraction - 1] == '0') {
            --fraction;
        }
        Point(fraction);
        Append(digits + whole, fraction);
    }
    // 'e' or 'E', the sign, and at least two digits.
    void Exponent(char letter, int exponent)
    {
        text_[len_++] = letter;
        text_[len_++] = exponent < 0 ? '-' : '+';
        Digits(static_cast<std::uint64_t>(exponent < 0 ? -exponent : exponent), 2);
    }

    bool Alternate() const { return alternate_; }
    int Length() const { return len_; }

private:
    // The point, where digits follow it or '#' asks for it.
    void Point(int fraction)
    {
        if (fraction > 0 || alternate_) {
            text_[len_++] = point_;
        }
    }
    // The digits of n, at least `least` of them with leading zeros.
    void Digits(std::uint64_t n, int least)
    {
        int count = CountDigits(n, 10);
        count = count < least ? least : count;
        char *start = text_ + len_;
        len_ += count;
        for (char *first = WriteDecimal(n, text_ + len_); first != start;) {
            *--first = '0';
        }
    }

    char *text_;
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
    text.Number(n, precision, false);
    return true;
}

bool Scientific(FieldText &text, Binary b, int precision, char letter)
{
    U128 n;
    int exponent = 0;
    if (!Significant(b, precision, n, exponent)) {
        return false;
    }
    text.Number(n, precision, false);
    text.Exponent(letter, exponent);
    return true;
}

// P significant digits (1 for a precision of 0): fixed notation when the exponent X of the scientific
// form satisfies P > X >= -4, scientific otherwise; trailing zeros of the fraction go unless '#'.
bool General(FieldText &text, Binary b, int precision, char letter)
{
    int significant = precision == 0 ? 1 : precision;
    U128 n;
    int exponent = 0;
    if (!Significant(b, significant - 1, n, exponent)) {
        return false;
    }
    // Under '#', a value rounded up to 10^P is printed by one platform without the zeros of its
    // fraction: such a text is left to the platform.
    if (text.Alternate() && exponent == significant && n == PowerOfTen(significant - 1)) {
        return false;
    }
    if (exponent < -4 || exponent >= significant) {
        text.Number(n, significant - 1, true);
        text.Exponent(letter == 'G' ? 'E' : 'e', exponent);
    } else {
        text.Number(n, significant - 1 - exponent, true);
    }
    return true;
}

// The field around a text already in place after the room of its sign: '-' wins over '0', and '0'
// pads only numbers. A right-justified text moves right by its padding.
int Padded(char *out, const FloatField &field, char sign, int textLength, bool finite)
{
    int signLength = sign != 0 ? 1 : 0;
    int len = signLength + textLength;
    if (field.width <= len) {
        if (signLength != 0) {
            out[0] = sign;
        }
        return len;
    }
    auto pad = static_cast<size_t>(field.width - len);
    bool left = (field.flags & FMT_LEFT) != 0;
    bool zeros = !left && finite && (field.flags & FMT_ZERO) != 0;
    if (!left) {
        std::memmove(out + signLength + pad, out + signLength, static_cast<size_t>(textLength));
    }
    ClaimedOutput<char> o{out};
    if (!left && !zeros) {
        o.Fill(' ', pad);
    }
    if (signLength != 0) {
        *o.next++ = sign;
    }
    if (zeros) {
        o.Fill('0', pad);
    }
    if (left) {
        o.next = out + len;
        o.Fill(' ', pad);
    }
    return field.width;
}

// The rounding mode is to nearest in every unit a C library may read it from: on x86-64 the x87 and the
// SSE control words, both of which fesetround sets.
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
    char *at = out + (sign != 0 ? 1 : 0);
    if (((bits >> 52) & 0x7ff) == 0x7ff) {
        FieldText text(at, '.', false);
        bool nan = (bits & ((std::uint64_t{1} << 52) - 1)) != 0;
        text.Append(nan ? (upper ? "NAN" : "nan") : (upper ? "INF" : "inf"), 3);
        return Padded(out, field, sign, text.Length(), false);
    }
    const char *point = nl_langinfo(RADIXCHAR);
    if (point[0] == '\0' || point[1] != '\0') {
        return -1;
    }
    FieldText text(at, point[0], (field.flags & FMT_ALT) != 0);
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
    return done ? Padded(out, field, sign, text.Length(), true) : -1;
}

} // namespace bounded::output
