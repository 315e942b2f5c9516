/* Time per call of the runtime's functions beside the C library's own, built against whichever C
 * library the build links (musl in the musl builds, glibc in every other).
 *
 *   libc_bench [SCALE [ROUNDS]]   SCALE times each row's calls (1), ROUNDS rounds (5)
 *
 * Each row runs a pass of calls of ours and of the C library's function, in alternating order over
 * the rounds, and prints the medians in ns/call with the ratio ours/libc. Before timing, each row
 * checks that both gave the same result (the same text, value, sum or bytes) and the program exits
 * 1 if one did not; it judges no time. Every function is called through a volatile pointer, so
 * that no compiler replaces a call of the C library by code of its own. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <wchar.h>

#include "bounded/bounded.h"

#define MAX_ROUNDS 99
#define RESULT_SIZE 64
#define ARENA_SIZE 8192

/* A pass makes `calls` calls with the row's argument and describes what the last one produced in
 * result, which must read the same for ours and the C library's. */
typedef void (*pass_fn)(const void *arg, long calls, char *result);

struct row {
    const char *name;
    pass_fn ours;
    pass_fn libc;
    const void *arg;
    long calls; /* per pass at SCALE 1 */
};

static double now_ns(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1e9 + (double)t.tv_nsec;
}

/* A hash of n bytes, so that two copies compare in one line. */
static void describe_bytes(char *result, const void *bytes, size_t n)
{
    const unsigned char *p = bytes;
    uint64_t hash = 14695981039346656037u;
    for (size_t i = 0; i < n; ++i) {
        hash = (hash ^ p[i]) * 1099511628211u;
    }
    snprintf(result, RESULT_SIZE, "%zu bytes %016llx", n, (unsigned long long)hash);
}

/* Each pass is written once and forced inline into the two functions of its row, so that ours
 * and the C library's run the same loop around one call: ROW_FUNCTION(name, pass, call...) makes the
 * pass_fn name, which runs pass with the call's arguments first. */
#define PASS static inline __attribute__((always_inline)) void
#define ROW_FUNCTION(name, pass, ...)                                                                                  \
    static void name(const void *arg, long calls, char *result)                                                        \
    {                                                                                                                  \
        pass(__VA_ARGS__, arg, calls, result);                                                                         \
    }

/* Formatted output: one directive and its argument, an int or a double. */
struct print_case {
    const char *format;
    int is_int;
    double value;
};

static int (*volatile ours_snprintf)(char *, size_t, size_t, const char *, ...) = snprintf_s;
static int (*volatile libc_snprintf)(char *, size_t, const char *, ...) = snprintf;

static inline int print_with_ours(char *dest, const struct print_case *c)
{
    return c->is_int ? ours_snprintf(dest, RESULT_SIZE, RESULT_SIZE - 1, c->format, (int)c->value)
                     : ours_snprintf(dest, RESULT_SIZE, RESULT_SIZE - 1, c->format, c->value);
}

static inline int print_with_libc(char *dest, const struct print_case *c)
{
    return c->is_int ? libc_snprintf(dest, RESULT_SIZE, c->format, (int)c->value)
                     : libc_snprintf(dest, RESULT_SIZE, c->format, c->value);
}

PASS print_pass(int (*print)(char *, const struct print_case *), const void *arg, long calls, char *result)
{
    for (long i = 0; i < calls; ++i) {
        print(result, arg);
    }
}

ROW_FUNCTION(print_ours, print_pass, print_with_ours)
ROW_FUNCTION(print_libc, print_pass, print_with_libc)

/* Formatted input from a string: "%d" into an int or "%lf" into a double. */
struct scan_case {
    const char *input;
    const char *format;
    int is_int;
};

static int (*volatile ours_sscanf)(const char *, const char *, ...) = sscanf_s;
static int (*volatile libc_sscanf)(const char *, const char *, ...) = sscanf;

PASS scan_pass(int (*scan)(const char *, const char *, ...), const void *arg, long calls, char *result)
{
    const struct scan_case *c = arg;
    int count = 0;
    int integer = 0;
    double real = 0;
    for (long i = 0; i < calls; ++i) {
        count = c->is_int ? scan(c->input, c->format, &integer) : scan(c->input, c->format, &real);
    }
    uint64_t bits;
    memcpy(&bits, &real, sizeof bits);
    snprintf(result, RESULT_SIZE, "%d: %d %016llx", count, integer, (unsigned long long)bits);
}

ROW_FUNCTION(scan_ours, scan_pass, ours_sscanf)
ROW_FUNCTION(scan_libc, scan_pass, libc_sscanf)

