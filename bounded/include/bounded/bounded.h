/*
 * Bounds-checked runtime: every function takes the size of its destination
 * and refuses, with a result code, to write past it. Usable from C and C++.
 * Every result and what the destination holds after it: docs/reference.md.
 */
#ifndef BOUNDED_BOUNDED_H
#define BOUNDED_BOUNDED_H

#include <stddef.h>

/* Version of the runtime: the soname is libbounded.so.MAJOR, the package version MAJOR.MINOR.PATCH. */
#define BOUNDED_VERSION_MAJOR 1
#define BOUNDED_VERSION_MINOR 1
#define BOUNDED_VERSION_PATCH 16

#if defined(__GNUC__)
#define BOUNDED_API __attribute__((visibility("default")))
#else
#define BOUNDED_API
#endif

#ifdef __cplusplus
#define BOUNDED_BEGIN_DECLS extern "C" {
#define BOUNDED_END_DECLS }
#else
#define BOUNDED_BEGIN_DECLS
#define BOUNDED_END_DECLS
#endif

/* Result codes. Bit 7 set means the destination was reset (see the reference's Conventions). */
#define SEC_OK 0
#define SEC_EINVAL 22
#define SEC_ERANGE 34
#define SEC_EINVAL_CLEARED 150
#define SEC_ERANGE_CLEARED 162
#define SEC_EOVERLAP_CLEARED 182

/* Largest usable destination sizes: bytes for narrow, 4-byte units for wide. */
#define SEC_MEM_MAX_LEN 0x7fffffffUL
#define SEC_WIDE_MAX_LEN 0x1fffffffUL

#include "bounded/bounded_memory.h"
#include "bounded/bounded_string.h"
#include "bounded/bounded_output.h"
#include "bounded/bounded_input.h"

#endif
