/* Checks of the platform test. A failed check prints its row with what came and what was
 * wanted; a group ends with "<group>: N passed, N failed". */
#ifndef LIBC_CHECK_H
#define LIBC_CHECK_H

#include <wchar.h>

/* Rows whose answer comes from the C library name each library's answer. The only C libraries
 * the runtime is built against are glibc and musl, and musl defines no macro of its own. */
#ifdef __GLIBC__
#define LIBC_NAME "glibc"
#define BY_LIBC(glibc, musl) (glibc)
#else
#define LIBC_NAME "musl"
#define BY_LIBC(glibc, musl) (musl)
#endif

void check_int(const char *row, long long got, long long want);
void check_text(const char *row, const char *got, const char *want);
void check_wide(const char *row, const wchar_t *got, const wchar_t *want);
/* Bit for bit, so that -0.0 and 0.0 differ. */
void check_double(const char *row, double got, double want);
/* Prints the group's line and starts the next count; nonzero when a check failed. */
int check_summary(const char *group);

/* One group of rows; each sets the locale it needs. */
void float_output_rows(void);
void float_input_rows(void);
void float_differential_rows(void);
void wide_c_rows(void);
void wide_utf8_rows(void);
void stream_rows(void);
void wide_space_rows(void);

/* Switches to the C library's UTF-8 locale; 0 (with a note) where it has none. */
int use_utf8_locale(void);

#endif
