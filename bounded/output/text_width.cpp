#include "text_width.h"

#include <climits>
#include <cstdlib>

namespace bounded::output {

bool TextWidth<char>::WriteWide(OutputSink<char> &sink, const wchar_t *text, int len)
{
    std::mbstate_t state{};
    char bytes[MB_LEN_MAX];
    for (int i = 0; i < len && !sink.Refused(); ++i) {
        size_t n = std::wcrtomb(bytes, text[i], &state);
        if (n == static_cast<size_t>(-1) || n == 0) {
            return false;
        }
        sink.Copy(bytes, n);
    }
    return true;
}

bool TextWidth<wchar_t>::WriteNarrow(OutputSink<wchar_t> &sink, const char *text, int len)
{
    std::mbstate_t state{};
    size_t maxBytes = MB_CUR_MAX;
    // Never look past the text: a precision may end it inside a character.
    for (size_t left = static_cast<size_t>(len > 0 ? len : 0); left > 0 && !sink.Refused();) {
        wchar_t wide;
        size_t n = std::mbrtowc(&wide, text, left < maxBytes ? left : maxBytes, &state);
        // The error results (size_t)-1 and (size_t)-2 are larger than left can be, so one
        // comparison catches both invalid and cut-off sequences; 0 means a zero character was
        // decoded.
        if (n == 0 || n > left) {
            return false;
        }
        sink.Put(wide);
        text += n;
        left -= n;
    }
    return true;
}

} // namespace bounded::output
