#include "scan_source.h"

#include <cstdlib>
#include <cwchar>

namespace bounded::scan {
namespace {

/* What differs between narrow and wide streams: block size, byte-order mark, stream calls. */
template <typename Char> struct StreamTraits;

template <> struct StreamTraits<char> {
    static constexpr size_t kBlockSize = 3 + SEC_READ_AHEAD + 1;
    static constexpr size_t kMarkSize = 3;
    static bool IsMark(const unsigned char *p, size_t n)
    {
        return n == 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF;
    }
    static int Get(FILE *file) { return fgetc(file); }
    static void Unget(int ch, FILE *file) { ungetc(ch, file); }
};

template <> struct StreamTraits<wchar_t> {
    static constexpr size_t kBlockSize = 2 + SEC_READ_AHEAD + 4;
    static constexpr size_t kMarkSize = 2;
    static bool IsMark(const unsigned char *p, size_t n)
    {
        return n == 2 && ((p[0] == 0xFE && p[1] == 0xFF) || (p[0] == 0xFF && p[1] == 0xFE));
    }
    static int Get(FILE *file) { return static_cast<int>(fgetwc(file)); }
    static void Unget(int ch, FILE *file) { ungetwc(static_cast<wint_t>(ch), file); }
};

template <typename Char> int HandOutUnit(SecInputSource *source)
{
    const int ch = SecLoadUnit<Char>(source->cursor);
    if (SecIsEndUnit<Char>(ch)) {
        return -1;
    }
    source->cursor += kUnitSize<Char>;
    source->remaining -= kUnitSize<Char>;
    source->consumed += kUnitSize<Char>;
    return ch;
}

/* At the start of a file, reads the bytes that may be a byte-order mark; returns how many stay as data. */
template <typename Char> size_t ReadMarkProbe(SecInputSource *source)
{
    using Traits = StreamTraits<Char>;
    if (source->startPos != 0) {
        return 0;
    }
    const size_t got = fread(source->blockStart, 1, Traits::kMarkSize, source->file);
    if (Traits::IsMark(source->blockStart, got)) {
        source->startPos = static_cast<long>(got);
        return 0;
    }
    return got;
}

/* Refills the block; false when the source had to fall back to direct reading or has no block. */
template <typename Char> bool FillBlock(SecInputSource *source)
{
    size_t kept;
    if (source->blockStart == nullptr) {
        source->startPos = ftell(source->file);
        if (source->startPos == -1) {
            source->sourceFlags = SEC_SRC_DIRECT;
            return false;
        }
        source->blockStart = static_cast<unsigned char *>(malloc(StreamTraits<Char>::kBlockSize));
        if (source->blockStart == nullptr) {
            return false;
        }
        kept = ReadMarkProbe<Char>(source);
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

} // namespace

template <typename Char> int SecGetStreamChar(SecInputSource *source)
{
    if ((source->sourceFlags & SEC_SRC_FILE) != 0) {
        if (source->remaining >= kUnitSize<Char>) {
            return HandOutUnit<Char>(source);
        }
        if (FillBlock<Char>(source)) {
            return source->remaining >= kUnitSize<Char> ? HandOutUnit<Char>(source) : -1;
        }
        if ((source->sourceFlags & SEC_SRC_DIRECT) == 0) {
            return -1;
        }
    }
    if ((source->sourceFlags & SEC_SRC_DIRECT) != 0) {
        return StreamTraits<Char>::Get(source->file);
    }
    return -1;
}

template <typename Char> void SecUngetStreamChar(SecInputSource *source, int ch)
{
    StreamTraits<Char>::Unget(ch, source->file);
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
