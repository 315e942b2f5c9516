/* Floating-point conversions of formatted input: the field is collected as text that grows
 * on the heap when needed, then converted by strtod. */
#include <cstdlib>
#include <cstring>

#include "scan_context.h"

namespace bounded::scan {
namespace {

/* Turns the collected text into a double; false when nothing converts. */
bool ConvertFloatText(const SecFloatText<char> &floatText, double *value)
{
    char *end = nullptr;
    *value = strtod(floatText.text, &end);
    return end != floatText.text;
}

/* The wide text goes through a multibyte copy first; it holds only ASCII characters. */
bool ConvertFloatText(const SecFloatText<wchar_t> &floatText, double *value)
{
    const size_t size = floatText.length * sizeof(wchar_t) + sizeof(wchar_t);
    char *block = static_cast<char *>(malloc(size));
    if (block == nullptr) {
        return false;
    }
    block[0] = 0;
    const size_t converted = wcstombs(block, floatText.text, size - 1);
    bool ok = false;
    if (converted < size) {
        block[converted] = 0;
        char *end = nullptr;
        *value = strtod(block, &end);
        ok = end != block;
    }
    free(block);
    return ok;
}

/* The text grows only when the append filled it; the test stays inline in the digit loop. */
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

void StoreFloat(void *dest, const SecDirectiveState &st, double value)
{
    if (st.sizeClass >= kSecLong) {
        memcpy(dest, &value, sizeof value);
    } else {
        const auto single = static_cast<float>(value);
        memcpy(dest, &single, sizeof single);
    }
}

/* Optional sign: a '-' goes into the text, a '+' is consumed but never stored. */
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

/* Decimal digits while the width allows. The reader is a local, so the source pointer stays in a
 * register: read through ctx it was loaded again after each byte stored into the text (a byte
 * store may alias ctx), and the loop ran markedly slower at the same instruction count. */
template <typename Char> int SecInputFloatDigit(SecScanContext<Char> &ctx)
{
    SecDirectiveState *st = &ctx.state;
    SecSourceReader<Char> reader(ctx.source);
    while (SecWidthAllows(st)) {
        const int ch = SecReadCharWith(reader, st);
        if (!IsDecimalDigit<Char>(ch)) {
            SecUnreadCharWith(reader, st);
            return 0;
        }
        SecTakeWidth(st);
        st->gotDigit = 1;
        if (AppendFloatChar(&ctx.floatText, ch) != 0) {
            return -1;
        }
    }
    return 0;
}

/* Decimal point and fraction digits, when the width leaves room. */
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

/* Exponent mark, sign and digits; only after a digit. */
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
    /* The exported call: inlined with its constant size, the clear became a slow string store. */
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
    return ctx.Deliver(true, [&](void *dest) {
        double value = 0;
        if (!ConvertFloatText(*floatText, &value)) {
            return false;
        }
        StoreFloat(dest, *st, value);
        return true;
    });
}

template int SecExtendFloatLen<char>(SecFloatText<char> *);
template int SecExtendFloatLen<wchar_t>(SecFloatText<wchar_t> *);
template void SecReleaseFloatText<char>(SecFloatText<char> *, char *);
template void SecReleaseFloatText<wchar_t>(SecFloatText<wchar_t> *, wchar_t *);
template SecStep SecScanFloatField<char>(SecScanContext<char> &);
template SecStep SecScanFloatField<wchar_t>(SecScanContext<wchar_t> &);

} // namespace bounded::scan
