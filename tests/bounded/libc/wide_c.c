/* Multibyte and wide text in the C locale, where the C libraries disagree about bytes from
 * 0x80 up: glibc's C locale is ASCII and refuses them; musl's maps byte b to the wide
 * character 0xDF00 + b and back. Both have MB_CUR_MAX 1 there. */
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

#include "bounded/bounded.h"
#include "check.h"

/* What the platform itself answers: the cause of every difference below. */
static void platform_answers(void)
{
    wchar_t wc = 0;
    char bytes[8] = "";
    check_int("MB_CUR_MAX", (long long)MB_CUR_MAX, 1);
    check_int("mbtowc(\"\\xe9\")", mbtowc(&wc, "\xe9", 1), BY_LIBC(-1, 1));
    check_int("mbtowc(\"\\xe9\") wide character", (long long)wc, BY_LIBC(0, 0xDFE9));
    check_int("wctomb(0xDFE9)", wctomb(bytes, 0xDFE9), BY_LIBC(-1, 1));
    check_int("wctomb(0xE9)", wctomb(bytes, 0xE9), -1);
}

static void output(void)
{
    wchar_t wide[8] = L"??";
    char narrow[8] = "??";
    /* The wide engine converts narrow text with mbtowc. */
    check_int("swprintf_s(L\"%s\", \"a\\xe9\")", swprintf_s(wide, 8, L"%s", "a\xe9"), BY_LIBC(-1, 2));
    check_wide("swprintf_s(L\"%s\", \"a\\xe9\")", wide, BY_LIBC(L"", L"a\xdfe9"));
    check_int("swprintf_s(L\"%3.1s|\", \"\\xe9b\")",
              swprintf_s(wide, 8, L"%3.1s|",
                         "\xe9"
                         "b"),
              BY_LIBC(-1, 4));
    check_wide("swprintf_s(L\"%3.1s|\", \"\\xe9b\")", wide, BY_LIBC(L"", L"  \xdfe9|"));
    check_int("swprintf_s(L\"%s\", \"abc\")", swprintf_s(wide, 8, L"%s", "abc"), 3);
    check_wide("swprintf_s(L\"%s\", \"abc\")", wide, L"abc");
    /* The narrow engine converts wide text with wctomb. */
    check_int("sprintf_s(\"%ls\", L\"a\\xdfe9\")", sprintf_s(narrow, 8, "%ls", L"a\xdfe9"), BY_LIBC(-1, 2));
    check_text("sprintf_s(\"%ls\", L\"a\\xdfe9\")", narrow, BY_LIBC("", "a\xe9"));
    check_int("sprintf_s(\"%ls\", L\"a\\xe9\")", sprintf_s(narrow, 8, "%ls", L"a\xe9"), -1);
    check_text("sprintf_s(\"%ls\", L\"a\\xe9\")", narrow, "");
    check_int("sprintf_s(\"%lc\", 0xDFE9)", sprintf_s(narrow, 8, "%lc", (wint_t)0xDFE9), BY_LIBC(-1, 1));
    check_text("sprintf_s(\"%lc\", 0xDFE9)", narrow, BY_LIBC("", "\xe9"));
}

static void input(void)
{
    wchar_t wide[8] = L"";
    char narrow[8] = "";
    /* With MB_CUR_MAX 1 the narrow engine turns every byte from 0x80 up into '?' itself. */
    check_int("sscanf_s(\"h\\xe9\", \"%ls\")", sscanf_s("h\xe9", "%ls", wide, 8u), 1);
    check_wide("sscanf_s(\"h\\xe9\", \"%ls\")", wide, L"h?");
    /* The wide engine converts for a narrow destination with wctomb, leaving out what fails. */
    check_int("swscanf_s(L\"h\\xdfe9i\", L\"%s\")", swscanf_s(L"h\xdfe9i", L"%s", narrow, 8u), 1);
    check_text("swscanf_s(L\"h\\xdfe9i\", L\"%s\")", narrow, BY_LIBC("hi", "h\xe9i"));
    check_int("swscanf_s(L\"h\\xe9i\", L\"%s\")", swscanf_s(L"h\xe9i", L"%s", narrow, 8u), 1);
    check_text("swscanf_s(L\"h\\xe9i\", L\"%s\")", narrow, "hi");
}

void wide_c_rows(void)
{
    setlocale(LC_ALL, "C");
    platform_answers();
    output();
    input();
}
