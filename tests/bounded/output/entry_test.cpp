// The eight entry points: argument checks, outcome table and argument passing.
#include <string>

#include <gtest/gtest.h>

#include "guarded_format.h"

namespace output_test {
namespace {

// The families differ in what happens to a text that is too long: Whole fails and empties the
// destination, Counted returns -1 but keeps the first count characters if they fit with their
// zero, and Truncated keeps what fits and returns its length.
enum class Family { Whole, Counted, Truncated };

// The count matters only to Counted, so the other rows hold 0 there. The expected outcome pairs
// the return value with the text left behind.
struct OutcomeRow {
    Family family;
    size_t destSize;
    size_t count;
    const char *format;
    Outcome<char> expected;
};

// Uses the va_list forms and takes destSize apart from the buffer, so a test can claim a size the
// buffer does not have.
int Call(Family family, char *dest, size_t destSize, size_t count, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    // No test expects -100, so a family without a case below would show up as a mismatch.
    int result = -100;
    switch (family) {
    case Family::Whole:
        result = vsprintf_s(dest, destSize, format, args);
        break;
    case Family::Counted:
        result = vsnprintf_s(dest, destSize, count, format, args);
        break;
    case Family::Truncated:
        result = vsnprintf_truncated_s(dest, destSize, format, args);
        break;
    }
    va_end(args);
    return result;
}

// Reads the destination after an entry point: the text before its first zero.
Outcome<char> Entry(Family family, size_t destSize, size_t count, const char *format)
{
    GuardedDest<char> dest(destSize);
    // No arguments follow the format, so a row may hold only plain text and directives that are
    // refused or not reached.
    int result = Call(family, dest.Data(), destSize, count, format);
    EXPECT_TRUE(dest.GuardsIntact());
    // The search for the zero stops at destSize, so a destination left without one yields a text
    // of full length and a mismatch instead of a read past the end.
    return {result, std::string(dest.Data(), strnlen(dest.Data(), destSize))};
}

TEST(OutputEntry, OutcomeTable)
{
    // A bad directive empties the text unless a write was refused before it. With a count of 3,
    // "abcd%y" ends empty, as the fourth character is not yet refused, while the fifth in
    // "abcde%y" is, and "abc" stays. A count of 4 in a destination of 4 leaves no room for the
    // zero, so an overlong text is emptied as for Whole.
    const OutcomeRow rows[] = {
        {Family::Whole, 4, 0, "abc", {3, "abc"}},          {Family::Whole, 3, 0, "abc", {-1, ""}},
        {Family::Whole, 8, 0, "ab%n", {-1, ""}},           {Family::Whole, 8, 0, "abcdefghi%n", {-1, ""}},
        {Family::Counted, 10, 3, "abcdef", {-1, "abc"}},   {Family::Counted, 10, 6, "abcdef", {6, "abcdef"}},
        {Family::Counted, 4, 10, "abcdef", {-1, ""}},      {Family::Counted, 4, 4, "abcdef", {-1, ""}},
        {Family::Counted, 4, 3, "abc", {3, "abc"}},        {Family::Counted, 10, 0, "", {0, ""}},
        {Family::Counted, 10, 0, "a", {-1, ""}},           {Family::Counted, 10, 3, "ab%y", {-1, ""}},
        {Family::Counted, 10, 3, "abcd%y", {-1, ""}},      {Family::Counted, 10, 3, "abcde%y", {-1, "abc"}},
        {Family::Truncated, 4, 0, "abcdef", {3, "abc"}},   {Family::Truncated, 4, 0, "abcd", {3, "abc"}},
        {Family::Truncated, 4, 0, "abc", {3, "abc"}},      {Family::Truncated, 8, 0, "ab%y", {-1, ""}},
        {Family::Truncated, 4, 0, "abcdef%y", {3, "abc"}},
    };
    for (const OutcomeRow &row : rows) {
        EXPECT_EQ(Entry(row.family, row.destSize, row.count, row.format), row.expected)
            << "family " << static_cast<int>(row.family) << " size " << row.destSize << " count " << row.count
            << " format '" << row.format << "'";
    }
}

TEST(OutputEntry, UnusableArgumentsWriteNothingOrEmptyTheDestination)
{
    for (Family family : {Family::Whole, Family::Counted, Family::Truncated}) {
        // Zero, one above the largest accepted size, and the largest size_t. With such a size the
        // destination must stay untouched, hence the 'x'; a null format with a usable size empties
        // it instead.
        for (size_t badSize : {size_t{0}, size_t{0x80000000}, ~size_t{0}}) {
            GuardedDest<char> dest(8);
            dest.Data()[0] = 'x';
            EXPECT_EQ(Call(family, dest.Data(), badSize, 4, "abc"), -1);
            EXPECT_EQ(dest.Data()[0], 'x') << "size " << badSize;
        }
        EXPECT_EQ(Call(family, nullptr, 8, 4, "abc"), -1);
        GuardedDest<char> dest(8);
        dest.Data()[0] = 'x';
        EXPECT_EQ(Call(family, dest.Data(), 8, 4, nullptr), -1);
        EXPECT_EQ(dest.Data()[0], '\0');
        EXPECT_TRUE(dest.GuardsIntact());
    }
    // The largest count is one below the narrow size limit.
    EXPECT_EQ(Entry(Family::Counted, 8, 2147483647, "abc"), (Outcome<char>{-1, ""}));
    // A count far beyond the destination is accepted as long as the text itself fits.
    EXPECT_EQ(Entry(Family::Counted, 8, 2147483646, "abc"), (Outcome<char>{3, "abc"}));
    // The largest size is accepted: only the text and its zero are written.
    GuardedDest<char> small(8);
    EXPECT_EQ(Call(Family::Whole, small.Data(), 0x7fffffff, 0, "abc"), 3);
    EXPECT_TRUE(small.GuardsIntact());
}

int WideCall(wchar_t *dest, size_t destSize, const wchar_t *format, ...)
{
    va_list args;
    va_start(args, format);
    int result = vswprintf_s(dest, destSize, format, args);
    va_end(args);
    return result;
}

TEST(OutputEntry, WideWholeText)
{
    EXPECT_EQ(Guarded<wchar_t>(4, [](wchar_t *d) { return WideCall(d, 4, L"abc"); }), Done(L"abc"));
    GuardedDest<wchar_t> dest(8);
    // The 'x' is put back before a call that must empty the destination, so that the zero found
    // afterwards is that call's own.
    dest.Data()[0] = L'x';
    EXPECT_EQ(WideCall(dest.Data(), 3, L"abc"), -1);
    EXPECT_EQ(dest.Data()[0], L'\0');
    dest.Data()[0] = L'x';
    EXPECT_EQ(WideCall(dest.Data(), 8, L"%n"), -1);
    EXPECT_EQ(dest.Data()[0], L'\0');
    dest.Data()[0] = L'x';
    // Sizes are in characters, not bytes: at four bytes each, 536870912 makes 2^31 bytes and is
    // refused, while 536870911 stays below that and is accepted further down.
    EXPECT_EQ(WideCall(dest.Data(), 536870912, L"abc"), -1);
    EXPECT_EQ(WideCall(dest.Data(), 0, L"abc"), -1);
    EXPECT_EQ(dest.Data()[0], L'x');
    EXPECT_EQ(WideCall(dest.Data(), 8, nullptr), -1);
    EXPECT_EQ(dest.Data()[0], L'\0');
    EXPECT_EQ(WideCall(nullptr, 8, L"abc"), -1);
    EXPECT_EQ(WideCall(dest.Data(), 536870911, L"abc"), 3);
    EXPECT_TRUE(dest.GuardsIntact());
}

// Eight doubles and two ints use up the argument registers, so the rest come from the stack: a float
// directive that left its value there would hand the double's bits to the '%s' as a pointer.
#define UNSERVABLE_FLOAT_FORMAT "%.0f%.0f%.0f%.0f%.0f%.0f%.0f%.0f%d%d[%.*f][%s]"
// After the eight doubles, 9 and 10 go to the two '%d', 214748012 is the precision taken by '*',
// 1.5 is the value that cannot be formatted, and "text" belongs to the '%s'.
#define UNSERVABLE_FLOAT_ARGS 1., 2., 3., 4., 5., 6., 7., 8., 9, 10, 214748012, 1.5, "text"

TEST(OutputEntry, UnservableFloatDirectiveFailsEveryEntryPoint)
{
    char dest[256] = {'x'};
    EXPECT_EQ(snprintf_s(dest, sizeof dest, sizeof dest - 1, UNSERVABLE_FLOAT_FORMAT, UNSERVABLE_FLOAT_ARGS), -1);
    EXPECT_STREQ(dest, "");
    dest[0] = 'x';
    // The first eight directives give "12345678", so the count of 4 is exceeded before the failing
    // directive and "1234" stays. With the count of 255 above, nothing was cut yet and the failure
    // empties the text.
    EXPECT_EQ(snprintf_s(dest, sizeof dest, 4, UNSERVABLE_FLOAT_FORMAT, UNSERVABLE_FLOAT_ARGS), -1);
    EXPECT_STREQ(dest, "1234");
    dest[0] = 'x';
    EXPECT_EQ(sprintf_s(dest, sizeof dest, UNSERVABLE_FLOAT_FORMAT, UNSERVABLE_FLOAT_ARGS), -1);
    EXPECT_STREQ(dest, "");
    dest[0] = 'x';
    EXPECT_EQ(snprintf_truncated_s(dest, sizeof dest, UNSERVABLE_FLOAT_FORMAT, UNSERVABLE_FLOAT_ARGS), -1);
    EXPECT_STREQ(dest, "");
    dest[0] = 'x';
    EXPECT_EQ(Call(Family::Truncated, dest, sizeof dest, 0, UNSERVABLE_FLOAT_FORMAT, UNSERVABLE_FLOAT_ARGS), -1);
    EXPECT_STREQ(dest, "");
    wchar_t wide[256] = {L'x'};
    // The empty wide literal in front turns the whole concatenated format into a wide one, so both
    // engines share the macro.
    EXPECT_EQ(swprintf_s(wide, 256, L"" UNSERVABLE_FLOAT_FORMAT, UNSERVABLE_FLOAT_ARGS), -1);
    EXPECT_STREQ(wide, L"");
}

TEST(OutputEntry, VariadicFormsPassTheirArguments)
{
    char dest[32];
    EXPECT_EQ(sprintf_s(dest, sizeof dest, "%d-%s", 5, "x"), 3);
    EXPECT_STREQ(dest, "5-x");
    // Being cut by the count returns -1 although "1234" is kept; the truncated form below returns
    // 5 for its cut "key=1".
    EXPECT_EQ(snprintf_s(dest, sizeof dest, 4, "%d-%s", 12345, "x"), -1);
    EXPECT_STREQ(dest, "1234");
    EXPECT_EQ(snprintf_s(dest, sizeof dest, 31, "%02d:%02d", 7, 5), 5);
    EXPECT_STREQ(dest, "07:05");
    EXPECT_EQ(snprintf_truncated_s(dest, 6, "%s=%d", "key", 1234), 5);
    EXPECT_STREQ(dest, "key=1");
    wchar_t wide[16];
    EXPECT_EQ(swprintf_s(wide, 16, L"%ls=%d", L"k", 7), 3);
    EXPECT_STREQ(wide, L"k=7");
}

} // namespace
} // namespace output_test
