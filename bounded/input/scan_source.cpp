#include "scan_source.h"

#include <cwchar>
#if BOUNDED_HAVE_FREADPTR
#include <stdio_ext.h>
#endif

namespace bounded::scan {
namespace {

// Stream calls of the direct kind.
int DirectGet(char, FILE *file)
{
    return fgetc(file);
}

int DirectGet(wchar_t, FILE *file)
{
    return static_cast<int>(fgetwc(file));
}

void DirectUnget(char, int ch, FILE *file)
{
    ungetc(ch, file);
}

void DirectUnget(wchar_t, int ch, FILE *file)
{
    ungetwc(static_cast<wint_t>(ch), file);
}

} // namespace

#if BOUNDED_HAVE_FREADPTR
namespace {

// The unread rest of the stream's buffer becomes the window; none when the buffer is empty.
void OpenWindow(SecStreamSource *source)
{
    size_t size = 0;
    const char *window = __freadptr(source->file, &size);
    source->windowStart = reinterpret_cast<const unsigned char *>(window);
    source->cursor = source->windowStart;
    source->remaining = window == nullptr ? 0 : size;
}

} // namespace

void SecConsumeWindow(SecStreamSource *source)
{
    if (source->cursor != source->windowStart) {
        __freadptrinc(source->file, static_cast<size_t>(source->cursor - source->windowStart));
    }
}
#endif

int SecFirstStreamChar(SecStreamSource *source)
{
    source->pending = SecStreamSource::kNone;
    FILE *file = source->file;
#if BOUNDED_HAVE_FREADPTR
    OpenWindow(source);
    if (source->remaining != 0 && *source->cursor != 0xEF) {
        --source->remaining;
        return *source->cursor++;
    }
    // A possible mark is read from the stream itself; the window opens again at the next read.
    source->windowStart = nullptr;
    source->cursor = nullptr;
    source->remaining = 0;
#endif
    const int first = getc_unlocked(file);
    // Only a first byte that could begin the mark needs the position.
    if (first != 0xEF || ftell(file) != 1) {
        return first;
    }
    if (getc_unlocked(file) == 0xBB && getc_unlocked(file) == 0xBF) {
        return getc_unlocked(file);
    }
    // Not a mark: the bytes after the first are data. The one waiting place belongs to the
    // engine, so the stream goes back to just after the first byte.
    fseek(file, 1, SEEK_SET);
    return first;
}

#if BOUNDED_HAVE_FREADPTR
int SecRefillStreamWindow(SecStreamSource *source)
{
    SecConsumeWindow(source);
    // The stream refills its buffer for this read; the window is what follows the character.
    const int ch = getc_unlocked(source->file);
    OpenWindow(source);
    return ch;
}
#endif

template <typename Char> int SecGetStreamChar(SecInputSource *source)
{
    const uint32_t flags = source->sourceFlags;
    if constexpr (!TextTraits<Char>::kWide) {
        if ((flags & SEC_SRC_STREAM) != 0) {
            return SecTakeStreamChar(SecAsStream(source));
        }
    } else {
        if ((flags & SEC_SRC_STREAM) != 0) {
            return SecTakeStreamChar(SecAsWideStream(source));
        }
    }
    if ((flags & SEC_SRC_DIRECT) != 0) {
        return DirectGet(Char{}, source->file);
    }
    return -1;
}

template <typename Char> void SecUngetStreamChar(SecInputSource *source, int ch)
{
    DirectUnget(Char{}, ch, source->file);
}

int SecEndWideUnits(SecWideStreamSource *source, const unsigned char *bytes, size_t count)
{
    memcpy(source->back, bytes, count);
    source->backCount = count;
    source->state = SecWideStreamSource::kEnded;
    return -1;
}

int SecTakeWideStreamUnitSlow(SecWideStreamSource *source)
{
    switch (source->state) {
    case SecWideStreamSource::kPending:
        source->state = SecWideStreamSource::kReading;
        source->backCount = 0;
        return SecLoadUnit<wchar_t>(source->back);
    case SecWideStreamSource::kAtStart: {
        // One unit U+FEFF, a byte-order mark in the platform's order, is dropped.
        source->state = SecWideStreamSource::kReading;
        const int first = SecReadWideUnit(source);
        return first == 0xFEFF ? SecReadWideUnit(source) : first;
    }
    case SecWideStreamSource::kEnded:
        return -1;
    case SecWideStreamSource::kReading:
        break;
    }
    return SecReadWideUnit(source);
}

void SecEndWideStream(SecWideStreamSource *source)
{
    // The last byte read goes back first; where the stream takes no more, a seek steps back over the rest.
    for (size_t i = source->backCount; i > 0; --i) {
        if (ungetc(source->back[i - 1], source->file) == EOF) {
            fseek(source->file, -static_cast<long>(i), SEEK_CUR);
            break;
        }
    }
}

template int SecGetStreamChar<char>(SecInputSource *);
template int SecGetStreamChar<wchar_t>(SecInputSource *);
template void SecUngetStreamChar<char>(SecInputSource *, int);
template void SecUngetStreamChar<wchar_t>(SecInputSource *, int);

} // namespace bounded::scan
