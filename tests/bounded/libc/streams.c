/* File input reads a narrow file in the stream's own buffer and a seekable wide file unit by
 * unit as its bytes, under the stream's lock, and hands what it read past its fields back with
 * consecutive ungetc calls, so the file stands just after what the call consumed; a stream whose
 * position cannot be read, such as a pipe, is read with fgetc or fgetwc and keeps one
 * pushed-back character. Rows check the values and the position after every call, and that the
 * C library takes back the bytes of a unit with consecutive ungetc calls. */
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <wchar.h>

#include "bounded/bounded.h"
#include "check.h"

static FILE *file_holding(const void *bytes, size_t size)
{
    FILE *file = tmpfile();
    fwrite(bytes, 1, size, file);
    rewind(file);
    return file;
}

/* The read end of a pipe that holds `text` and is closed for writing. */
static FILE *pipe_holding(const char *text)
{
    int ends[2];
    if (pipe(ends) != 0) {
        return NULL;
    }
    ssize_t written = write(ends[1], text, strlen(text));
    close(ends[1]);
    return written == (ssize_t)strlen(text) ? fdopen(ends[0], "r") : NULL;
}

static void read_int(const char *row, FILE *file, int want_result, int want_value, long want_position)
{
    int value = -7;
    check_int(row, fscanf_s(file, "%d", &value), want_result);
    if (want_result == 1) {
        check_int(row, value, want_value);
    }
    check_int(row, ftell(file), want_position);
}

static void narrow_files(void)
{
    FILE *file = file_holding("12 34", 5);
    read_int("\"12 34\" first", file, 1, 12, 2);
    read_int("\"12 34\" second", file, 1, 34, 5);
    read_int("\"12 34\" at the end", file, -1, 0, 5);
    fclose(file);

    file = file_holding("\xef\xbb\xbf"
                        "7 8",
                        6);
    read_int("byte-order mark, first", file, 1, 7, 4);
    read_int("byte-order mark, second", file, 1, 8, 6);
    fclose(file);

    char text[8] = "";
    file = file_holding("\xef\xbb"
                        "5 x",
                        5);
    check_int("two bytes of a mark are data", fscanf_s(file, "%s", text, 8u), 1);
    check_text("two bytes of a mark are data", text,
               "\xef\xbb"
               "5");
    check_int("two bytes of a mark are data: position", ftell(file), 3);
    fclose(file);

    file = file_holding("12x", 3);
    read_int("\"12x\"", file, 1, 12, 2);
    check_int("\"12x\": the next fgetc", fgetc(file), 'x');
    fclose(file);
}

/* A number across the end of the first block, then one after it. */
static void read_ahead_boundary(void)
{
    char bytes[1040];
    memset(bytes, ' ', 1020);
    memcpy(bytes + 1020, "123456789 42", 12);
    FILE *file = file_holding(bytes, 1032);
    read_int("number across the block end", file, 1, 123456789, 1029);
    read_int("number after the block end", file, 1, 42, 1032);
    fclose(file);
}

/* 400 numbers, one call each: every call fills a block afresh at the position the last left. */
static void many_calls(void)
{
    char *bytes = malloc(400 * 8);
    size_t size = 0;
    for (int i = 0; i < 400; ++i) {
        size += (size_t)sprintf(bytes + size, "%d\n", i * 37);
    }
    FILE *file = file_holding(bytes, size);
    long position = 0;
    int mismatches = 0;
    for (int i = 0; i < 400; ++i) {
        int value = -1;
        position += snprintf(NULL, 0, "%d", i * 37) + (i == 0 ? 0 : 1);
        if (fscanf_s(file, "%d", &value) != 1 || value != i * 37 || ftell(file) != position) {
            ++mismatches;
        }
    }
    check_int("400 numbers, one call each: values and positions", mismatches, 0);
    fclose(file);
    free(bytes);
}

