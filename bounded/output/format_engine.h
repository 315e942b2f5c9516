/* The formatted-output engine behind every printf-family function of the runtime. */
#ifndef BOUNDED_OUTPUT_FORMAT_ENGINE_H
#define BOUNDED_OUTPUT_FORMAT_ENGINE_H

#include <cstdarg>
#include <cwchar>

namespace bounded::output {

/* Formats into dest of destSize characters (1 to the destination limit, dest and format non-null),
 * consuming the arguments of *args. Returns the length, SEC_FMT_TRUNCATED when the text was cut,
 * SEC_FMT_REFUSED when it was refused. */
template <typename CharT> int FormatText(CharT *dest, int destSize, const CharT *format, va_list *args);

extern template int FormatText<char>(char *, int, const char *, va_list *);
extern template int FormatText<wchar_t>(wchar_t *, int, const wchar_t *, va_list *);

} // namespace bounded::output

#endif
