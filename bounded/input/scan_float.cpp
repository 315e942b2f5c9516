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

template <typename Char> int AppendFloatChar(SecFloatText<Char> *floatText, int ch)
{
    floatText->text[floatText->length++] = static_cast<Char>(ch);
    return SecExtendFloatLen(floatText);
}

template <typename Char> bool IsDecimalDigit(int ch)
{
    const int b = SecScanTraits<Char>::AsByte(ch);
    return b >= '0' && b <= '9';
}

void StoreFloat(void *dest, const SecDirectiveState &st, double value)
{
    if (st.sizeClass >= 2) {
        memcpy(dest, &value, sizeof value);
    } else {
        const auto single = static_cast<float>(value);
        memcpy(dest, &single, sizeof single);
    }
}

/* Decimal point and fraction digits, when the width leaves room. */
template <typename Char> int ReadFraction(SecInputSource *source, SecDirectiveState *st, SecFloatText<Char> *floatText)
{
    if (!SecWidthAllows(st)) {
        return 0;
    }
    if (SecScanTraits<Char>::AsByte(SecReadChar<Char>(source, st)) != '.') {
        SecUnreadChar<Char>(source, st);
        return 0;
    }
    SecTakeWidth(st);
    if (AppendFloatChar(floatText, '.') != 0) {
        return -1;
    }
    return SecInputFloatDigit(source, st, floatText);
}

/* Exponent mark, sign and digits; only after a digit. */
template <typename Char> int ReadExponent(SecInputSource *source, SecDirectiveState *st, SecFloatText<Char> *floatText)
{
    if (st->gotDigit != 1 || !SecWidthAllows(st)) {
        return 0;
    }
    if ((SecReadChar<Char>(source, st) | 0x20) != 'e') {
        SecUnreadChar<Char>(source, st);
        return 0;
    }
    SecTakeWidth(st);
    if (AppendFloatChar(floatText, 'e') != 0 || SecInputFloatSign(source, st, floatText) != 0) {
        return -1;
    }
    return SecInputFloatDigit(source, st, floatText);
}

} // namespace

template <typename Char> int SecExtendFloatLen(SecFloatText<Char> *floatText)
{
    if (floatText->length < floatText->capacity) {
        return 0;
    }
    const size_t newCapacity = floatText->capacity * 2 + 1;
    const size_t newBytes = newCapacity * sizeof(Char);
    if (newBytes > SEC_FLOAT_TEXT_MAX) {
        return -1;
    }
    Char *block = static_cast<Char *>(malloc(newBytes));
    if (block == nullptr) {
        return -1;
    }
    const size_t oldBytes = floatText->capacity * sizeof(Char);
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

template <typename Char>
int SecInputFloatSign(SecInputSource *source, SecDirectiveState *state, SecFloatText<Char> *floatText)
{
    if (!SecWidthAllows(state)) {
        return 0;
    }
    const int ch = SecReadChar<Char>(source, state);
    if (ch != '+' && ch != '-') {
        SecUnreadChar<Char>(source, state);
        return 0;
    }
    SecTakeWidth(state);
    /* A '+' is consumed but never stored. */
    return ch == '-' ? AppendFloatChar(floatText, ch) : 0;
}

template <typename Char>
int SecInputFloatDigit(SecInputSource *source, SecDirectiveState *state, SecFloatText<Char> *floatText)
{
    while (SecWidthAllows(state)) {
        const int ch = SecReadChar<Char>(source, state);
        if (!IsDecimalDigit<Char>(ch)) {
            SecUnreadChar<Char>(source, state);
            return 0;
        }
        SecTakeWidth(state);
        state->gotDigit = 1;
        if (AppendFloatChar(floatText, ch) != 0) {
            return -1;
        }
    }
    return 0;
}

template <typename Char> void SecReleaseFloatText(SecFloatText<Char> *floatText, Char *localBlock)
{
    const size_t localBytes = SEC_FLOAT_TEXT_INITIAL * sizeof(Char);
    memset_s(localBlock, localBytes, 0, localBytes);
    if (floatText->heapText != nullptr) {
        const size_t heapBytes = floatText->capacity * sizeof(Char);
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
    if (SecInputFloatSign(ctx.source, st, floatText) != 0 || SecInputFloatDigit(ctx.source, st, floatText) != 0 ||
        ReadFraction(ctx.source, st, floatText) != 0 || ReadExponent(ctx.source, st, floatText) != 0) {
        return SecStep::kStop;
    }
    floatText->text[floatText->length] = 0;
    if (st->gotDigit != 1) {
        return SecStep::kStop;
    }
    if (st->suppress != 0) {
        return SecStep::kDone;
    }
    void *dest = ctx.TakeDest();
    if (dest == nullptr) {
        return SecStep::kStop;
    }
    double value = 0;
    if (!ConvertFloatText(*floatText, &value)) {
        return SecStep::kStop;
    }
    StoreFloat(dest, *st, value);
    ++ctx.assigned;
    return SecStep::kDone;
}

template int SecExtendFloatLen<char>(SecFloatText<char> *);
template int SecExtendFloatLen<wchar_t>(SecFloatText<wchar_t> *);
template int SecInputFloatSign<char>(SecInputSource *, SecDirectiveState *, SecFloatText<char> *);
template int SecInputFloatSign<wchar_t>(SecInputSource *, SecDirectiveState *, SecFloatText<wchar_t> *);
template int SecInputFloatDigit<char>(SecInputSource *, SecDirectiveState *, SecFloatText<char> *);
template int SecInputFloatDigit<wchar_t>(SecInputSource *, SecDirectiveState *, SecFloatText<wchar_t> *);
template void SecReleaseFloatText<char>(SecFloatText<char> *, char *);
template void SecReleaseFloatText<wchar_t>(SecFloatText<wchar_t> *, wchar_t *);
template SecStep SecScanFloatField<char>(SecScanContext<char> &);
template SecStep SecScanFloatField<wchar_t>(SecScanContext<wchar_t> &);

} // namespace bounded::scan
