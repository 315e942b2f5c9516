/* Time per call of fscanf_s("%d") beside the C library's own fscanf("%d"), both reading the
 * same regular file of integers one call at a time.
 *
 *   fscanf_timing [COUNT [ROUNDS]]   COUNT integers (100000), ROUNDS rounds (7)
 *
 * Each round reads the whole file with both, in alternating order; the medians over the rounds
 * are printed with the ratio ours/libc. Exits 1 if the two read different values. Instruction
 * counts of each reader: docs/bounded.md. */
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include "bounded/bounded.h"

static double now_ns(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1e9 + (double)t.tv_nsec;
}

/* Integers of one to seven digits, some negative, one to a line; returns their sum. */
static long long write_integers(FILE *file, long count)
{
    long long sum = 0;
    for (long i = 0; i < count; ++i) {
        long value = (i * 7919 % 1000003) * (i % 5 == 0 ? -1 : 1) / (1 + i % 97);
        fprintf(file, "%ld\n", value);
        sum += value;
    }
    return sum;
}

typedef int (*scanner)(FILE *, const char *, ...);

/* Nanoseconds per call of one pass over the file, one "%d" each; -1 if the values read were
 * not `want`. */
static double time_pass(scanner scan, FILE *file, long count, long long want)
{
    rewind(file);
    long long sum = 0;
    int value = 0;
    double start = now_ns();
    for (long i = 0; i < count && scan(file, "%d", &value) == 1; ++i) {
        sum += value;
    }
    double elapsed = now_ns() - start;
    return sum == want ? elapsed / (double)count : -1.0;
}

static int by_value(const void *a, const void *b)
{
    double x = *(const double *)a;
    double y = *(const double *)b;
    return (x > y) - (x < y);
}

int main(int argc, char **argv)
{
    long count = argc > 1 ? atol(argv[1]) : 100000;
    int rounds = argc > 2 ? atoi(argv[2]) : 7;
    if (count < 1 || rounds < 1 || rounds > 99) {
        fprintf(stderr, "usage: fscanf_timing [COUNT [ROUNDS]] (COUNT > 0, 0 < ROUNDS < 100)\n");
        return 2;
    }
    FILE *file = tmpfile();
    if (file == NULL) {
        perror("fscanf_timing: tmpfile");
        return 1;
    }
    long long want = write_integers(file, count);
    double ours[99];
    double libc[99];
    for (int r = 0; r < rounds; ++r) {
        int ours_first = r % 2 == 0;
        if (ours_first) {
            ours[r] = time_pass(fscanf_s, file, count, want);
        }
        libc[r] = time_pass(fscanf, file, count, want);
        if (!ours_first) {
            ours[r] = time_pass(fscanf_s, file, count, want);
        }
        if (ours[r] < 0 || libc[r] < 0) {
            fprintf(stderr, "fscanf_timing: the readers disagree (fscanf_s %s)\n", ours[r] < 0 ? "wrong" : "right");
            return 1;
        }
    }
    fclose(file);
    qsort(ours, (size_t)rounds, sizeof ours[0], by_value);
    qsort(libc, (size_t)rounds, sizeof libc[0], by_value);
    double ours_median = ours[rounds / 2];
    double libc_median = libc[rounds / 2];
    printf("%ld integers, median of %d rounds: fscanf_s %.1f ns/call, libc fscanf %.1f ns/call, ours/libc %.2f\n",
           count, rounds, ours_median, libc_median, ours_median / libc_median);
    return 0;
}
