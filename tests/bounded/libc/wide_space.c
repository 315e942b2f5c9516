/* The wide engine skips white space before a conversion, and treats white space in the
 * format, by the platform's iswspace. The end of a %s field is only space and 0x09..0x0D
 * everywhere. The columns give each library's iswspace: glibc's depends on the locale,
 * musl's does not. */
#include <locale.h>
#include <stdio.h>
#include <wchar.h>
#include <wctype.h>

#include "bounded/bounded.h"
#include "check.h"

static const struct {
    wchar_t ch;
    signed char glibc_c;
    signed char glibc_utf8;
    signed char musl;
} space_rows[] = {
    {0x09, 1, 1, 1},   {0x0d, 1, 1, 1},   {0x20, 1, 1, 1},   {0x85, 0, 0, 1},   {0xa0, 0, 0, 0},
    {0x1680, 0, 1, 0}, {0x180e, 0, 0, 0}, {0x2000, 0, 1, 1}, {0x2006, 0, 1, 1}, {0x2007, 0, 0, 0},
    {0x2008, 0, 1, 1}, {0x200a, 0, 1, 1}, {0x200b, 0, 0, 0}, {0x2028, 0, 1, 1}, {0x2029, 0, 1, 1},
    {0x202f, 0, 0, 0}, {0x205f, 0, 1, 1}, {0x3000, 0, 1, 1}, {0xfeff, 0, 0, 0},
};

/* Input <ch>5 read with %d: 1 when ch was skipped as white space, 0 when it stopped the call. */
static void skipping(int utf8)
{
    for (size_t i = 0; i < sizeof space_rows / sizeof space_rows[0]; ++i) {
        wchar_t input[3] = {space_rows[i].ch, L'5', 0};
        int value = 0;
        int want = BY_LIBC(utf8 ? space_rows[i].glibc_utf8 : space_rows[i].glibc_c, space_rows[i].musl);
        char row[64];
        snprintf(row, sizeof row, "%s: U+%04lX before %%d", utf8 ? "UTF-8" : "C", (unsigned long)space_rows[i].ch);
        check_int(row, iswspace((wint_t)space_rows[i].ch) != 0, want);
        check_int(row, swscanf_s(input, L"%d", &value), want);
    }
}

static void format_and_field_end(int utf8)
{
    int first = 0;
    int second = 0;
    wchar_t text[8] = L"";
    /* U+3000 in the format is a white-space directive where iswspace says so, else a literal. */
    int want = utf8 ? 2 : BY_LIBC(1, 2);
    check_int("format L\"%d\\x3000%d\" on \"5 6\"", swscanf_s(L"5 6", L"%d\x3000%d", &first, &second), want);
    check_int("U+2003 ends no %ls field",
              swscanf_s(L"ab\x2003"
                        L"cd e",
                        L"%ls", text, 8u),
              1);
    check_wide("U+2003 ends no %ls field", text,
               L"ab\x2003"
               L"cd");
}

void wide_space_rows(void)
{
    setlocale(LC_ALL, "C");
    skipping(0);
    format_and_field_end(0);
    if (use_utf8_locale()) {
        skipping(1);
        format_and_field_end(1);
        setlocale(LC_ALL, "C");
    }
}
