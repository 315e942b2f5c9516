// A format that is one double directive is formatted straight into the destination, without the engine.
#ifndef BOUNDED_OUTPUT_LONE_DOUBLE_H
#define BOUNDED_OUTPUT_LONE_DOUBLE_H

#include <array>
#include <cstdarg>

#include "float_decimal.h"

namespace bounded::output {

// The rest of the test below, after a '%' and a character that may follow it; notes what it read.
bool IsLoneDoubleAfterPercent(const char *p, FloatField &field);

// A format that is one double directive (after its '%': at most four flags, a width and a precision of
// at most two digits, no size letter but 'l') reads the same to the platform as to the engine, and the
// engine would format it in scratch from a copy on the stack. One lookup turns away the formats of
// other conversions (their first character cannot follow the '%').
inline bool IsLoneDouble(const char *format, FloatField &field)
{
    static constexpr auto kMayFollowPercent = [] {
        std::array<bool, 256> table{};
        for (const char *c = "-+ #0123456789.leEfFgG"; *c != '\0'; ++c) {
            table[static_cast<unsigned char>(*c)] = true;
        }
        return table;
    }();
    return format[0] == '%' && kMayFollowPercent[static_cast<unsigned char>(format[1])] &&
           IsLoneDoubleAfterPercent(format + 1, field);
}

// Stores the text the engine would copy, cut where the engine would cut it: our own conversion's, or
// the platform's printed straight into the destination. A platform failure prints nothing, as in the
// engine.
int FormatLoneDouble(char *dest, int destSize, const char *format, const FloatField &field, va_list *args);

} // namespace bounded::output

#endif
