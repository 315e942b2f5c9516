// Our own text of a double for e E f F g G: exact integer arithmetic where it gives the platform
// formatter's text byte for byte, and a refusal everywhere else, so the caller asks the platform.
#ifndef BOUNDED_OUTPUT_FLOAT_DECIMAL_H
#define BOUNDED_OUTPUT_FLOAT_DECIMAL_H

namespace bounded::output {

// What the platform reads from a float directive: the flag bits of FormatDirective, the width, the
// precision (6 already put in for none) and the conversion letter.
struct FloatField {
    unsigned flags;
    int width;
    int precision;
    char letter;
};

// Longest text without its padding: a sign, 39 digits, the point and 32 more digits or an exponent.
constexpr int kFloatTextMax = 80;

// Writes the field of `value` into out, which holds max(width, kFloatTextMax) bytes, and returns its
// length; nothing else of out is touched and no zero follows. -1, with out untouched, when the
// precision is beyond 32, the value is outside what 128-bit arithmetic covers exactly, the rounding mode
// is not to nearest, or the locale's decimal point is not one byte.
int FormatOwnDouble(char *out, const FloatField &field, double value);

} // namespace bounded::output

#endif
