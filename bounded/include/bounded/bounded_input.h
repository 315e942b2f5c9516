/* Bounds-checked formatted input; include bounded/bounded.h instead.
 * %c, %s and %[ take a pointer followed by an unsigned int element count.
 * Each returns the fields assigned or -1: docs/reference.md, "Formatted input".
 * No format attribute: the compiler's scanf check would reject the counts. */
#ifndef BOUNDED_BOUNDED_INPUT_H
#define BOUNDED_BOUNDED_INPUT_H

#include <stdarg.h>
#include <stddef.h>
#include <stdio.h>
#include <wchar.h>

BOUNDED_BEGIN_DECLS

typedef struct SecInputSource SecInputSource;

/* Engines: fields assigned, -1 at end of input with nothing done, -2 on error. */
BOUNDED_API int SecInputS(SecInputSource *source, const char *format, va_list args);
BOUNDED_API int SecInputSW(SecInputSource *source, const wchar_t *format, va_list args);

BOUNDED_API int scanf_s(const char *format, ...);
BOUNDED_API int vscanf_s(const char *format, va_list args);
BOUNDED_API int fscanf_s(FILE *stream, const char *format, ...);
BOUNDED_API int vfscanf_s(FILE *stream, const char *format, va_list args);
BOUNDED_API int sscanf_s(const char *input, const char *format, ...);
BOUNDED_API int vsscanf_s(const char *input, const char *format, va_list args);
BOUNDED_API int wscanf_s(const wchar_t *format, ...);
BOUNDED_API int vwscanf_s(const wchar_t *format, va_list args);
BOUNDED_API int fwscanf_s(FILE *stream, const wchar_t *format, ...);
BOUNDED_API int vfwscanf_s(FILE *stream, const wchar_t *format, va_list args);
BOUNDED_API int swscanf_s(const wchar_t *input, const wchar_t *format, ...);
BOUNDED_API int vswscanf_s(const wchar_t *input, const wchar_t *format, va_list args);

/* Clears the string destination of the first directive when the input is unusable. */
BOUNDED_API void SecClearDestBuf(const char *input, const char *format, va_list args);
BOUNDED_API void SecClearDestBufW(const wchar_t *input, const wchar_t *format, va_list args);

/* Reads one line from stdin into dest without its line end; null on failure. */
BOUNDED_API char *gets_s(char *dest, size_t destSize);

BOUNDED_END_DECLS

#endif
