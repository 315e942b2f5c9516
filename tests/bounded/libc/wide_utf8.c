/* Multibyte and wide text in the C library's UTF-8 locale. glibc allows sequences of up to six
 * bytes (MB_CUR_MAX 6), musl up to four; the narrow engine reads continuation bytes while the
 * C library calls the sequence incomplete, and gives up on it with '?' at a byte that cannot
 * continue it, which it reads again. */
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

#include "bounded/bounded.h"
#include "check.h"

static void output(void)
{
    wchar_t wide[8] = L"";
    char narrow[16] = "";
    check_int("MB_CUR_MAX", (long long)MB_CUR_MAX, BY_LIBC(6, 4));
    check_int("swprintf_s(L\"%s\", \"a\\xc3\\xa9\")", swprintf_s(wide, 8, L"%s", "a\xc3\xa9"), 2);
    check_wide("swprintf_s(L\"%s\", \"a\\xc3\\xa9\")", wide, L"a\xe9");
    check_int("swprintf_s(L\"%s\", \"a\\xe9\")", swprintf_s(wide, 8, L"%s", "a\xe9"), -1);
    check_wide("swprintf_s(L\"%s\", \"a\\xe9\")", wide, L"");
    check_int("sprintf_s(\"%ls\", L\"a\\xe9\")", sprintf_s(narrow, 16, "%ls", L"a\xe9"), 3);
    check_text("sprintf_s(\"%ls\", L\"a\\xe9\")", narrow, "a\xc3\xa9");
    check_int("sprintf_s(\"%ls\", L\"\\x1f600\")", sprintf_s(narrow, 16, "%ls", L"\x1f600"), 4);
    check_text("sprintf_s(\"%ls\", L\"\\x1f600\")", narrow, "\xf0\x9f\x98\x80");
    check_int("sprintf_s(\"%ls\", L\"\\xd800\")", sprintf_s(narrow, 16, "%ls", L"\xd800"), -1);
    check_int("sprintf_s(\"%ls\", L\"\\x110000\")", sprintf_s(narrow, 16, "%ls", L"\x110000"), BY_LIBC(4, -1));
    check_text("sprintf_s(\"%ls\", L\"\\x110000\")", narrow, BY_LIBC("\xf4\x90\x80\x80", ""));
    check_int("sprintf_s(\"%5lc|\", 0xe9)", sprintf_s(narrow, 16, "%5lc|", (wint_t)0xe9), 7);
    check_text("sprintf_s(\"%5lc|\", 0xe9)", narrow, "    \xc3\xa9|");
}

static void input(void)
{
    wchar_t wide[16] = L"";
    char narrow[16] = "";
    check_int("sscanf_s(\"h\\xc3\\xa9\", \"%ls\")", sscanf_s("h\xc3\xa9", "%ls", wide, 16u), 1);
    check_wide("sscanf_s(\"h\\xc3\\xa9\", \"%ls\")", wide, L"h\xe9");
    check_int("sscanf_s(\"\\xf0\\x9f\\x98\\x80\", \"%ls\")", sscanf_s("\xf0\x9f\x98\x80", "%ls", wide, 16u), 1);
    check_wide("sscanf_s(\"\\xf0\\x9f\\x98\\x80\", \"%ls\")", wide, L"\x1f600");
    /* A lead byte without its continuation: the byte after it is read again, in both libraries. */
    check_int("sscanf_s(\"h\\xe9abcdefg\", \"%ls\")",
              sscanf_s("h\xe9"
                       "abcdefg",
                       "%ls", wide, 16u),
              1);
    check_wide("sscanf_s(\"h\\xe9abcdefg\", \"%ls\")", wide, L"h?abcdefg");
    check_int("swscanf_s(L\"h\\xe9\", L\"%s\")", swscanf_s(L"h\xe9", L"%s", narrow, 16u), 1);
    check_text("swscanf_s(L\"h\\xe9\", L\"%s\")", narrow, "h\xc3\xa9");
    check_int("swscanf_s(L\"\\x1f600\", L\"%s\") 4 bytes in 4", swscanf_s(L"\x1f600", L"%s", narrow, 4u), 0);
    check_text("swscanf_s(L\"\\x1f600\", L\"%s\") 4 bytes in 4", narrow, "");
}

void wide_utf8_rows(void)
{
    if (use_utf8_locale()) {
        output();
        input();
    }
    setlocale(LC_ALL, "C");
}
