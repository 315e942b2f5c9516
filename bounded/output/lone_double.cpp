#include "lone_double.h"

#include "format_directive.h"
#include "format_float.h"
#include "output_sink.h"

namespace bounded::output {
namespace {

// Reads up to `most` decimal digits into n; false when a further digit follows.
bool ReadShortNumber(const char *&p, int most, int &n)
{
    n = 0;
    for (int count = 0; count < most && *p >= '0' && *p <= '9'; ++count) {
        n = n * 10 + (*p++ - '0');
    }
    return !(*p >= '0' && *p <= '9');
}

unsigned FlagOf(char c)
{
    switch (c) {
    case '-':
        return FMT_LEFT;
    case '+':
        return FMT_PLUS;
    case ' ':
        return FMT_SPACE;
    case '#':
        return FMT_ALT;
    case '0':
        return FMT_ZERO;
    default:
        return 0;
    }
}

// Room for the longest text: a width of two digits or our own longest unpadded text.
constexpr int kLoneTextRoom = kFloatTextMax > 99 ? kFloatTextMax : 99;

} // namespace

bool IsLoneDoubleAfterPercent(const char *p, FloatField &field)
{
    field.flags = 0;
    for (int n = 0; n < 4 && FlagOf(*p) != 0; ++n) {
        field.flags |= FlagOf(*p++);
    }
    if (!ReadShortNumber(p, 2, field.width)) {
        return false;
    }
    field.precision = 6;
    if (*p == '.' && !ReadShortNumber(++p, 2, field.precision)) {
        return false;
    }
    p += *p == 'l' ? 1 : 0;
    field.letter = *p;
    // e, f, g in either case.
    return static_cast<unsigned char>((*p | 0x20) - 'e') < 3 && p[1] == '\0';
}

int FormatLoneDouble(char *dest, int destSize, const char *format, const FloatField &field, va_list *args)
{
    double value = va_arg(*args, double);
    // A destination with room for any text takes it in place; a smaller one gets what fits of it.
    char text[kLoneTextRoom];
    bool inPlace = destSize > kLoneTextRoom;
    int len = FormatOwnDouble(inPlace ? dest : text, field, value);
    if (inPlace && len >= 0) {
        dest[len] = '\0';
        return len;
    }
    if (len < 0) {
        len = SecFormatFloat(dest, static_cast<size_t>(destSize), format, value);
        if (len < 0) {
            dest[0] = '\0';
            return 0;
        }
        return len < destSize ? len : SEC_FMT_TRUNCATED;
    }
    int kept = len < destSize ? len : destSize - 1;
    CopyChars(dest, text, static_cast<size_t>(kept));
    dest[kept] = '\0';
    return len < destSize ? len : SEC_FMT_TRUNCATED;
}

} // namespace bounded::output
