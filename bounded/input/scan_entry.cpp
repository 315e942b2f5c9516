// Exported formatted-input entry points: argument checks, the input source, the engine.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "common/args_copy.h"
#include "scan_engine.h"
#include "scan_state.h"
#include "scan_traits.h"

namespace bounded::scan {
namespace {

// Callers see every negative engine result as -1.
int PublicResult(int result)
{
    return result < 0 ? -1 : result;
}

// True when a ']' closes the set at '[' (a ']' right after "[" or "[^" is a member).
template <typename Char> bool ScanSetClosed(const Char *open)
{
    // For "[^]a]" the '^' and the first ']' are stepped over, 'a' is passed and the last ']' gives
    // true. For "[]" the only ']' counts as a member, so the search meets the terminator and gives
    // false.
    const Char *p = open + 1;
    if (*p == '^') {
        ++p;
    }
    if (*p == ']') {
        ++p;
    }
    while (*p != 0 && *p != ']') {
        ++p;
    }
    return *p == ']';
}

// Gives the string destination of the format's first directive an empty text, as the engine
// does for a field that cannot be filled.
template <typename Char> void ClearFirstDestination(const Char *input, const Char *format, va_list *args)
{
    // Only the first '%' is ever examined: whatever follows it either gets cleared or ends the
    // function, and later directives keep their destinations as they were.
    const Char *p = format;
    while (*p != 0 && *p != '%') {
        ++p;
    }
    if (*p == 0) {
        return;
    }
    SecDirectiveState state{};
    SecResetDirective(&state);
    // Moves p past the '%' and its modifiers, so that *p below is the conversion character.
    if (SecDecodeScanFlag(&p, &state) != 0) {
        return;
    }
    const uint32_t code = SecScanTraits<Char>::Code(*p);
    SecDecideCharKind(&state, code);
    // A suppressed directive has no argument, so this return must come before va_arg takes one.
    if (state.suppress != 0) {
        return;
    }
    const bool isString = code == 's' || code == 'S';
    // Numeric conversions leave here too: they pass a pointer without a size, and the pair read
    // below would not match their arguments.
    if (!isString && code != 'c' && code != 'C' && (code != '[' || !ScanSetClosed(p))) {
        return;
    }
    // A non-empty input was too long: only string directives are cleared then.
    if (*input != 0 && !isString) {
        return;
    }
    // The pointer comes first and its size second, as an unsigned, so the two reads must keep this
    // order and these types.
    void *dest = va_arg(*args, void *);
    const unsigned size = va_arg(*args, unsigned);
    // One zero element is enough to make the text empty, and a size of 0 has no room even for
    // that. The kind decided above sets how wide the element is.
    if (size != 0 && dest != nullptr) {
        SecClearElement(dest, state.charKind);
    }
}

// Shared by the scanf_s family and by stream calls that were handed stdin.
template <typename Char> int ScanStdin(const Char *format, va_list *args)
{
    if (format == nullptr || stdin == nullptr) {
        return -1;
    }
    SecInputSource source{};
    source.sourceFlags = SEC_SRC_DIRECT;
    source.file = stdin;
    return PublicResult(SecScan(&source, format, args));
}

// The null test comes first, so a null stream can never compare equal to a null stdin. Passing
// stdin on makes fscanf_s(stdin, ...) read through the same direct source as scanf_s.
template <typename Char> int ScanStream(FILE *stream, const Char *format, va_list *args)
{
    if (stream == nullptr || format == nullptr) {
        return -1;
    }
    if (stream == stdin) {
        return ScanStdin(format, args);
    }
    SecInputSource source{};
    source.sourceFlags = SEC_SRC_FILE;
    source.file = stream;
    return PublicResult(SecScan(&source, format, args));
}

// Reads from the caller's string without copying it, so input must stay unchanged during the scan.
// Length counts characters while remaining counts bytes: five characters of four bytes each give
// 20, the terminator left out.
template <typename Char> int ScanString(const Char *input, const Char *format, va_list *args)
{
    if (input == nullptr || format == nullptr) {
        return -1;
    }
    const size_t length = TextTraits<Char>::Length(input);
    if (!IsUsableSize<Char>(length)) {
        // This takes arguments from *args, so the engine must not run on the same list afterwards.
        ClearFirstDestination(input, format, args);
        return -1;
    }
    SecInputSource source{};
    source.sourceFlags = SEC_SRC_STRING;
    source.cursor = reinterpret_cast<const unsigned char *>(input);
    source.remaining = length * TextTraits<Char>::kUnitSize;
    return PublicResult(SecScan(&source, format, args));
}

} // namespace
} // namespace bounded::scan