static void wide_files(void)
{
    static const wchar_t units[] = L"12 34";
    FILE *file = file_holding(units, 5 * sizeof(wchar_t));
    int value = 0;
    check_int("wide \"12 34\" first", fwscanf_s(file, L"%d", &value), 1);
    check_int("wide \"12 34\" first", value, 12);
    check_int("wide \"12 34\" first: position", ftell(file), 8);
    check_int("wide \"12 34\" second", fwscanf_s(file, L"%d", &value), 1);
    check_int("wide \"12 34\" second", value, 34);
    check_int("wide \"12 34\" second: position", ftell(file), 20);
    fclose(file);

    /* A UTF-32LE mark, U+FEFF in this platform's order: one unit at the start is dropped. */
    unsigned char bytes[4 + 3 * sizeof(wchar_t)] = {0xff, 0xfe, 0x00, 0x00};
    memcpy(bytes + 4, L"7 8", 3 * sizeof(wchar_t));
    file = file_holding(bytes, sizeof bytes);
    check_int("wide file with FF FE 00 00", fwscanf_s(file, L"%d", &value), 1);
    check_int("wide file with FF FE 00 00", value, 7);
    check_int("wide file with FF FE 00 00: position", ftell(file), 8);
    fclose(file);

    /* A two-byte mark is no unit: the bytes are data, and nothing matches. */
    unsigned char two[2 + 3 * sizeof(wchar_t)] = {0xff, 0xfe};
    memcpy(two + 2, L"7 8", 3 * sizeof(wchar_t));
    file = file_holding(two, sizeof two);
    check_int("wide file with FF FE", fwscanf_s(file, L"%d", &value), 0);
    check_int("wide file with FF FE: position", ftell(file), 0);
    fclose(file);
}

/* One-digit numbers and spaces over several fills of the stream's buffer, from an even and an odd
 * start: some calls stop on the last byte of a fill, some push back the first byte of the next. */
static void narrow_fields_across_the_buffer(void)
{
    enum { COUNT = 3000 };
    char *bytes = malloc(1 + 2 * COUNT);
    bytes[0] = 'a';
    for (int i = 0; i < COUNT; ++i) {
        bytes[1 + 2 * i] = (char)('0' + i % 10);
        bytes[2 + 2 * i] = ' ';
    }
    for (int skip = 0; skip < 2; ++skip) {
        FILE *file = file_holding(bytes + 1 - skip, 2 * COUNT + (size_t)skip);
        if (skip != 0) {
            fgetc(file);
        }
        int mismatches = 0;
        for (int i = 0; i < COUNT; ++i) {
            int value = -1;
            if (fscanf_s(file, "%d", &value) != 1 || value != i % 10 || ftell(file) != skip + 2L * i + 1) {
                ++mismatches;
            }
        }
        check_int("one-digit fields over the buffer's fills: values and positions", mismatches, 0);
        check_int("one-digit fields over the buffer's fills: the last space", fgetc(file), ' ');
        check_int("one-digit fields over the buffer's fills: then the end", fgetc(file), EOF);
        fclose(file);
    }
    free(bytes);
}

/* Two bytes read first put every unit off the stream's buffer boundaries, so that a unit pushed
 * back there has bytes from two fills of the buffer. */
static void wide_units_across_the_buffer(void)
{
    enum { COUNT = 3000 };
    wchar_t *units = malloc(COUNT * 2 * sizeof(wchar_t));
    for (int i = 0; i < COUNT; ++i) {
        units[2 * i] = (wchar_t)('0' + i % 10);
        units[2 * i + 1] = L' ';
    }
    FILE *file = tmpfile();
    fwrite("ab", 1, 2, file);
    fwrite(units, sizeof(wchar_t), COUNT * 2, file);
    rewind(file);
    fgetc(file);
    fgetc(file);
    int mismatches = 0;
    for (int i = 0; i < COUNT; ++i) {
        int value = -1;
        if (fwscanf_s(file, L"%d", &value) != 1 || value != i % 10 || ftell(file) != 2 + (8L * i + 4)) {
            ++mismatches;
        }
    }
    check_int("wide units off the buffer boundaries: values and positions", mismatches, 0);
    fclose(file);
    free(units);
}