/* File input: one "%d" per call over a regular file of integers, rewound every pass. Ours reads
 * the wide file as 4-byte units and the C library's fwscanf as multibyte text, each from a file
 * of its own with the same integers. */
enum side { OURS, LIBC };

struct file_case {
    FILE *file[2]; /* by side */
};

static int (*volatile ours_fscanf)(FILE *, const char *, ...) = fscanf_s;
static int (*volatile libc_fscanf)(FILE *, const char *, ...) = fscanf;
static int (*volatile ours_fwscanf)(FILE *, const wchar_t *, ...) = fwscanf_s;
static int (*volatile libc_fwscanf)(FILE *, const wchar_t *, ...) = fwscanf;

static int file_value(long i)
{
    return (int)((i * 7919 % 1000003) * (i % 5 == 0 ? -1 : 1) / (1 + i % 97));
}

/* One "%d" from the file, by ours or the C library's reader. */
static inline int narrow_ours(FILE *file, int *value)
{
    return ours_fscanf(file, "%d", value);
}

static inline int narrow_libc(FILE *file, int *value)
{
    return libc_fscanf(file, "%d", value);
}

static inline int wide_ours(FILE *file, int *value)
{
    return ours_fwscanf(file, L"%d", value);
}

static inline int wide_libc(FILE *file, int *value)
{
    return libc_fwscanf(file, L"%d", value);
}

/* Reads up to calls integers from the file of the reader's side. */
PASS file_pass(int (*read_one)(FILE *, int *), enum side side, const void *arg, long calls, char *result)
{
    FILE *file = ((const struct file_case *)arg)->file[side];
    rewind(file);
    long long sum = 0;
    long read = 0;
    int value = 0;
    for (; read < calls && read_one(file, &value) == 1; ++read) {
        sum += value;
    }
    snprintf(result, RESULT_SIZE, "%ld values, sum %lld", read, sum);
}

ROW_FUNCTION(fscanf_ours, file_pass, narrow_ours, OURS)
ROW_FUNCTION(fscanf_libc, file_pass, narrow_libc, LIBC)
ROW_FUNCTION(fwscanf_ours, file_pass, wide_ours, OURS)
ROW_FUNCTION(fwscanf_libc, file_pass, wide_libc, LIBC)

/* Memory and strings: count bytes (or a string of count characters) from src + src_shift to
 * dest + dest_shift inside the arenas; fill is the byte of the fills. What a pass leaves in
 * dest_arena, up to 8 bytes past the copy, is its result. */
struct move_case {
    size_t count;
    size_t src_shift;
    size_t dest_shift;
    int fill;
};

static _Alignas(4096) unsigned char src_arena[ARENA_SIZE];
static _Alignas(4096) unsigned char dest_arena[ARENA_SIZE];

static int (*volatile ours_memcpy_asm)(void *, size_t, const void *, size_t) = memcpy_sOptAsm;
static int (*volatile ours_memcpy_tc)(void *, size_t, const void *, size_t) = memcpy_sOptTc;
static int (*volatile ours_memset_asm)(void *, size_t, int, size_t) = memset_sOptAsm;
static int (*volatile ours_strcpy)(char *, size_t, const char *) = strcpy_s;
static void *(*volatile libc_memcpy)(void *, const void *, size_t) = memcpy;
static void *(*volatile libc_memset)(void *, int, size_t) = memset;
static size_t (*volatile libc_strlen)(const char *) = strlen;

/* One call of a row, ours or the C library's, on the case's addresses. */
typedef void (*move_fn)(const struct move_case *c, unsigned char *dest, const unsigned char *src);

static inline void copy_asm(const struct move_case *c, unsigned char *dest, const unsigned char *src)
{
    ours_memcpy_asm(dest, c->count, src, c->count);
}

static inline void copy_tc(const struct move_case *c, unsigned char *dest, const unsigned char *src)
{
    ours_memcpy_tc(dest, c->count, src, c->count);
}

static inline void copy_libc(const struct move_case *c, unsigned char *dest, const unsigned char *src)
{
    libc_memcpy(dest, src, c->count);
}

static inline void fill_ours(const struct move_case *c, unsigned char *dest, const unsigned char *src)
{
    (void)src;
    ours_memset_asm(dest, c->count, c->fill, c->count);
}

static inline void fill_libc(const struct move_case *c, unsigned char *dest, const unsigned char *src)
{
    (void)src;
    libc_memset(dest, c->fill, c->count);
}

static inline void string_ours(const struct move_case *c, unsigned char *dest, const unsigned char *src)
{
    ours_strcpy((char *)dest, ARENA_SIZE - c->dest_shift, (const char *)src);
}

static inline void string_libc(const struct move_case *c, unsigned char *dest, const unsigned char *src)
{
    (void)c;
    libc_memcpy(dest, src, libc_strlen((const char *)src) + 1);
}