using bounded::ArgsCopy;
using bounded::scan::ClearFirstDestination;
using bounded::scan::ScanStdin;
using bounded::scan::ScanStream;
using bounded::scan::ScanString;

extern "C" {

// The temporary lives until the whole return expression is evaluated, so its list stays valid
// during the scan. Taking &args here would not do: where va_list is an array type, the parameter
// is really a pointer.
int vscanf_s(const char *format, va_list args)
{
    return ScanStdin(format, ArgsCopy(args).List());
}

int vwscanf_s(const wchar_t *format, va_list args)
{
    return ScanStdin(format, ArgsCopy(args).List());
}

int vfscanf_s(FILE *stream, const char *format, va_list args)
{
    return ScanStream(stream, format, ArgsCopy(args).List());
}

int vfwscanf_s(FILE *stream, const wchar_t *format, va_list args)
{
    return ScanStream(stream, format, ArgsCopy(args).List());
}

int vsscanf_s(const char *input, const char *format, va_list args)
{
    return ScanString(input, format, ArgsCopy(args).List());
}

int vswscanf_s(const wchar_t *input, const wchar_t *format, va_list args)
{
    return ScanString(input, format, ArgsCopy(args).List());
}

// Here args is a local va_list, so its address has the type the helpers expect. The result is held
// in a variable because va_end has to run before the return.
int scanf_s(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = ScanStdin(format, &args);
    va_end(args);
    return result;
}

int wscanf_s(const wchar_t *format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = ScanStdin(format, &args);
    va_end(args);
    return result;
}

int fscanf_s(FILE *stream, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = ScanStream(stream, format, &args);
    va_end(args);
    return result;
}

int fwscanf_s(FILE *stream, const wchar_t *format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = ScanStream(stream, format, &args);
    va_end(args);
    return result;
}

int sscanf_s(const char *input, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = ScanString(input, format, &args);
    va_end(args);
    return result;
}

int swscanf_s(const wchar_t *input, const wchar_t *format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = ScanString(input, format, &args);
    va_end(args);
    return result;
}

// The input is not measured here: any non-empty text is treated as one that was too long, so only
// %s and %S are cleared, while an empty one also clears %c, %C and a closed set.
void SecClearDestBuf(const char *input, const char *format, va_list args)
{
    if (input == nullptr || format == nullptr) {
        return;
    }
    ClearFirstDestination(input, format, ArgsCopy(args).List());
}

void SecClearDestBufW(const wchar_t *input, const wchar_t *format, va_list args)
{
    if (input == nullptr || format == nullptr) {
        return;
    }
    ClearFirstDestination(input, format, ArgsCopy(args).List());
}

// With a destSize of 8, fgets stores at most 7 characters and a terminator; the rest of a longer
// line stays in stdin for the next read.
char *gets_s(char *dest, size_t destSize)
{
    if (dest == nullptr || !bounded::IsUsableSize<char>(destSize) || stdin == nullptr) {
        return nullptr;
    }
    if (fgets(dest, static_cast<int>(destSize), stdin) == nullptr) {
        return nullptr;
    }
    // Line ends are removed from the end backwards, the first character included.
    for (size_t i = strlen(dest); i > 0 && (dest[i - 1] == '\n' || dest[i - 1] == '\r'); --i) {
        // "ab\r\n" has length 4: positions 3 and 2 are zeroed and "ab" remains. A blank line ends
        // up as an empty text and still returns dest, which tells it apart from end of input.
        dest[i - 1] = 0;
    }
    return dest;
}

} // extern "C"
