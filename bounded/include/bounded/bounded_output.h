/* Bounds-checked formatted output; include bounded/bounded.h instead. destSize counts the
 * terminating zero. Each returns the length stored or -1; what dest holds after -1:
 * docs/reference.md, "Formatted output". */
#ifndef BOUNDED_BOUNDED_OUTPUT_H
#define BOUNDED_BOUNDED_OUTPUT_H

#include <stdarg.h>
#include <stddef.h>
#include <wchar.h>

/* The compiler's printf format check on the narrow functions. It misreads some spellings the
 * engine accepts (%I64d, %I32d, %wc, %hs, ...: docs/reference.md); callers who use them define
 * BOUNDED_NO_FORMAT_CHECK before including bounded/bounded.h. */
#if defined(__GNUC__) && !defined(BOUNDED_NO_FORMAT_CHECK)
#define BOUNDED_PRINTF(fmt, first) __attribute__((format(printf, fmt, first)))
#else
#define BOUNDED_PRINTF(fmt, first)
#endif

BOUNDED_BEGIN_DECLS

/* Engines: a length, -2 when the text was cut, -1 when the format was refused. */
BOUNDED_API int SecVsnprintfImpl(char *dest, size_t destSize, const char *format, va_list args);
BOUNDED_API int SecVswprintfImpl(wchar_t *dest, size_t destSize, const wchar_t *format, va_list args);

/* A text too long fails and empties dest. */
BOUNDED_API int sprintf_s(char *dest, size_t destSize, const char *format, ...) BOUNDED_PRINTF(3, 4);
BOUNDED_API int vsprintf_s(char *dest, size_t destSize, const char *format, va_list args) BOUNDED_PRINTF(3, 0);
/* Stores at most count characters; a longer text keeps them and returns -1 when count < destSize. */
BOUNDED_API int snprintf_s(char *dest, size_t destSize, size_t count, const char *format, ...) BOUNDED_PRINTF(4, 5);
BOUNDED_API int vsnprintf_s(char *dest, size_t destSize, size_t count, const char *format, va_list args)
    BOUNDED_PRINTF(4, 0);
/* A text too long is cut to destSize - 1 characters and returns that length. */
BOUNDED_API int snprintf_truncated_s(char *dest, size_t destSize, const char *format, ...) BOUNDED_PRINTF(3, 4);
BOUNDED_API int vsnprintf_truncated_s(char *dest, size_t destSize, const char *format, va_list args)
    BOUNDED_PRINTF(3, 0);
/* The wide sprintf_s: destSize in wide characters. */
BOUNDED_API int swprintf_s(wchar_t *dest, size_t destSize, const wchar_t *format, ...);
BOUNDED_API int vswprintf_s(wchar_t *dest, size_t destSize, const wchar_t *format, va_list args);

BOUNDED_END_DECLS

#endif
