// Floating-point conversions of formatted input: the field is collected as text that grows
// on the heap when needed, then converted to the destination's type, correctly rounded.
#include <algorithm>
#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <fast_float/fast_float.h>
#include <langinfo.h>

#include "scan_context.h"

namespace bounded::scan {
namespace {

// The C library's conversion, for the cases whose value or errno only it decides.
bool LibraryConvert(const char *text, double *value)
{
    char *end = nullptr;
    *value = strtod(text, &end);
    return end != text;
}

bool LibraryConvert(const char *text, float *value)
{
    char *end = nullptr;
    *value = strtof(text, &end);
    return end != text;
}

// Only when rounding to nearest do both sums round back to one (volatile: computed at run time).
bool RoundsToNearest()
{
    volatile float tiny = FLT_MIN;
    const float t = tiny;
    return t + 1.0F == 1.0F - t;
}

// The locale's decimal point when it is a single byte; 0 when the C library has to read it.
char LocaleDecimalPoint()
{
    const char *radix = nl_langinfo(RADIXCHAR);
    return radix[0] != 0 && radix[1] == 0 ? radix[0] : 0;
}

// A digit from 1 to 9 before the exponent: a zero result then came from underflow.
bool MantissaNonZero(const char *text, size_t length)
{
    for (size_t i = 0; i < length && text[i] != 'e'; ++i) {
        if (text[i] >= '1' && text[i] <= '9') {
            return true;
        }
    }
    return false;
}

// A finite value above the least normal one, or an exact zero: the C library sets no errno for
// it. The least normal value itself may come from a text below it, which a platform that detects
// tininess before rounding (aarch64) reports as underflow.
template <typename T> bool IsQuietResult(T value, const char *text, size_t length)
{
    if (value == 0) {
        return !MantissaNonZero(text, length);
    }
    const T magnitude = value < 0 ? -value : value;
    return magnitude > std::numeric_limits<T>::min() && magnitude <= std::numeric_limits<T>::max();
}

// Converts the collected text (a '-', digits, '.', digits, 'e', '-', digits) correctly rounded
// to T, with the locale's decimal point as strtod reads it. The C library converts where it
// decides more than the value: another rounding mode, a decimal point of several bytes, and a
// result that overflows, underflows or is subnormal (its errno).
template <typename T> bool ConvertDecimal(const char *text, size_t length, T *value)
{
    const char point = memchr(text, '.', length) == nullptr ? '.' : LocaleDecimalPoint();
    if (point == 0 || !RoundsToNearest()) {
        return LibraryConvert(text, value);
    }
    const fast_float::parse_options options(fast_float::chars_format::general, point);
    const auto result = fast_float::from_chars_advanced(text, text + length, *value, options);
    if (result.ptr == text) {
        return false;
    }
    return IsQuietResult(*value, text, length) || LibraryConvert(text, value);
}

template <typename T> bool ConvertFloatText(const SecFloatText<char> &floatText, T *value)
{
    return ConvertDecimal(floatText.text, floatText.length, value);
}

// The wide text holds only ASCII characters: narrowed unit by unit, on the stack when it fits.
template <typename T> bool ConvertFloatText(const SecFloatText<wchar_t> &floatText, T *value)
{
    const size_t length = floatText.length;
    char local[SEC_FLOAT_TEXT_INITIAL];
    char *narrow = length < sizeof local ? local : static_cast<char *>(malloc(length + 1));
    if (narrow == nullptr) {
        return false;
    }
    for (size_t i = 0; i < length; ++i) {
        narrow[i] = static_cast<char>(floatText.text[i]);
    }
    narrow[length] = 0;
    const bool ok = ConvertDecimal(narrow, length, value);
    if (narrow != local) {
        free(narrow);
    }
    return ok;
}

// The text grows only when the append filled it; the test stays inline in the digit loop.
template <typename Char> int AppendFloatChar(SecFloatText<Char> *floatText, int ch)
{
    floatText->text[floatText->length++] = static_cast<Char>(ch);
    return floatText->length < floatText->capacity ? 0 : SecExtendFloatLen(floatText);
}

template <typename Char> bool IsDecimalDigit(int ch)
{
    const int b = SecScanTraits<Char>::AsByte(ch);
    return b >= '0' && b <= '9';
}

// A float destination is converted to float directly: through double it would round twice.
template <typename Char> bool ConvertAndStore(const SecFloatText<Char> &floatText, int sizeClass, void *dest)
{
    if (sizeClass >= kSecLong) {
        double value = 0;
        if (!ConvertFloatText(floatText, &value)) {
            return false;
        }
        memcpy(dest, &value, sizeof value);
    } else {
        float value = 0;
        if (!ConvertFloatText(floatText, &value)) {
            return false;
        }
        memcpy(dest, &value, sizeof value);
    }
    return true;
}

// Optional sign: a '-' goes into the text, a '+' is consumed but never stored.
template <typename Char> int SecInputFloatSign(SecScanContext<Char> &ctx)
{
    SecDirectiveState *st = &ctx.state;
    if (!SecWidthAllows(st)) {
        return 0;
    }
    const int ch = ctx.Read();
    if (ch != '+' && ch != '-') {
        ctx.Unread();
        return 0;
    }
    SecTakeWidth(st);
    return ch == '-' ? AppendFloatChar(&ctx.floatText, ch) : 0;
}

using S = SecDirectiveState;

// The fields the digit loop works on, copied into a local that stays in registers.
void CopyDigitFields(SecDirectiveState *to, const SecDirectiveState &from)
{
    SecCopyFields<&S::curChar, &S::charsRead, &S::fieldWidth, &S::widthGiven, &S::gotDigit>(to, from);
}

// Decimal digits while the width allows, read with the fastest reader of the source. The reader,
// the state and the text's length and storage are locals, so that they stay in registers: read
// through ctx they were loaded again after each byte stored into the text (a byte store may
// alias ctx). The text goes back to ctx only to grow.
template <typename Char, typename Reader> int ReadFloatDigitsWith(SecScanContext<Char> &ctx)
{
    Reader reader(ctx.source);
    SecDirectiveState work{};
    CopyDigitFields(&work, ctx.state);
    SecFloatText<Char> *floatText = &ctx.floatText;
    Char *text = floatText->text;
    size_t length = floatText->length;
    size_t capacity = floatText->capacity;
    int status = 0;
    while (SecWidthAllows(&work)) {
        const int ch = SecReadCharWith(reader, &work);
        if (!IsDecimalDigit<Char>(ch)) {
            SecUnreadCharWith(reader, &work);
            break;
        }
        SecTakeWidth(&work);
        work.gotDigit = 1;
        text[length++] = static_cast<Char>(ch);
        if (length >= capacity) {
            floatText->length = length;
            status = SecExtendFloatLen(floatText);
            text = floatText->text;
            capacity = floatText->capacity;
            if (status != 0) {
                break;
            }
        }
    }
    floatText->length = length;
    CopyDigitFields(&ctx.state, work);
    return status;
}

// The end of the run of digits from p: at the string's end, or at the first unit that is none.
template <typename Char> const unsigned char *DigitRunEnd(const unsigned char *p, const unsigned char *end)
{
    constexpr size_t kUnit = TextTraits<Char>::kUnitSize;
    if constexpr (!TextTraits<Char>::kWide) {
        // Eight bytes at a time: a byte below '0' or above '9' sets its top bit in one of the sums.
        uint64_t word;
        while (end - p >= static_cast<ptrdiff_t>(sizeof word)) {
            memcpy(&word, p, sizeof word);
            if (((word - 0x3030303030303030ULL) | (word + 0x4646464646464646ULL)) & 0x8080808080808080ULL) {
                break;
            }
            p += sizeof word;
        }
    }
    while (static_cast<size_t>(end - p) >= kUnit && IsDecimalDigit<Char>(SecLoadUnit<Char>(p))) {
        p += kUnit;
    }
    return p;
}

// Digits of a string without a width, found on the string and appended in pieces: each piece
// fills the text at most to its capacity, which then grows as after a single append. The
// digit that fills a text that cannot grow stays consumed.
template <typename Char> int ReadFloatDigitsInPlace(SecScanContext<Char> &ctx)
{
    constexpr size_t kUnit = TextTraits<Char>::kUnitSize;
    SecInputSource *source = ctx.source;
    SecFloatText<Char> *floatText = &ctx.floatText;
    const unsigned char *p = source->cursor;
    const unsigned char *const runEnd = DigitRunEnd<Char>(p, p + source->remaining);
    int status = 0;
    while (p != runEnd) {
        const size_t piece = std::min(static_cast<size_t>(runEnd - p) / kUnit, floatText->capacity - floatText->length);
        Char *to = floatText->text + floatText->length;
        if constexpr (TextTraits<Char>::kWide) {
            for (size_t i = 0; i < piece; ++i) {
                to[i] = static_cast<Char>(SecLoadUnit<Char>(p + i * kUnit));
            }
        } else {
            memcpy(to, p, piece);
        }
        floatText->length += piece;
        p += piece * kUnit;
        ctx.state.gotDigit = 1;
        if (floatText->length == floatText->capacity && (status = SecExtendFloatLen(floatText)) != 0) {
            break;
        }
    }
    SecCountUpBy(&ctx.state.charsRead, static_cast<size_t>(p - source->cursor) / kUnit);
    SecAdvanceString(source, p);
    if (status == 0) {
        ctx.state.curChar = SecPeekStringUnit<Char>(source);
    } else {
        ctx.state.curChar = SecLoadUnit<Char>(p - kUnit);
    }
    return status;
}

template <typename Char> int SecInputFloatDigit(SecScanContext<Char> &ctx)
{
    if ((ctx.source->sourceFlags & SEC_SRC_STRING) != 0 && ctx.state.widthGiven == 0) {
        return ReadFloatDigitsInPlace(ctx);
    }
    return SecWithReader<Char>(
        ctx.source, [&ctx](auto *kind) { return ReadFloatDigitsWith<Char, SecReaderOf<decltype(kind)>>(ctx); });
}

// Decimal point and fraction digits, when the width leaves room.
template <typename Char> int ReadFraction(SecScanContext<Char> &ctx)
{
    SecDirectiveState *st = &ctx.state;
    if (!SecWidthAllows(st)) {
        return 0;
    }
    if (SecScanTraits<Char>::AsByte(ctx.Read()) != '.') {
        ctx.Unread();
        return 0;
    }
    SecTakeWidth(st);
    if (AppendFloatChar(&ctx.floatText, '.') != 0) {
        return -1;
    }
    return SecInputFloatDigit(ctx);
}

// Exponent mark, sign and digits; only after a digit.
template <typename Char> int ReadExponent(SecScanContext<Char> &ctx)
{
    SecDirectiveState *st = &ctx.state;
    if (st->gotDigit != 1 || !SecWidthAllows(st)) {
        return 0;
    }
    if ((ctx.Read() | 0x20) != 'e') {
        ctx.Unread();
        return 0;
    }
    SecTakeWidth(st);
    if (AppendFloatChar(&ctx.floatText, 'e') != 0 || SecInputFloatSign(ctx) != 0) {
        return -1;
    }
    return SecInputFloatDigit(ctx);
}

} // namespace

template <typename Char> int SecExtendFloatLen(SecFloatText<Char> *floatText)
{
    if (floatText->length < floatText->capacity) {
        return 0;
    }
    const size_t newCapacity = floatText->capacity * 2 + 1;
    const size_t newBytes = newCapacity * TextTraits<Char>::kUnitSize;
    if (newBytes > SEC_FLOAT_TEXT_MAX) {
        return -1;
    }
    Char *block = static_cast<Char *>(malloc(newBytes));
    if (block == nullptr) {
        return -1;
    }
    const size_t oldBytes = floatText->capacity * TextTraits<Char>::kUnitSize;
    if (memcpy_s(block, newBytes, floatText->text, oldBytes) != SEC_OK ||
        memset_s(floatText->text, oldBytes, 0, oldBytes) != SEC_OK) {
        free(block);
        return -1;
    }
    free(floatText->heapText);
    floatText->text = block;
    floatText->heapText = block;
    floatText->capacity = newCapacity;
    return 0;
}

template <typename Char> void SecReleaseFloatText(SecFloatText<Char> *floatText, Char *localBlock)
{
    const size_t localBytes = SEC_FLOAT_TEXT_INITIAL * TextTraits<Char>::kUnitSize;
    // The exported call: inlined with its constant size, the clear became a slow string store.
    (memset_s)(localBlock, localBytes, 0, localBytes);
    if (floatText->heapText != nullptr) {
        const size_t heapBytes = floatText->capacity * TextTraits<Char>::kUnitSize;
        memset_s(floatText->heapText, heapBytes, 0, heapBytes);
        free(floatText->heapText);
        floatText->heapText = nullptr;
    }
    floatText->text = localBlock;
    floatText->capacity = SEC_FLOAT_TEXT_INITIAL;
    floatText->length = 0;
}

template <typename Char> SecStep SecScanFloatField(SecScanContext<Char> &ctx)
{
    SecDirectiveState *st = &ctx.state;
    SecFloatText<Char> *floatText = &ctx.floatText;
    ctx.floatTextUsed = true;
    floatText->length = 0;
    if (SecInputFloatSign(ctx) != 0 || SecInputFloatDigit(ctx) != 0 || ReadFraction(ctx) != 0 ||
        ReadExponent(ctx) != 0) {
        return SecStep::kStop;
    }
    floatText->text[floatText->length] = 0;
    if (st->gotDigit != 1) {
        return SecStep::kStop;
    }
    return ctx.Deliver(true, [&](void *dest) { return ConvertAndStore(*floatText, st->sizeClass, dest); });
}

template int SecExtendFloatLen<char>(SecFloatText<char> *);
template int SecExtendFloatLen<wchar_t>(SecFloatText<wchar_t> *);
template void SecReleaseFloatText<char>(SecFloatText<char> *, char *);
template void SecReleaseFloatText<wchar_t>(SecFloatText<wchar_t> *, wchar_t *);
template SecStep SecScanFloatField<char>(SecScanContext<char> &);
template SecStep SecScanFloatField<wchar_t>(SecScanContext<wchar_t> &);

} // namespace bounded::scan
