// The record that describes the directive being formatted.
#ifndef BOUNDED_OUTPUT_FORMAT_DIRECTIVE_H
#define BOUNDED_OUTPUT_FORMAT_DIRECTIVE_H

#include <cwchar>

namespace bounded::output {

constexpr unsigned FMT_PLUS = 1u << 0;
constexpr unsigned FMT_SPACE = 1u << 1;
constexpr unsigned FMT_LEFT = 1u << 2;
constexpr unsigned FMT_ZERO = 1u << 3;
constexpr unsigned FMT_LONG = 1u << 4;
constexpr unsigned FMT_SHORT = 1u << 5;
constexpr unsigned FMT_SIGNED = 1u << 6;
constexpr unsigned FMT_ALT = 1u << 7;
constexpr unsigned FMT_NEG = 1u << 8;
constexpr unsigned FMT_OCTAL_ZERO = 1u << 9;
constexpr unsigned FMT_LONG_DOUBLE = 1u << 10;
constexpr unsigned FMT_WIDE = 1u << 11;
constexpr unsigned FMT_LONG_LONG = 1u << 12;
constexpr unsigned FMT_CHAR = 1u << 13;
constexpr unsigned FMT_POINTER = 1u << 14;
constexpr unsigned FMT_INT64 = 1u << 15;
constexpr unsigned FMT_PTRDIFF = 1u << 16;
constexpr unsigned FMT_SIZE = 1u << 17;
constexpr unsigned FMT_INTMAX = 1u << 18;

// Modifiers that make an integer conversion take 64 bits.
constexpr unsigned FMT_ANY_64BIT = FMT_LONG | FMT_LONG_LONG | FMT_INT64 | FMT_PTRDIFF | FMT_SIZE | FMT_INTMAX;

// Largest width or precision; a value above the second one takes no further digit.
constexpr int SEC_FMT_WIDTH_MAX = 214748360;
constexpr int SEC_FMT_WIDTH_DIGIT_MAX = SEC_FMT_WIDTH_MAX / 10;
// Size of the scratch area, also the largest effective precision of an integer.
constexpr int SEC_FMT_SCRATCH_LEN = 512;

constexpr char lowerDigits[] = "0123456789abcdefx";
constexpr char upperDigits[] = "0123456789ABCDEFX";
constexpr char strNullString[] = "(null)";
constexpr wchar_t wStrNullString[] = L"(null)";
constexpr char strNullPointer[] = "(nil)";

template <typename CharT> struct FormatDirective {
    // Each '%' resets what Open() names; the rest is set by the conversion that reads it.
    const char *digitTable;
    union {
        const char *narrow;
        const wchar_t *wide;
    } outText;
    int outLen;
    bool outIsWide;
    int base;
    unsigned flags;
    int width;
    int precision;
    bool widthFromArgs;
    bool precisionFromArgs;
    int padLen;
    int leadLen;
    CharT lead[2];
    // Digits are built backwards from the end; a single character sits at the start.
    union {
        char text[SEC_FMT_SCRATCH_LEN];
        wchar_t wide;
    } scratch;

    void Open()
    {
        leadLen = 0;
        outLen = 0;
        outIsWide = false;
        flags = 0;
        width = 0;
        widthFromArgs = false;
        precisionFromArgs = false;
        precision = -1;
    }
    bool Has(unsigned mask) const { return (flags & mask) != 0; }
    void SetNarrowText(const char *text, int len)
    {
        outText.narrow = text;
        outLen = len;
        outIsWide = false;
    }
    void SetWideText(const wchar_t *text, int len)
    {
        outText.wide = text;
        outLen = len;
        outIsWide = true;
    }
    void SetLead(CharT first, CharT second, int len)
    {
        lead[0] = first;
        lead[1] = second;
        leadLen = len;
    }
};

} // namespace bounded::output

#endif
