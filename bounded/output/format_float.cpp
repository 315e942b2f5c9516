/*
 * Forwards variadic arguments to the platform's bounded formatter.
 */
#include "format_float.h"

#include <cstdarg>
#include <cstdio>

namespace bounded::output {

int SecFormatFloat(char *buffer, size_t size, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    // A result of `size` or more means the text was cut.
    int result = std::vsnprintf(buffer, size, format, args);
    va_end(args);
    return result;
}

} // namespace bounded::output
