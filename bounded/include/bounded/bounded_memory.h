/* Bounds-checked memory functions; include bounded/bounded.h instead.
 * Results and the destination after each: docs/reference.md, "Memory". */
#ifndef BOUNDED_BOUNDED_MEMORY_H
#define BOUNDED_BOUNDED_MEMORY_H

#include <stddef.h>
#include <stdint.h>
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

/* The success tests of memcpy_s, memmove_s and memset_s, shared by the exported functions and the
 * inline path below. A C89 caller gets them through GNU __inline__; a C89 compiler without it
 * never takes the path and goes without them. */
#if defined(__cplusplus) || (defined(__STDC_VERSION__) && __STDC_VERSION__ >= 199901L)
#define BOUNDED_STATIC_INLINE static inline
#elif defined(__GNUC__)
#define BOUNDED_STATIC_INLINE static __inline__
#endif

/* An address as a number; a C++ caller may build with -Wold-style-cast. */
#ifdef __cplusplus
#define BOUNDED_ADDRESS(pointer) reinterpret_cast<uintptr_t>(pointer)
#else
#define BOUNDED_ADDRESS(pointer) ((uintptr_t)(pointer))
#endif

#ifdef BOUNDED_STATIC_INLINE

/* Regions that touch are apart; the distance is taken modulo the address space, so each direction
 * is one comparison. */
BOUNDED_STATIC_INLINE int SecRegionsApart(const void *a, const void *b, size_t count)
{
    uintptr_t distance = BOUNDED_ADDRESS(a) - BOUNDED_ADDRESS(b);
    return distance >= count && -distance >= count;
}

/* limit is SEC_MEM_MAX_LEN but in the Tc variants. count - 1 < destSize is 1 <= count <= destSize
 * in one comparison: count 0 wraps to the largest value, which no destSize exceeds. Pointers are
 * tested by their truth value: a C++ caller's -Wzero-as-null-pointer-constant rejects NULL. */
BOUNDED_STATIC_INLINE int SecMemcpyFits(const void *dest, size_t destSize, const void *src, size_t count, size_t limit)
{
    return destSize <= limit && count - 1 < destSize && dest && src && SecRegionsApart(dest, src, count);
}

/* memmove_s allows overlap; dest equal to src or count 0 passes but moves nothing. */
BOUNDED_STATIC_INLINE int SecMemmoveFits(const void *dest, size_t destSize, const void *src, size_t count)
{
    return destSize - 1 < SEC_MEM_MAX_LEN && count <= destSize && dest && src;
}

/* memset_s also accepts destSize 0 with count 0. */
BOUNDED_STATIC_INLINE int SecMemsetFits(const void *dest, size_t destSize, size_t count, size_t limit)
{
    return dest && destSize <= limit && count <= destSize;
}

#endif

/* The inline path: code built against this header tests the success case of memcpy_s,
 * memmove_s and memset_s in place and calls the platform at once (a constant small count becomes
 * a few moves); every other case goes to the exported function, which classifies it, so the
 * results are the same. &memcpy_s, (memcpy_s)(...) and dlsym reach the exported functions;
 * defining BOUNDED_NO_INLINE turns the path off. Where the compiler knows the size of the
 * destination object, a destSize larger than it is diagnosed. The path is taken only when
 * optimising: unoptimised, the untaken copy of a refused call would draw the compiler's overflow
 * warnings, and the path would save nothing. Its macros take their arguments as one list, so an
 * argument may hold a comma of its own (a compound literal, a template argument list); that needs
 * C99 or C++11. */
#if defined(__GNUC__) && defined(__OPTIMIZE__) && !defined(BOUNDED_NO_INLINE) &&                                       \
    ((defined(__STDC_VERSION__) && __STDC_VERSION__ >= 199901L) || (defined(__cplusplus) && __cplusplus >= 201103L))

#define BOUNDED_ALWAYS_INLINE static inline __attribute__((always_inline))

/* Called only where destSize is known to exceed the destination object; the call is diagnosed.
 * The empty asm is a side effect, so that the optimiser keeps the call for the diagnostic. */
static __attribute__((noinline, unused, warning("destSize is larger than the destination object"))) void
SecDestSizeAboveObject(void)
{
    __asm__ volatile("");
}

BOUNDED_ALWAYS_INLINE void SecCheckDestObject(const void *dest, size_t destSize)
{
    if (__builtin_constant_p(destSize) && destSize > __builtin_object_size(dest, 0)) {
        SecDestSizeAboveObject();
    }
}

/* The copy is reached only for regions apart; a call whose overlap the compiler can see goes to
 * memcpy_s, so GCC's overlap warning on the untaken branch would be wrong. */
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
BOUNDED_ALWAYS_INLINE int SecMemcpyInline(void *dest, size_t destSize, const void *src, size_t count)
{
    SecCheckDestObject(dest, destSize);
    if (SecMemcpyFits(dest, destSize, src, count, SEC_MEM_MAX_LEN)) {
        __builtin_memcpy(dest, src, count);
        return SEC_OK;
    }
    return (memcpy_s)(dest, destSize, src, count);
}
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif

BOUNDED_ALWAYS_INLINE int SecMemmoveInline(void *dest, size_t destSize, const void *src, size_t count)
{
    SecCheckDestObject(dest, destSize);
    if (SecMemmoveFits(dest, destSize, src, count)) {
        if (dest != src && count != 0) {
            __builtin_memmove(dest, src, count);
        }
        return SEC_OK;
    }
    return (memmove_s)(dest, destSize, src, count);
}

BOUNDED_ALWAYS_INLINE int SecMemsetInline(void *dest, size_t destSize, int fill, size_t count)
{
    SecCheckDestObject(dest, destSize);
    if (SecMemsetFits(dest, destSize, count, SEC_MEM_MAX_LEN)) {
        __builtin_memset(dest, fill, count);
        return SEC_OK;
    }
    return (memset_s)(dest, destSize, fill, count);
}

#define memcpy_s(...) SecMemcpyInline(__VA_ARGS__)
#define memmove_s(...) SecMemmoveInline(__VA_ARGS__)
#define memset_s(...) SecMemsetInline(__VA_ARGS__)

#endif

BOUNDED_END_DECLS

#endif
