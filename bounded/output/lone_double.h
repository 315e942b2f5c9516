/* A format that is one double directive goes to the platform's formatter straight into the destination. */
#ifndef BOUNDED_OUTPUT_LONE_DOUBLE_H
#define BOUNDED_OUTPUT_LONE_DOUBLE_H

#include <array>
#include <cstdarg>
#include <cstddef>
#include <cstdio>

#include "output_sink.h"

namespace bounded::output {

/* The rest of the test below, after a '%' and a character that may follow it. */
bool IsLoneDoubleAfterPercent(const char *p);

/* A format that is one double directive (after its '%': at most four flags, a width and a precision of
 * at most two digits, no size letter but 'l') reads the same to the platform as to the engine, and the
 * engine would format it in scratch from a copy on the stack. One lookup turns away the formats of
 * other conversions (their first character cannot follow the '%'). */
inline bool IsLoneDouble(const char *format)
{
    static constexpr auto kMayFollowPercent = [] {
        std::array<bool, 256> table{};
        for (const char *c = "-+ #0123456789.leEfFgG"; *c != '\0'; ++c) {
            table[static_cast<unsigned char>(*c)] = true;
        }
        return table;
    }();
    return format[0] == '%' && kMayFollowPercent[static_cast<unsigned char>(format[1])] &&
           IsLoneDoubleAfterPercent(format + 1);
}

/* The platform prints straight into the destination the text the engine would copy from it, and cuts it
 * where the engine would. A platform failure prints nothing, as in the engine. */
inline int FormatLoneDouble(char *dest, int destSize, const char *format, va_list *args)
{
    int len = std::vsnprintf(dest, static_cast<size_t>(destSize), format, *args);
    if (len < 0) {
        dest[0] = '\0';
        return 0;
    }
    return len < destSize ? len : SEC_FMT_TRUNCATED;
}

} // namespace bounded::output

#endif
