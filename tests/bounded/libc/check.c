/*
 * Compares results with expected values and keeps a tally per group of checks. Each check passes
 * its outcome through one shared counter, which on failure prints the start of a line that the
 * check then finishes with both values. The summary prints the totals, clears them for the next
 * group and returns 1 if anything failed.
 */
#include "check.h"

#include <locale.h>
#include <stdio.h>
#include <string.h>

static int passed;
static int failed;

static void print_text(const char *text)
{
    /* Reading as unsigned char keeps bytes from 0x80 up positive, so 0xe9 prints as \xe9 without
       sign extension. */
    for (const unsigned char *p = (const unsigned char *)text; *p != 0; ++p) {
        if (*p >= 0x20 && *p < 0x7f) {
            putchar(*p);
        } else {
            printf("\\x%02x", *p);
        }
    }
}

static void print_wide(const wchar_t *text)
{
    for (; *text != 0; ++text) {
        if (*text >= 0x20 && *text < 0x7f) {
            putchar((int)*text);
        } else {
            printf("\\x{%lx}", (unsigned long)*text);
        }
    }
}

/* On a 0 result the line is still open, and the caller must end it. */
static int count(int ok, const char *row)
{
    if (ok) {
        ++passed;
        return 1;
    }
    ++failed;
    printf("FAIL [%s] %s: ", LIBC_NAME, row);
    return 0;
}

void check_int(const char *row, long long got, long long want)
{
    if (!count(got == want, row)) {
        printf("got %lld, want %lld\n", got, want);
    }
}

void check_text(const char *row, const char *got, const char *want)
{
    if (!count(strcmp(got, want) == 0, row)) {
        printf("got \"");
        print_text(got);
        printf("\", want \"");
        print_text(want);
        printf("\"\n");
    }
}

void check_wide(const char *row, const wchar_t *got, const wchar_t *want)
{
    if (!count(wcscmp(got, want) == 0, row)) {
        printf("got L\"");
        print_wide(got);
        printf("\", want L\"");
        print_wide(want);
        printf("\"\n");
    }
}

void check_double(const char *row, double got, double want)
{
    /* Comparing bytes tells -0.0 from 0.0 and lets a NaN equal one with the same bits. */
    if (!count(memcmp(&got, &want, sizeof got) == 0, row)) {
        printf("got %a, want %a\n", got, want);
    }
}

int check_summary(const char *group)
{
    printf("%s (%s): %d passed, %d failed\n", group, LIBC_NAME, passed, failed);
    int bad = failed != 0;
    passed = 0;
    failed = 0;
    return bad;
}

/* On success the locale stays set for the caller. */
int use_utf8_locale(void)
{
    if (setlocale(LC_ALL, "C.UTF-8") != NULL) {
        return 1;
    }
    printf("note [%s]: no C.UTF-8 locale, its rows are not run\n", LIBC_NAME);
    return 0;
}
