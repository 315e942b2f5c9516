// Integer conversions of formatted input: digits are added by small per-base functions
// picked once per field from two-entry tables, then sign and overflow are applied.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "scan_context.h"

namespace bounded::scan {
namespace {

using SecDigitFunction = void (*)(SecDirectiveState *);

inline constexpr uint64_t kSignBit = 0x8000000000000000ULL;
inline constexpr uint64_t kAllOnes = 0xFFFFFFFFFFFFFFFFULL;
inline constexpr uint64_t kLow32 = 0xFFFFFFFFULL;

int HexDigitValue(int ch)
{
    return ch <= '9' ? ch - '0' : (ch & 0xDF) - 0x37;
}

// Entry 0 of each table works on value, entry 1 on value64; both are 64 bits.
template <auto Accumulator> void SecDecodeNumberHex(SecDirectiveState *state)
{
    auto &acc = state->*Accumulator;
    if ((acc >> 60) != 0) {
        state->overflow = 1;
    }
    acc = acc * 16 + static_cast<unsigned>(HexDigitValue(state->curChar));
}

template <auto Accumulator> void SecDecodeNumberOctal(SecDirectiveState *state)
{
    auto &acc = state->*Accumulator;
    if ((acc >> 61) != 0) {
        state->overflow = 1;
    }
    acc = acc * 8 + static_cast<unsigned>(state->curChar - '0');
}

// At least 0x199999999999999A, or times ten 0xFFFFFFFFFFFFFFFA with a digit from 6 up: the only
// value whose product is that is 0x1999999999999999, one below.
bool DecimalStepOverflows(uint64_t acc, unsigned digit)
{
    constexpr uint64_t kLastSafe = 0x1999999999999999ULL;
    return acc >= kLastSafe && (acc != kLastSafe || digit > 5);
}

template <auto Accumulator> void SecDecodeNumberDecimal(SecDirectiveState *state)
{
    auto &acc = state->*Accumulator;
    const auto digit = static_cast<unsigned>(state->curChar - '0');
    if (DecimalStepOverflows(acc, digit)) {
        state->overflow = 1;
    }
    acc = acc * 10 + digit;
}

constexpr auto kValue = &SecDirectiveState::value;
constexpr auto kValue64 = &SecDirectiveState::value64;

constexpr SecDigitFunction secDecodeNumberHex[2] = {SecDecodeNumberHex<kValue>, SecDecodeNumberHex<kValue64>};
constexpr SecDigitFunction secDecodeNumberOctal[2] = {SecDecodeNumberOctal<kValue>, SecDecodeNumberOctal<kValue64>};
constexpr SecDigitFunction secDecodeNumberDecimal[2] = {SecDecodeNumberDecimal<kValue>,
                                                        SecDecodeNumberDecimal<kValue64>};

bool IsSignedConversion(const SecDirectiveState *state)
{
    return state->origConv == 'd' || state->origConv == 'i';
}

// Negation of the low 32 bits, zero-extended.
uint64_t Negate32(uint64_t n)
{
    return (0U - static_cast<uint32_t>(n)) & kLow32;
}

uint64_t FinishIntSigned(uint64_t n, bool minus, bool overflow)
{
    if (!minus) {
        return (n >= kSignBit || overflow) ? kAllOnes : n;
    }
    n = n > kSignBit ? 0 : Negate32(n);
    return overflow ? 0 : n;
}

uint64_t FinishIntUnsigned(uint64_t n, bool minus, bool overflow)
{
    if (!minus) {
        return overflow ? kLow32 : n;
    }
    if (overflow) {
        return kAllOnes;
    }
    return n > 0x100000000ULL ? kLow32 : Negate32(n);
}

// Destinations other than int: short and char clamp to all ones / zero, long to its limits.
uint64_t FinishOtherSigned(uint64_t n, bool minus, bool overflow, int sizeClass)
{
    if (!minus) {
        n = n >= kSignBit ? kSignBit - 1 : n;
    } else {
        n = n > kSignBit ? kSignBit : 0 - n;
    }
    if (!overflow || sizeClass > kSecLong) {
        return n;
    }
    if (sizeClass <= kSecShort) {
        return minus ? 0 : kAllOnes;
    }
    return minus ? kSignBit : kSignBit - 1;
}

// The finishing functions are inlined where the digit loop picks them at compile time.
inline __attribute__((always_inline)) void SecFinishNumber(SecDirectiveState *state)
{
    const uint64_t n = state->value;
    const bool minus = state->negative != 0;
    const bool overflow = state->overflow != 0;
    uint64_t result;
    if (state->sizeClass == kSecInt) {
        result =
            IsSignedConversion(state) ? FinishIntSigned(n, minus, overflow) : FinishIntUnsigned(n, minus, overflow);
    } else if (IsSignedConversion(state)) {
        result = FinishOtherSigned(n, minus, overflow, state->sizeClass);
    } else {
        result = overflow ? kAllOnes : (minus ? 0 - n : n);
    }
    state->value = result;
}

inline __attribute__((always_inline)) void SecFinishNumber64(SecDirectiveState *state)
{
    const uint64_t n = state->value64;
    const bool minus = state->negative != 0;
    const bool overflow = state->overflow != 0;
    if (!IsSignedConversion(state)) {
        state->value64 = overflow ? kAllOnes : (minus ? 0 - n : n);
    } else if (!minus) {
        state->value64 = (n >= kSignBit || overflow) ? kSignBit - 1 : n;
    } else {
        state->value64 = (n > kSignBit || overflow) ? kSignBit : 0 - n;
    }
}

constexpr SecDigitFunction secFinishNumber[2] = {SecFinishNumber, SecFinishNumber64};

template <typename Char> void ReadSign(SecScanContext<Char> &ctx)
{
    SecDirectiveState &st = ctx.state;
    if (st.curChar != '+' && st.curChar != '-') {
        return;
    }
    st.negative = st.curChar == '-';
    SecTakeWidth(&st);
    // Take the sign, then look at the character after it without taking it: curChar shows it.
    ctx.Read();
    ctx.Read();
    ctx.Unread();
}

enum class Prefix { kNone, kLoneZero };

// Takes a leading 0 and, for %x and %i, an 'x' after it.
template <typename Char> Prefix ReadPrefix(SecScanContext<Char> &ctx)
{
    SecDirectiveState &st = ctx.state;
    if (st.curChar != '0' || (st.origConv != 'x' && st.origConv != 'i')) {
        return Prefix::kNone;
    }
    if (!SecWidthAllows(&st)) {
        return Prefix::kNone;
    }
    SecTakeWidth(&st);
    ctx.Read();
    if (!SecWidthAllows(&st)) {
        return Prefix::kLoneZero;
    }
    ctx.Read();
    if ((st.curChar | 0x20) == 'x') {
        st.conv = 'x';
        SecTakeWidth(&st);
        return Prefix::kNone;
    }
    if (st.origConv == 'i') {
        st.conv = 'o';
    }
    ctx.Unread();
    st.gotDigit = 1;
    return Prefix::kNone;
}

// The digit test and digit table of each base; tests look at the low byte, and a wide
// character above 0xFF is no digit of any base.
struct HexBase {
    static constexpr const SecDigitFunction *kTable = secDecodeNumberHex;
    static bool IsDigit(int b) { return b <= 0xFF && isxdigit(b) != 0; }
};

struct OctalBase {
    static constexpr const SecDigitFunction *kTable = secDecodeNumberOctal;
    static bool IsDigit(int b) { return b >= '0' && b <= '7'; }
};

struct DecimalBase {
    static constexpr const SecDigitFunction *kTable = secDecodeNumberDecimal;
    static bool IsDigit(int b) { return b >= '0' && b <= '9'; }
};

// What the digit loop and the finishing step change, and what they also read.
using S = SecDirectiveState;

void CopyDigitsOut(SecDirectiveState *to, const SecDirectiveState &from)
{
    SecCopyFields<&S::curChar, &S::charsRead, &S::value, &S::value64, &S::overflow, &S::gotDigit, &S::fieldWidth>(to,
                                                                                                                  from);
}

void CopyDigitsIn(SecDirectiveState *to, const SecDirectiveState &from)
{
    CopyDigitsOut(to, from);
    SecCopyFields<&S::widthGiven, &S::negative, &S::sizeClass, &S::origConv>(to, from);
}

// The digit loop of one base and accumulator, then the finishing step. The digit and finishing
// functions are picked from their tables once per field, at compile time, so that each costs a
// direct call the compiler can inline.
template <typename Char, typename Base, int Use64, typename Reader>
void ReadDigitsWith(SecInputSource *source, SecDirectiveState *st)
{
    Reader reader(source);
    constexpr SecDigitFunction kAddDigit = Base::kTable[Use64];
    constexpr SecDigitFunction kFinish = secFinishNumber[Use64];
    SecDirectiveState work{};
    CopyDigitsIn(&work, *st);
    while (SecWidthAllows(&work)) {
        SecReadCharWith(reader, &work);
        if (!Base::IsDigit(SecScanTraits<Char>::AsByte(work.curChar))) {
            SecUnreadCharWith(reader, &work);
            break;
        }
        kAddDigit(&work);
        SecTakeWidth(&work);
        work.gotDigit = 1;
    }
    kFinish(&work);
    CopyDigitsOut(st, work);
}

template <typename Char, typename Base> void ReadDigitsIn(SecScanContext<Char> &ctx)
{
    SecWithReader<Char>(ctx.source, [&ctx](auto *kind) {
        using Reader = SecReaderOf<decltype(kind)>;
        if (ctx.state.use64 != 0) {
            ReadDigitsWith<Char, Base, 1, Reader>(ctx.source, &ctx.state);
        } else {
            ReadDigitsWith<Char, Base, 0, Reader>(ctx.source, &ctx.state);
        }
    });
}

template <typename Char> void ReadAndFinishDigits(SecScanContext<Char> &ctx)
{
    const int conv = ctx.state.conv;
    if (conv == 'x' || conv == 'p') {
        ReadDigitsIn<Char, HexBase>(ctx);
    } else if (conv == 'o') {
        ReadDigitsIn<Char, OctalBase>(ctx);
    } else {
        ReadDigitsIn<Char, DecimalBase>(ctx);
    }
}

// A string source without a width is read on a local cursor: the sign, then the decimal digits,
// with the reads and push-backs the source calls would make folded into the counts.
template <typename Char> void ReadSignInPlace(SecInputSource *source, SecDirectiveState *st)
{
    if (st->curChar != '+' && st->curChar != '-') {
        return;
    }
    st->negative = st->curChar == '-';
    SecAdvanceString(source, source->cursor + TextTraits<Char>::kUnitSize);
    SecCountUp(&st->charsRead);
    st->curChar = SecPeekStringUnit<Char>(source);
}

// Adds the decimal digits from p on, up to end, to acc; returns where the digits stop. Checked
// tests each step for a 64-bit overflow; up to 19 digits need no test.
template <typename Char, bool Checked>
const unsigned char *AddDecimalDigits(const unsigned char *p, const unsigned char *end, uint64_t *acc, int *overflow)
{
    uint64_t value = *acc;
    for (; p < end; p += TextTraits<Char>::kUnitSize) {
        // An end unit or a wide character above the digits wraps to a large value.
        const unsigned digit = static_cast<unsigned>(SecLoadUnit<Char>(p)) - '0';
        if (digit > 9) {
            break;
        }
        if constexpr (Checked) {
            *overflow |= static_cast<int>(DecimalStepOverflows(value, digit));
        }
        value = value * 10 + digit;
    }
    *acc = value;
    return p;
}

// A plain decimal field read in locals hands its value to the directive and finishes it.
template <int Use64> void StorePlainDecimal(SecDirectiveState *st, uint64_t acc, int overflow, bool gotDigit)
{
    (Use64 != 0 ? st->value64 : st->value) = acc;
    st->overflow = overflow;
    st->gotDigit = gotDigit ? 1 : 0;
    constexpr SecDigitFunction kFinish = secFinishNumber[Use64];
    kFinish(st);
}

template <typename Char, int Use64> void ReadDecimalInPlace(SecInputSource *source, SecDirectiveState *st)
{
    constexpr size_t kUncheckedDigits = 19;
    const unsigned char *const start = source->cursor;
    const unsigned char *const end = start + source->remaining;
    const unsigned char *const uncheckedEnd =
        start + std::min(source->remaining, kUncheckedDigits * TextTraits<Char>::kUnitSize);
    uint64_t acc = 0;
    int overflow = 0;
    const unsigned char *p = AddDecimalDigits<Char, false>(start, uncheckedEnd, &acc, &overflow);
    if (p == uncheckedEnd) {
        p = AddDecimalDigits<Char, true>(p, end, &acc, &overflow);
    }
    const size_t digits = static_cast<size_t>(p - start) / TextTraits<Char>::kUnitSize;
    SecAdvanceString(source, p);
    SecCountUpBy(&st->charsRead, digits);
    st->curChar = SecPeekStringUnit<Char>(source);
    StorePlainDecimal<Use64>(st, acc, overflow, digits != 0);
}

// The decimal digits of a field without a width, read through the source's reader with the
// count and the last character in locals. No 19-digit number exceeds 64 bits: only later
// digits are tested for overflow.
template <typename Char, int Use64, typename Reader> void ReadPlainDecimalWith(Reader &reader, SecDirectiveState *st)
{
    constexpr int kUncheckedDigits = 19;
    uint64_t acc = 0;
    int overflow = 0;
    int digits = 0;
    int charsRead = st->charsRead;
    int ch;
    for (;;) {
        ch = reader.Get(&charsRead);
        const auto digit = static_cast<unsigned>(SecScanTraits<Char>::AsByte(ch)) - '0';
        if (digit > 9) {
            break;
        }
        if (digits >= kUncheckedDigits) {
            overflow |= static_cast<int>(DecimalStepOverflows(acc, digit));
        } else {
            ++digits;
        }
        acc = acc * 10 + digit;
    }
    st->curChar = ch;
    st->charsRead = charsRead;
    SecUnreadCharWith(reader, st);
    StorePlainDecimal<Use64>(st, acc, overflow, digits != 0);
}

// A string is read on a local pointer, a narrow file in the stream's buffer, the rest through
// the source calls.
template <typename Char, int Use64> void ReadPlainDecimal(SecScanContext<Char> &ctx)
{
    const uint32_t flags = ctx.source->sourceFlags;
    if ((flags & SEC_SRC_STRING) != 0) {
        ReadDecimalInPlace<Char, Use64>(ctx.source, &ctx.state);
        return;
    }
    if constexpr (!TextTraits<Char>::kWide) {
        if ((flags & SEC_SRC_STREAM) != 0) {
            SecStreamReader reader(ctx.source);
            ReadPlainDecimalWith<Char, Use64>(reader, &ctx.state);
            return;
        }
    }
    SecSourceReader<Char> reader(ctx.source);
    ReadPlainDecimalWith<Char, Use64>(reader, &ctx.state);
}

} // namespace

// Decimal fields without a width take the plain decimal step; a string source also reads the
// sign on its own cursor.
bool IsPlainDecimal(const SecDirectiveState &st)
{
    return st.widthGiven == 0 && (st.origConv == 'd' || st.origConv == 'u' || st.origConv == 'i');
}

template <typename Char> SecStep SecInputNumberDigital(SecScanContext<Char> &ctx)
{
    SecDirectiveState &st = ctx.state;
    const bool plainDecimal = IsPlainDecimal(st);
    if (plainDecimal && (ctx.source->sourceFlags & SEC_SRC_STRING) != 0) {
        ReadSignInPlace<Char>(ctx.source, &st);
    } else {
        ReadSign(ctx);
    }
    if (st.origConv == 'i') {
        st.conv = 'd';
    }
    // Only %i gives a leading 0 a meaning of its own.
    if (plainDecimal && (st.origConv != 'i' || st.curChar != '0')) {
        if (st.use64 != 0) {
            ReadPlainDecimal<Char, 1>(ctx);
        } else {
            ReadPlainDecimal<Char, 0>(ctx);
        }
        if (st.gotDigit != 1) {
            return SecStep::kStop;
        }
    } else if (ReadPrefix(ctx) == Prefix::kNone) {
        ReadAndFinishDigits(ctx);
        if (st.gotDigit != 1) {
            return SecStep::kStop;
        }
    }
    // A 64-bit accumulation is stored as 64 bits whatever the size prefix.
    return ctx.Deliver(true, [&st](void *dest) {
        SecStoreBySize(dest, st.use64 != 0 ? st.value64 : st.value, st.use64 != 0 ? kSecLong : st.sizeClass);
        return true;
    });
}

template SecStep SecInputNumberDigital<char>(SecScanContext<char> &);
template SecStep SecInputNumberDigital<wchar_t>(SecScanContext<wchar_t> &);

} // namespace bounded::scan