/* The C library takes back at least 8 bytes just read with consecutive ungetc calls, at the start
 * of its buffer and just after a refill. */
static void consecutive_ungetc(void)
{
    char bytes[5000];
    for (size_t i = 0; i < sizeof bytes; ++i) {
        bytes[i] = (char)('a' + i % 26);
    }
    FILE *file = file_holding(bytes, sizeof bytes);
    static const long starts[] = {0, 4096 - 3, 1024 - 3};
    for (size_t s = 0; s < sizeof starts / sizeof starts[0]; ++s) {
        fseek(file, starts[s], SEEK_SET);
        int read[8];
        for (int i = 0; i < 8; ++i) {
            read[i] = getc(file);
        }
        int taken = 0;
        while (taken < 8 && ungetc(read[7 - taken], file) != EOF) {
            ++taken;
        }
        check_int("8 consecutive ungetc calls", taken, 8);
        check_int("8 consecutive ungetc calls: position", ftell(file), starts[s]);
        check_int("8 consecutive ungetc calls: the first byte again", getc(file), bytes[starts[s]]);
    }
    fclose(file);
}

static void pipes(void)
{
    FILE *file = pipe_holding("12 34");
    read_int("pipe \"12 34\" first", file, 1, 12, -1);
    check_int("pipe: the pushed-back space", fgetc(file), ' ');
    read_int("pipe \"12 34\" second", file, 1, 34, -1);
    read_int("pipe at the end", file, -1, 0, -1);
    fclose(file);

    /* A wide stream without a position is read with fgetwc, which decodes multibyte text. */
    wchar_t wide[8] = L"";
    int value = 0;
    file = pipe_holding("12 h\xe9");
    check_int("wide pipe", fwscanf_s(file, L"%d", &value), 1);
    check_int("wide pipe", value, 12);
    check_int("wide pipe \"h\\xe9\"", fwscanf_s(file, L"%ls", wide, 8u), 1);
    check_wide("wide pipe \"h\\xe9\"", wide, BY_LIBC(L"h", L"h\xdfe9"));
    fclose(file);

    if (use_utf8_locale()) {
        file = pipe_holding("h\xc3\xa9 5");
        check_int("wide pipe in UTF-8", fwscanf_s(file, L"%ls%d", wide, 8u, &value), 2);
        check_wide("wide pipe in UTF-8", wide, L"h\xe9");
        check_int("wide pipe in UTF-8", value, 5);
        fclose(file);
        setlocale(LC_ALL, "C");
    }
}

/* fscanf_s on stdin reads as scanf_s: character by character, the space after 12 stays waiting. */
static void standard_input(void)
{
    char path[] = "/tmp/platform_test_stdin_XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0 || write(fd, "12 34", 5) != 5 || freopen(path, "r", stdin) == NULL) {
        check_int("standard input from a file", 0, 1);
    } else {
        int value = 0;
        check_int("fscanf_s(stdin) of \"12 34\"", fscanf_s(stdin, "%d", &value), 1);
        check_int("fscanf_s(stdin) of \"12 34\"", value, 12);
        check_int("fscanf_s(stdin): the space still waiting", getchar(), ' ');
        check_int("scanf_s of the rest", scanf_s("%d", &value), 1);
        check_int("scanf_s of the rest", value, 34);
    }
    if (fd >= 0) {
        close(fd);
        unlink(path);
    }
}

void stream_rows(void)
{
    setlocale(LC_ALL, "C");
    narrow_files();
    read_ahead_boundary();
    many_calls();
    wide_files();
    narrow_fields_across_the_buffer();
    wide_units_across_the_buffer();
    consecutive_ungetc();
    pipes();
    standard_input();
}
