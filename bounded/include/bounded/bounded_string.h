/* Bounds-checked string functions; include bounded/bounded.h instead. destSize counts
 * the terminating zero; a failure after dest was found usable leaves dest[0] = 0.
 * Results and the destination after each: docs/reference.md, "Strings". */
#ifndef BOUNDED_BOUNDED_STRING_H
#define BOUNDED_BOUNDED_STRING_H

#include <stddef.h>
#include <wchar.h>

BOUNDED_BEGIN_DECLS

/* Copies src with its zero. */
BOUNDED_API int strcpy_s(char *dest, size_t destSize, const char *src);
/* Copies at most count characters of src and a zero. */
BOUNDED_API int strncpy_s(char *dest, size_t destSize, const char *src, size_t count);
/* Appends src, or at most count characters of it, and a zero. */
BOUNDED_API int strcat_s(char *dest, size_t destSize, const char *src);
BOUNDED_API int strncat_s(char *dest, size_t destSize, const char *src, size_t count);
/* Three arguments: the next token of token (null: continue from *nextPos), or null. */
BOUNDED_API char *strtok_s(char *token, const char *delimiters, char **nextPos);

/* The checks of strcpy_s / strncpy_s alone: the result code, never a copy. */
BOUNDED_API int strcpy_error(char *dest, size_t destSize, const char *src);
BOUNDED_API int strncpy_error(char *dest, size_t destSize, const char *src, size_t count);

/* The wide forms: sizes and counts in wide characters. */
BOUNDED_API int wcscpy_s(wchar_t *dest, size_t destSize, const wchar_t *src);
BOUNDED_API int wcsncpy_s(wchar_t *dest, size_t destSize, const wchar_t *src, size_t count);
BOUNDED_API int wcscat_s(wchar_t *dest, size_t destSize, const wchar_t *src);
BOUNDED_API int wcsncat_s(wchar_t *dest, size_t destSize, const wchar_t *src, size_t count);
BOUNDED_API wchar_t *wcstok_s(wchar_t *token, const wchar_t *delimiters, wchar_t **nextPos);

BOUNDED_END_DECLS

#endif