/* The source: count letters and, for the strings, a zero after them; 'x' everywhere else. */
PASS move_pass(move_fn move, const void *arg, long calls, char *result)
{
    const struct move_case *c = arg;
    unsigned char *src = src_arena + c->src_shift;
    memset(src_arena, 'x', ARENA_SIZE);
    for (size_t i = 0; i < c->count; ++i) {
        src[i] = (unsigned char)('a' + i % 26);
    }
    src[c->count] = 0;
    memset(dest_arena, 0, ARENA_SIZE);
    for (long i = 0; i < calls; ++i) {
        move(c, dest_arena + c->dest_shift, src);
    }
    describe_bytes(result, dest_arena, c->dest_shift + c->count + 8);
}

ROW_FUNCTION(memcpy_asm_ours, move_pass, copy_asm)
ROW_FUNCTION(memcpy_tc_ours, move_pass, copy_tc)
ROW_FUNCTION(memcpy_libc, move_pass, copy_libc)
ROW_FUNCTION(memset_ours, move_pass, fill_ours)
ROW_FUNCTION(memset_libc, move_pass, fill_libc)
ROW_FUNCTION(strcpy_ours, move_pass, string_ours)
ROW_FUNCTION(strcpy_libc, move_pass, string_libc)

static const struct print_case print_d = {"%d", 1, 1234567};
static const struct print_case print_f3 = {"%.3f", 0, 3.14159265};
static const struct print_case print_t_f3 = {"t=%.3f", 0, 3.14159265};
static const struct print_case print_g = {"%g", 0, 3.14159265};
static const struct print_case print_e = {"%e", 0, 3.14159265};
static const struct scan_case scan_d = {"1234567", "%d", 1};
static const struct scan_case scan_lf = {"3.14159265358979", "%lf", 0};
static struct file_case narrow_file;
static struct file_case wide_file;

/* Copies at odd addresses, apart by two; the fill at an odd address; strings at both. */
#define ODD_COPY(count)                                                                                                \
    {                                                                                                                  \
        (count), 3, 1, 0                                                                                               \
    }
static const struct move_case copy_8 = ODD_COPY(8);
static const struct move_case copy_16 = ODD_COPY(16);
static const struct move_case copy_31 = ODD_COPY(31);
static const struct move_case copy_64 = ODD_COPY(64);
static const struct move_case fill_16 = {16, 0, 1, 0x41};
static const struct move_case string_31 = {31, 0, 0, 0};
static const struct move_case string_255 = {255, 0, 0, 0};
static const struct move_case string_4095 = {4095, 0, 0, 0};
static const struct move_case string_31_odd = {31, 1, 3, 0};
static const struct move_case string_255_odd = {255, 1, 3, 0};
static const struct move_case string_4095_odd = {4095, 1, 3, 0};

#define FILE_INTEGERS 100000

static const struct row rows[] = {
    {"snprintf_s %d", print_ours, print_libc, &print_d, 200000},
    {"snprintf_s %.3f", print_ours, print_libc, &print_f3, 100000},
    {"snprintf_s t=%.3f", print_ours, print_libc, &print_t_f3, 100000},
    {"snprintf_s %g", print_ours, print_libc, &print_g, 100000},
    {"snprintf_s %e", print_ours, print_libc, &print_e, 100000},
    {"sscanf_s %d", scan_ours, scan_libc, &scan_d, 200000},
    {"sscanf_s %lf", scan_ours, scan_libc, &scan_lf, 100000},
    {"fscanf_s %d file", fscanf_ours, fscanf_libc, &narrow_file, FILE_INTEGERS},
    {"fwscanf_s %d file", fwscanf_ours, fwscanf_libc, &wide_file, FILE_INTEGERS},
    {"memcpy_sOptAsm 8@odd", memcpy_asm_ours, memcpy_libc, &copy_8, 2000000},
    {"memcpy_sOptAsm 16@odd", memcpy_asm_ours, memcpy_libc, &copy_16, 2000000},
    {"memcpy_sOptAsm 31@odd", memcpy_asm_ours, memcpy_libc, &copy_31, 2000000},
    {"memcpy_sOptAsm 64@odd", memcpy_asm_ours, memcpy_libc, &copy_64, 2000000},
    {"memcpy_sOptTc 8@odd", memcpy_tc_ours, memcpy_libc, &copy_8, 2000000},
    {"memcpy_sOptTc 16@odd", memcpy_tc_ours, memcpy_libc, &copy_16, 2000000},
    {"memcpy_sOptTc 31@odd", memcpy_tc_ours, memcpy_libc, &copy_31, 2000000},
    {"memcpy_sOptTc 64@odd", memcpy_tc_ours, memcpy_libc, &copy_64, 2000000},
    {"memset_sOptAsm 16@odd 0x41", memset_ours, memset_libc, &fill_16, 2000000},
    {"strcpy_s 31", strcpy_ours, strcpy_libc, &string_31, 1000000},
    {"strcpy_s 255", strcpy_ours, strcpy_libc, &string_255, 500000},
    {"strcpy_s 4095", strcpy_ours, strcpy_libc, &string_4095, 50000},
    {"strcpy_s 31@odd", strcpy_ours, strcpy_libc, &string_31_odd, 1000000},
    {"strcpy_s 255@odd", strcpy_ours, strcpy_libc, &string_255_odd, 500000},
    {"strcpy_s 4095@odd", strcpy_ours, strcpy_libc, &string_4095_odd, 50000},
};

