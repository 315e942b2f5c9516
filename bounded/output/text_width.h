// What differs between the narrow and the wide engine: which text a character or string directive
// takes, and how text of the other width reaches the destination.
#ifndef BOUNDED_OUTPUT_TEXT_WIDTH_H
#define BOUNDED_OUTPUT_TEXT_WIDTH_H

#include <cwchar>

#include "format_directive.h"
#include "output_sink.h"

namespace bounded::output {

template <typename CharT> struct TextWidth;

template <> struct TextWidth<char> {
    // %C and %S without a size letter take wide text.
    static void DefaultUpperCase(unsigned &flags)
    {
        if ((flags & (FMT_LONG | FMT_SHORT | FMT_WIDE)) == 0) {
            flags |= FMT_WIDE;
        }
    }
    static bool CharacterIsWide(unsigned flags) { return (flags & (FMT_WIDE | FMT_LONG)) != 0; }
    static bool StringIsWide(unsigned flags) { return (flags & (FMT_WIDE | FMT_LONG)) != 0; }

    static bool WriteNarrow(OutputSink<char> &sink, const char *text, int len)
    {
        sink.Copy(text, static_cast<size_t>(len));
        return true;
    }
    // Each wide character becomes its multibyte form; one that has none fails the directive.
    static bool WriteWide(OutputSink<char> &sink, const wchar_t *text, int len);
};

template <> struct TextWidth<wchar_t> {
    // %C and %S without a size letter take narrow text.
    static void DefaultUpperCase(unsigned &flags)
    {
        if ((flags & (FMT_LONG | FMT_SHORT | FMT_WIDE)) == 0) {
            flags |= FMT_SHORT;
        }
    }
    static bool CharacterIsWide(unsigned flags) { return (flags & FMT_SHORT) == 0; }
    // Strings are narrow unless 'l' says otherwise; 'w' does not.
    static bool StringIsWide(unsigned flags) { return (flags & FMT_LONG) != 0; }

    // Multibyte text is decoded character by character; a sequence that does not decode, or a
    // zero byte, fails the directive.
    static bool WriteNarrow(OutputSink<wchar_t> &sink, const char *text, int len);
    static bool WriteWide(OutputSink<wchar_t> &sink, const wchar_t *text, int len)
    {
        sink.Copy(text, static_cast<size_t>(len));
        return true;
    }
};

} // namespace bounded::output

#endif
