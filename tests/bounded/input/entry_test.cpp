// Argument checks of the entry points and the clearing of the first destination when the
// input string is unusable.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "bounded/bounded.h"
#include "guarded.h"

namespace {

TEST(EntryChecks, NullArgumentsAnswerMinusOne)
{
    // A nonzero start value lets the last check show that none of the refused calls stored
    // anything.
    int x = 3;
    EXPECT_EQ(sscanf_s(nullptr, "%d", &x), -1);
    EXPECT_EQ(sscanf_s("1", nullptr), -1);
    EXPECT_EQ(swscanf_s(nullptr, L"%d", &x), -1);
    EXPECT_EQ(swscanf_s(L"1", nullptr), -1);
    EXPECT_EQ(fscanf_s(nullptr, "%d", &x), -1);
    EXPECT_EQ(fwscanf_s(nullptr, L"%d", &x), -1);
    EXPECT_EQ(fscanf_s(stdin, nullptr), -1);
    EXPECT_EQ(scanf_s(nullptr), -1);
    EXPECT_EQ(wscanf_s(nullptr), -1);
    EXPECT_EQ(x, 3);
}

// The v forms take the caller's argument list and leave it to the caller.
int CallVsscanf(const char *input, const char *format, ...)
{
    // After the callee has walked the list its position is indeterminate, so nothing reads args
    // again before va_end, which must run in the function that called va_start.
    va_list args;
    va_start(args, format);
    const int result = vsscanf_s(input, format, args);
    va_end(args);
    return result;
}

int CallVswscanf(const wchar_t *input, const wchar_t *format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = vswscanf_s(input, format, args);
    va_end(args);
    return result;
}

int CallVfscanf(FILE *stream, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = vfscanf_s(stream, format, args);
    va_end(args);
    return result;
}

TEST(EntryChecks, ArgumentListForms)
{
    int a = 0;
    char word[4] = {};
    // The size follows its text pointer as an unsigned argument; "ab" and its terminator take 3 of
    // the 4 elements.
    EXPECT_EQ(CallVsscanf("5 ab", "%d %s", &a, word, 4u), 2);
    EXPECT_EQ(a, 5);
    EXPECT_STREQ(word, "ab");
    EXPECT_EQ(CallVswscanf(L"6", L"%d", &a), 1);
    EXPECT_EQ(a, 6);
    FILE *f = tmpfile();
    ASSERT_NE(f, nullptr);
    fputs("7", f);
    // A stream needs repositioning between writing and reading; without it the scan would not
    // start at the 7.
    rewind(f);
    EXPECT_EQ(CallVfscanf(f, "%d", &a), 1);
    EXPECT_EQ(a, 7);
    fclose(f);
}

TEST(EmptyInput, ClearsTheStringDestinationOfTheFirstDirective)
{
    Guarded<char, 4> buf;
    // The call fails with -1, yet element 0 becomes a terminator so the caller never reads stale
    // text; the elements after it keep their fill.
    EXPECT_EQ(sscanf_s("", "%s", buf.get(), 4u), -1);
    EXPECT_EQ(buf[0], 0);
    EXPECT_TRUE(buf.Untouched(1));

    Guarded<char, 4> set;
    // The literal x and the space are passed over to find the first directive. A ] right after the
    // opening bracket is a member, so the set is "]a" and ends at the second ].
    EXPECT_EQ(sscanf_s("", "x %5[]a]", set.get(), 4u), -1);
    EXPECT_EQ(set[0], 0);

    Guarded<char, 4> chars;
    EXPECT_EQ(sscanf_s("", "%c", chars.get(), 1u), -1);
    EXPECT_EQ(chars[0], 0);
    EXPECT_TRUE(buf.GuardsIntact() && set.GuardsIntact() && chars.GuardsIntact());
}

TEST(EmptyInput, LeavesOtherDirectivesAlone)
{
    int x = 9;
    Guarded<char, 4> buf;
    // Only the first directive counts: %d comes first, so the buffer of the %s behind it is not
    // cleared.
    EXPECT_EQ(sscanf_s("", "%d%s", &x, buf.get(), 4u), -1);
    EXPECT_EQ(sscanf_s("", "%*s"), -1);
    // The set has no closing bracket, so it names no usable destination.
    EXPECT_EQ(sscanf_s("", "%[abc", buf.get(), 4u), -1);
    // A size of 0 leaves no room even for the terminator.
    EXPECT_EQ(sscanf_s("", "%s", buf.get(), 0u), -1);
    // %% is a literal percent sign and the s after it plain text, so the buffer passed belongs to
    // no directive.
    EXPECT_EQ(sscanf_s("", "%%s", buf.get(), 4u), -1);
    EXPECT_EQ(sscanf_s("", "no directive"), -1);
    EXPECT_EQ(sscanf_s("", "%s", static_cast<char *>(nullptr), 4u), -1);
    EXPECT_EQ(x, 9);
    EXPECT_TRUE(buf.AllUntouched());
}

TEST(EmptyInput, WideDestinationsGetAWideZero)
{
    Guarded<wchar_t, 4> wbuf;
    EXPECT_EQ(swscanf_s(L"", L"%ls", wbuf.get(), 4u), -1);
    EXPECT_EQ(wbuf[0], 0);
    EXPECT_TRUE(wbuf.Untouched(1));

    Guarded<char, 4> buf;
    // %s stays narrow in the wide function too; a wide zero here would spill past element 0 and
    // fail the Untouched check.
    EXPECT_EQ(swscanf_s(L"", L"%s", buf.get(), 4u), -1);
    EXPECT_EQ(buf[0], 0);
    EXPECT_TRUE(buf.Untouched(1));

    Guarded<wchar_t, 4> capital;
    EXPECT_EQ(sscanf_s("", "%S", capital.get(), 4u), -1);
    EXPECT_EQ(capital[0], 0);
    EXPECT_TRUE(wbuf.GuardsIntact() && buf.GuardsIntact() && capital.GuardsIntact());
}

// The exported clearing functions as a caller sees them, also for a too-long (non-empty) input.
void ClearNarrow(const char *input, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    SecClearDestBuf(input, format, args);
    va_end(args);
}

void ClearWide(const wchar_t *input, const wchar_t *format, ...)
{
    va_list args;
    va_start(args, format);
    SecClearDestBufW(input, format, args);
    va_end(args);
}

// Unlike empty input, which also clears %c and set destinations, non-empty input clears those of
// %s and %S alone.
TEST(ClearDestBuf, NonEmptyInputClearsOnlyStrings)
{
    Guarded<char, 4> s;
    ClearNarrow("long", "%s", s.get(), 4u);
    EXPECT_EQ(s[0], 0);
    Guarded<char, 4> c;
    ClearNarrow("long", "%c", c.get(), 4u);
    EXPECT_TRUE(c.AllUntouched());
    Guarded<char, 4> set;
    ClearNarrow("long", "%[a]", set.get(), 4u);
    EXPECT_TRUE(set.AllUntouched());
    Guarded<wchar_t, 4> w;
    ClearWide(L"long", L"%S", w.get(), 4u);
    EXPECT_EQ(w[0], 0);
    EXPECT_TRUE(w.Untouched(1));
    Guarded<wchar_t, 4> suppressed;
    // A suppressed directive takes no argument, so the pointer passed here must stay unused even
    // though the input is empty.
    ClearWide(L"", L"%*ls", suppressed.get(), 4u);
    EXPECT_TRUE(suppressed.AllUntouched());
}

// A null input is not treated as an empty one: "" with the same %s would have cleared element 0.
TEST(ClearDestBuf, NullInputOrFormatTouchesNothing)
{
    Guarded<char, 4> s;
    ClearNarrow(nullptr, "%s", s.get(), 4u);
    ClearNarrow("", nullptr, s.get(), 4u);
    EXPECT_TRUE(s.AllUntouched());
    Guarded<wchar_t, 4> w;
    ClearWide(nullptr, L"%ls", w.get(), 4u);
    ClearWide(L"", nullptr, w.get(), 4u);
    EXPECT_TRUE(w.AllUntouched());
}

} // namespace