/* The files of the file rows, each with count integers: text for the narrow readers and the C
 * library's fwscanf (written through the stream's wide side, which orients it), units for
 * fwscanf_s. 0 if a file cannot be made. */
static int make_files(long count)
{
    narrow_file.file[OURS] = narrow_file.file[LIBC] = tmpfile();
    wide_file.file[OURS] = tmpfile();
    wide_file.file[LIBC] = tmpfile();
    if (narrow_file.file[OURS] == NULL || wide_file.file[OURS] == NULL || wide_file.file[LIBC] == NULL) {
        return 0;
    }
    for (long i = 0; i < count; ++i) {
        wchar_t units[16];
        int length = swprintf(units, 16, L"%d\n", file_value(i));
        fprintf(narrow_file.file[OURS], "%d\n", file_value(i));
        fwrite(units, sizeof units[0], (size_t)length, wide_file.file[OURS]);
        fwprintf(wide_file.file[LIBC], L"%d\n", file_value(i));
    }
    return 1;
}

static int by_value(const void *a, const void *b)
{
    double x = *(const double *)a;
    double y = *(const double *)b;
    return (x > y) - (x < y);
}

static double median(double *times, int rounds)
{
    qsort(times, (size_t)rounds, sizeof times[0], by_value);
    return times[rounds / 2];
}

static double time_pass(pass_fn pass, const void *arg, long calls)
{
    char result[RESULT_SIZE];
    double start = now_ns();
    pass(arg, calls, result);
    return (now_ns() - start) / (double)calls;
}

/* Runs one row; 0 if ours and the C library's gave different results. */
static int run_row(const struct row *row, double scale, int rounds)
{
    long calls = (long)((double)row->calls * scale);
    if (calls < 1) {
        calls = 1;
    }
    char ours_result[RESULT_SIZE];
    char libc_result[RESULT_SIZE];
    row->ours(row->arg, calls, ours_result);
    row->libc(row->arg, calls, libc_result);
    if (strcmp(ours_result, libc_result) != 0) {
        fprintf(stderr, "libc_bench: %s: ours gave \"%s\", the C library \"%s\"\n", row->name, ours_result,
                libc_result);
        return 0;
    }
    double ours[MAX_ROUNDS];
    double libc[MAX_ROUNDS];
    for (int r = 0; r < rounds; ++r) {
        if (r % 2 == 0) {
            ours[r] = time_pass(row->ours, row->arg, calls);
        }
        libc[r] = time_pass(row->libc, row->arg, calls);
        if (r % 2 != 0) {
            ours[r] = time_pass(row->ours, row->arg, calls);
        }
    }
    double ours_median = median(ours, rounds);
    double libc_median = median(libc, rounds);
    printf("%-28s %10.1f %10.1f %9.2f\n", row->name, ours_median, libc_median, ours_median / libc_median);
    return 1;
}

int main(int argc, char **argv)
{
    double scale = argc > 1 ? atof(argv[1]) : 1.0;
    int rounds = argc > 2 ? atoi(argv[2]) : 5;
    if (!(scale > 0) || scale > 100 || rounds < 1 || rounds > MAX_ROUNDS) {
        fprintf(stderr, "usage: libc_bench [SCALE [ROUNDS]] (0 < SCALE <= 100, 0 < ROUNDS < 100)\n");
        return 2;
    }
    long file_integers = (long)(FILE_INTEGERS * scale);
    if (!make_files(file_integers < 1 ? 1 : file_integers)) {
        perror("libc_bench: tmpfile");
        return 1;
    }
    printf("%-28s %10s %10s %9s\n", "row (median of rounds)", "ours ns", "libc ns", "ours/libc");
    int agreed = 1;
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
        agreed &= run_row(&rows[i], scale, rounds);
    }
    return agreed ? 0 : 1;
}
