/* Bounds-checked memory functions; include bounded/bounded.h instead.
 * Results and the destination after each: docs/reference.md, "Memory". */
#ifndef BOUNDED_BOUNDED_MEMORY_H
#define BOUNDED_BOUNDED_MEMORY_H

#include <stddef.h>
#include <wchar.h>

BOUNDED_BEGIN_DECLS

/* Copies count bytes; the regions must not overlap. A failure resets all destSize bytes to 0. */
BOUNDED_API int memcpy_s(void *dest, size_t destSize, const void *src, size_t count);
/* Moves count bytes; the regions may overlap. A failure resets all destSize bytes to 0. */
BOUNDED_API int memmove_s(void *dest, size_t destSize, const void *src, size_t count);
/* Sets count bytes to (unsigned char)fill; count > destSize fills all destSize bytes and fails. */
BOUNDED_API int memset_s(void *dest, size_t destSize, int fill, size_t count);
/* The wide copy and move: destSize and count in wide characters. */
BOUNDED_API int wmemcpy_s(wchar_t *dest, size_t destSize, const wchar_t *src, size_t count);
BOUNDED_API int wmemmove_s(wchar_t *dest, size_t destSize, const wchar_t *src, size_t count);

/* Size-specialised variants: small counts are copied or filled inline. The Tc
 * forms accept a destSize above SEC_MEM_MAX_LEN when the call would succeed. */
BOUNDED_API int memcpy_sOptAsm(void *dest, size_t destSize, const void *src, size_t count);
BOUNDED_API int memcpy_sOptTc(void *dest, size_t destSize, const void *src, size_t count);
BOUNDED_API int memset_sOptAsm(void *dest, size_t destSize, int fill, size_t count);
BOUNDED_API int memset_sOptTc(void *dest, size_t destSize, int fill, size_t count);

/* Returns the constant text "1.1.16"; stores 0x510 into *versionNumber when given. */
BOUNDED_API const char *GetQuvexVersion(unsigned short *versionNumber);

BOUNDED_END_DECLS

#endif
