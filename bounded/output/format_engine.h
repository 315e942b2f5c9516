// The formatted-output engine behind every printf-family function of the runtime.
#ifndef BOUNDED_OUTPUT_FORMAT_ENGINE_H
#define BOUNDED_OUTPUT_FORMAT_ENGINE_H

#include <cstdarg>
#include <cwchar>

#include "lone_double.h"

namespace bounded::output {

// The engine: formats into dest of destSize characters (1 to the destination limit, dest and format
// non-null), consuming the arguments of *args. Returns the length, SEC_FMT_TRUNCATED when the text was
// cut, SEC_FMT_REFUSED when it was refused.
template <typename CharT> int RunEngine(CharT *dest, int destSize, const CharT *format, va_list *args);

extern template int RunEngine<char>(char *, int, const char *, va_list *);
extern template int RunEngine<wchar_t>(wchar_t *, int, const wchar_t *, va_list *);

// What the engine would do, with a format of one double directive formatted without the engine;
// inline, so that the entry points reach either at once.
template <typename CharT> int FormatText(CharT *dest, int destSize, const CharT *format, va_list *args)
{
    if constexpr (sizeof(CharT) == 1) {
        FloatField field;
        if (IsLoneDouble(format, field)) {
            return FormatLoneDouble(dest, destSize, format, field, args);
        }
    }
    return RunEngine(dest, destSize, format, args);
}

} // namespace bounded::output

#endif
