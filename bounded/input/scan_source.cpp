#include "scan_source.h"

#include <cstdlib>
#include <cwchar>

namespace bounded::scan {
namespace {

/* Stream calls of the direct kind. */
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

/* The wide file's read-ahead block: up to 2 bytes kept from the start of the file, a piece of
 * data, fewer than 4 bytes kept from the previous piece, and a terminating 0. */
constexpr size_t kWideBlockSize = 2 + SEC_READ_AHEAD + 4;
constexpr size_t kWideMarkSize = 2;

bool IsWideMark(const unsigned char *p, size_t n)
{
    return n == kWideMarkSize && ((p[0] == 0xFE && p[1] == 0xFF) || (p[0] == 0xFF && p[1] == 0xFE));
}

int HandOutUnit(SecInputSource *source)
{
    const int ch = SecLoadUnit<wchar_t>(source->cursor);
    if (SecIsEndUnit<wchar_t>(ch)) {
        return -1;
    }
    source->cursor += TextTraits<wchar_t>::kUnitSize;
    source->remaining -= TextTraits<wchar_t>::kUnitSize;
    source->consumed += TextTraits<wchar_t>::kUnitSize;
    return ch;
}

/* At the start of a file, reads the bytes that may be a byte-order mark; returns how many stay as data. */
size_t ReadMarkProbe(SecInputSource *source)
{
    if (source->startPos != 0) {
        return 0;
    }
    const size_t got = fread(source->blockStart, 1, kWideMarkSize, source->file);
    if (IsWideMark(source->blockStart, got)) {
        source->startPos = static_cast<long>(got);
        return 0;
    }
    return got;
}

/* Refills the block; false when the source had to fall back to direct reading or has no block. */
bool FillBlock(SecInputSource *source)
{
    size_t kept;
    if (source->blockStart == nullptr) {
        source->startPos = ftell(source->file);
        if (source->startPos == -1) {
            source->sourceFlags = SEC_SRC_DIRECT;
            return false;
        }
        source->blockStart = static_cast<unsigned char *>(malloc(kWideBlockSize));
        if (source->blockStart == nullptr) {
            return false;
        }
        kept = ReadMarkProbe(source);
    } else {
        /* Less than one unit is left; it joins the next piece. */
        kept = source->remaining;
        memmove(source->blockStart, source->cursor, kept);
    }
    source->remaining = kept + fread(source->blockStart + kept, 1, SEC_READ_AHEAD, source->file);
    source->cursor = source->blockStart;
    source->sourceFlags |= SEC_SRC_FILLED;
    source->blockStart[source->remaining] = 0;
    return true;
}

/* A wide file is read through the read-ahead block until it turns out not to be seekable. */
int GetWideFileChar(SecInputSource *source)
{
    constexpr size_t kUnit = TextTraits<wchar_t>::kUnitSize;
    if (source->remaining >= kUnit) {
        return HandOutUnit(source);
    }
    if (FillBlock(source)) {
        return source->remaining >= kUnit ? HandOutUnit(source) : -1;
    }
    if ((source->sourceFlags & SEC_SRC_DIRECT) == 0) {
        return -1;
    }
    return DirectGet(wchar_t{}, source->file);
}

} // namespace

int SecFirstStreamChar(SecStreamSource *source)
{
    source->pending = SecStreamSource::kNone;
    FILE *file = source->file;
    const int first = getc_unlocked(file);
    /* Only a first byte that could begin the mark needs the position. */
    if (first != 0xEF || ftell(file) != 1) {
        return first;
    }
    if (getc_unlocked(file) == 0xBB && getc_unlocked(file) == 0xBF) {
        return getc_unlocked(file);
    }
    /* Not a mark: the bytes after the first are data. The one waiting place belongs to the
     * engine, so the stream goes back to just after the first byte. */
    fseek(file, 1, SEEK_SET);
    return first;
}

template <typename Char> int SecGetStreamChar(SecInputSource *source)
{
    const uint32_t flags = source->sourceFlags;
    if constexpr (!TextTraits<Char>::kWide) {
        if ((flags & SEC_SRC_STREAM) != 0) {
            return SecTakeStreamChar(SecAsStream(source));
        }
    } else {
        if ((flags & SEC_SRC_FILE) != 0) {
            return GetWideFileChar(source);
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

void SecFinishSource(SecInputSource *source)
{
    if ((source->sourceFlags & SEC_SRC_FILE) == 0 || source->blockStart == nullptr) {
        return;
    }
    /* One absolute seek to just after what was consumed: each seek costs the stream a system call. */
    if (source->remaining != 0 || feof(source->file) == 0) {
        fseek(source->file, source->startPos + static_cast<long>(source->consumed), SEEK_SET);
    }
    free(source->blockStart);
    source->blockStart = nullptr;
}

template int SecGetStreamChar<char>(SecInputSource *);
template int SecGetStreamChar<wchar_t>(SecInputSource *);
template void SecUngetStreamChar<char>(SecInputSource *, int);
template void SecUngetStreamChar<wchar_t>(SecInputSource *, int);

} // namespace bounded::scan
