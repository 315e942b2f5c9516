// Input sources of the formatted-input engines: a string, a narrow file read in the stream's
// own buffer, a seekable wide file read unit by unit from the stream's buffer, or a stream read
// one character at a time.
#ifndef BOUNDED_INPUT_SCAN_SOURCE_H
#define BOUNDED_INPUT_SCAN_SOURCE_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "bounded/bounded.h"
#include "common/text_traits.h"

struct SecInputSource {
    uint32_t sourceFlags;
    unsigned char *blockStart;
    const unsigned char *cursor;
    size_t remaining;
    FILE *file;
    size_t consumed;
    long startPos; // file position of the block's first byte: after a byte-order mark dropped there
};

namespace bounded::scan {

inline constexpr uint32_t SEC_SRC_STRING = 1;
inline constexpr uint32_t SEC_SRC_FILE = 2;
inline constexpr uint32_t SEC_SRC_DIRECT = 4;
// A file read with getc_unlocked while the call holds the stream's lock; the engine sets it on its
// own SecStreamSource or SecWideStreamSource, never on a source a caller built.
inline constexpr uint32_t SEC_SRC_STREAM = 16;

// Size of one input unit: a byte for the narrow engine, a 4-byte wchar_t for the wide one.
template <typename Char> inline constexpr size_t kUnitSize = sizeof(Char);

// Counters wrap instead of overflowing on inputs longer than INT_MAX characters.
inline void SecCountUp(int *counter)
{
    *counter = static_cast<int>(static_cast<unsigned>(*counter) + 1U);
}

inline void SecCountUpBy(int *counter, size_t n)
{
    *counter = static_cast<int>(static_cast<unsigned>(*counter) + static_cast<unsigned>(n));
}

inline void SecCountDown(int *counter)
{
    *counter = static_cast<int>(static_cast<unsigned>(*counter) - 1U);
}

// Decodes the unit at p: 0..255 narrow, the 32-bit value wide (read bytewise, the block may be unaligned).
template <typename Char> inline int SecLoadUnit(const unsigned char *p)
{
    if constexpr (!TextTraits<Char>::kWide) {
        return *p;
    } else {
        uint32_t unit;
        memcpy(&unit, p, sizeof unit);
        return static_cast<int>(unit);
    }
}

// A wide unit of all ones reads as end of input and is never stepped over, so that every later
// read of the call meets the same end (and a file is put back in front of it).
template <typename Char> inline bool SecIsEndUnit(int ch)
{
    return TextTraits<Char>::kWide && ch == -1;
}

// What a narrow file source needs for one call beyond the seven fields; it lives in the
// engine's frame. The one character pushed back waits here and goes back to the stream with a
// single ungetc at the end of the call. Where the C library lends its buffer (__freadptr), the
// characters are read in place: cursor and remaining are the unread rest of the window lent at
// windowStart, a character pushed back inside it only steps the cursor back, and the stream is
// moved on over what was read when the window is refilled and at the end of the call.
struct SecStreamSource : SecInputSource {
    static constexpr int kNone = -1;
    static constexpr int kFirstRead = -2; // nothing read yet: the next read applies the mark rule
    int pending = kFirstRead;
    const unsigned char *windowStart = nullptr;
};

// The first read of a call, which drops a byte-order mark at the start of the file.
int SecFirstStreamChar(SecStreamSource *source);

#if BOUNDED_HAVE_FREADPTR
// Moves the stream on over the window's characters read, then reads on with a refilled window.
int SecRefillStreamWindow(SecStreamSource *source);
#endif

// The next character of the stream past any pending one.
inline int SecTakeStreamByte(SecStreamSource *source)
{
#if BOUNDED_HAVE_FREADPTR
    if (source->remaining != 0) {
        --source->remaining;
        return *source->cursor++;
    }
    return SecRefillStreamWindow(source);
#else
    return getc_unlocked(source->file);
#endif
}

inline int SecTakeStreamChar(SecStreamSource *source)
{
    const int pending = source->pending;
    if (pending == SecStreamSource::kNone) {
        return SecTakeStreamByte(source);
    }
    if (pending == SecStreamSource::kFirstRead) {
        return SecFirstStreamChar(source);
    }
    source->pending = SecStreamSource::kNone;
    return pending;
}

// Gives back the character just read: inside the window a step back, otherwise it waits.
inline void SecPushBackStreamChar(SecStreamSource *source, int ch)
{
#if BOUNDED_HAVE_FREADPTR
    if (source->cursor != source->windowStart) {
        --source->cursor;
        ++source->remaining;
        return;
    }
#endif
    source->pending = ch;
}

#if BOUNDED_HAVE_FREADPTR
// Moves the stream on over the characters of the window read.
void SecConsumeWindow(SecStreamSource *source);
#endif

// End of a narrow stream call: what the window lent was read is consumed, the pending character goes back.
inline void SecEndStream(SecStreamSource *source)
{
#if BOUNDED_HAVE_FREADPTR
    SecConsumeWindow(source);
#endif
    if (source->pending >= 0) {
        ungetc(source->pending, source->file);
    }
}

inline SecStreamSource *SecAsStream(SecInputSource *source)
{
    return static_cast<SecStreamSource *>(source);
}

// What a wide file source needs for one call beyond the seven fields; it lives in the engine's
// frame while the call holds the stream's lock. Each unit is read as its bytes with getc_unlocked;
// the bytes read past the last unit handed out (a unit pushed back, an end unit, a partial unit
// at the end of the file) go back to the stream with consecutive ungetc calls at the end of the
// call.
struct SecWideStreamSource : SecInputSource {
    enum State : uint8_t {
        kReading,
        kAtStart, // nothing read yet at position 0: a first unit U+FEFF is dropped
        kPending, // back holds the unit the engine pushed back: the next read takes it
        kEnded,   // every later read of the call answers -1
    };
    unsigned char back[sizeof(uint32_t)]; // in the order they were read
    size_t backCount = 0;
    State state = kReading;
};

inline SecWideStreamSource *SecAsWideStream(SecInputSource *source)
{
    return static_cast<SecWideStreamSource *>(source);
}

// The end of the file after `count` bytes of a unit: they wait to go back to the stream.
int SecEndWideUnits(SecWideStreamSource *source, const unsigned char *bytes, size_t count);

// Reads, pending units and the start of the file; out of line.
int SecTakeWideStreamUnitSlow(SecWideStreamSource *source);

// The next unit as its bytes; an end unit ends the call's input and stays in the stream.
inline int SecReadWideUnit(SecWideStreamSource *source)
{
    FILE *file = source->file;
    unsigned char bytes[sizeof(uint32_t)];
    for (size_t i = 0; i < sizeof bytes; ++i) {
        const int b = getc_unlocked(file);
        if (b == EOF) {
            return SecEndWideUnits(source, bytes, i);
        }
        bytes[i] = static_cast<unsigned char>(b);
    }
    const int unit = SecLoadUnit<wchar_t>(bytes);
    return SecIsEndUnit<wchar_t>(unit) ? SecEndWideUnits(source, bytes, sizeof bytes) : unit;
}

inline int SecTakeStreamChar(SecWideStreamSource *source)
{
    return source->state == SecWideStreamSource::kReading ? SecReadWideUnit(source) : SecTakeWideStreamUnitSlow(source);
}

// The engine's push-back of the unit just read: its bytes wait to be read again.
inline void SecPushBackStreamChar(SecWideStreamSource *source, int ch)
{
    const auto unit = static_cast<uint32_t>(ch);
    memcpy(source->back, &unit, sizeof unit);
    source->backCount = sizeof unit;
    source->state = SecWideStreamSource::kPending;
}

// File and direct-stream reads; out of line, the string path stays inline.
template <typename Char> int SecGetStreamChar(SecInputSource *source);

// Takes the next unit of a string, -1 past its end; the string's terminator is never read.
template <typename Char> inline int SecTakeStringUnit(const unsigned char *&cursor, size_t &remaining)
{
    if (remaining < TextTraits<Char>::kUnitSize) {
        return -1;
    }
    const int ch = SecLoadUnit<Char>(cursor);
    if (SecIsEndUnit<Char>(ch)) {
        return -1;
    }
    cursor += TextTraits<Char>::kUnitSize;
    remaining -= TextTraits<Char>::kUnitSize;
    return ch;
}

// Steps a cursor (in a string or a read-ahead block) back over the unit just taken.
template <typename Char> inline void SecStepBackString(const unsigned char *&cursor, size_t &remaining)
{
    cursor -= TextTraits<Char>::kUnitSize;
    remaining += TextTraits<Char>::kUnitSize;
}

// The unit at a string source's cursor without taking it; -1 past the end or at an end unit.
template <typename Char> inline int SecPeekStringUnit(const SecInputSource *source)
{
    return source->remaining < TextTraits<Char>::kUnitSize ? -1 : SecLoadUnit<Char>(source->cursor);
}

// Moves a string source's cursor to p, within its string.
inline void SecAdvanceString(SecInputSource *source, const unsigned char *p)
{
    source->remaining -= static_cast<size_t>(p - source->cursor);
    source->cursor = p;
}

// Next character of the source, or -1 at end of input; counts every call in *charsRead.
template <typename Char> inline int SecGetChar(SecInputSource *source, int *charsRead)
{
    SecCountUp(charsRead);
    if ((source->sourceFlags & SEC_SRC_STRING) != 0) {
        return SecTakeStringUnit<Char>(source->cursor, source->remaining);
    }
    return SecGetStreamChar<Char>(source);
}

// Stream push-back of the direct kind: ungetc or ungetwc.
template <typename Char> void SecUngetStreamChar(SecInputSource *source, int ch);

// Steps the source back over the character just read (never an end-of-input result).
template <typename Char> inline void SecPushBackChar(SecInputSource *source, int ch)
{
    const uint32_t flags = source->sourceFlags;
    if ((flags & SEC_SRC_STRING) != 0) {
        SecStepBackString<Char>(source->cursor, source->remaining);
    } else if ((flags & SEC_SRC_STREAM) != 0) {
        if constexpr (TextTraits<Char>::kWide) {
            SecPushBackStreamChar(SecAsWideStream(source), ch);
        } else {
            SecPushBackStreamChar(SecAsStream(source), ch);
        }
    } else if ((flags & SEC_SRC_DIRECT) != 0) {
        SecUngetStreamChar<Char>(source, ch);
    }
}

// Reads any source through SecGetChar and SecPushBackChar.
template <typename Char> class SecSourceReader {
public:
    explicit SecSourceReader(SecInputSource *source) : source_(source) {}
    int Get(int *charsRead) { return SecGetChar<Char>(source_, charsRead); }
    void PushBack(int ch) { SecPushBackChar<Char>(source_, ch); }

private:
    SecInputSource *source_;
};

// Reads a string source through a local cursor and count, which a per-character loop keeps in
// registers; both go back to the source when the reader ends.
template <typename Char> class SecStringReader {
public:
    explicit SecStringReader(SecInputSource *source)
        : source_(source), cursor_(source->cursor), remaining_(source->remaining)
    {
    }
    ~SecStringReader()
    {
        source_->cursor = cursor_;
        source_->remaining = remaining_;
    }
    SecStringReader(const SecStringReader &) = delete;
    SecStringReader &operator=(const SecStringReader &) = delete;

    int Get(int *charsRead)
    {
        SecCountUp(charsRead);
        return SecTakeStringUnit<Char>(cursor_, remaining_);
    }
    void PushBack(int) { SecStepBackString<Char>(cursor_, remaining_); }

private:
    SecInputSource *source_;
    const unsigned char *cursor_;
    size_t remaining_;
};

#if BOUNDED_HAVE_FREADPTR
// Reads a narrow file source in the window the stream lent, without a call per character. The
// window's cursor and count are locals, which a per-character loop keeps in registers; they go
// back to the source around every other read and when the reader ends.
class SecStreamReader {
public:
    explicit SecStreamReader(SecInputSource *source)
        : source_(SecAsStream(source)), cursor_(source_->cursor), remaining_(source_->remaining)
    {
    }
    ~SecStreamReader() { Store(); }
    SecStreamReader(const SecStreamReader &) = delete;
    SecStreamReader &operator=(const SecStreamReader &) = delete;

    int Get(int *charsRead)
    {
        SecCountUp(charsRead);
        if (remaining_ != 0 && source_->pending == SecStreamSource::kNone) {
            --remaining_;
            return *cursor_++;
        }
        Store();
        const int ch = SecTakeStreamChar(source_);
        cursor_ = source_->cursor;
        remaining_ = source_->remaining;
        return ch;
    }
    void PushBack(int ch)
    {
        if (cursor_ != source_->windowStart) {
            --cursor_;
            ++remaining_;
        } else {
            source_->pending = ch;
        }
    }

private:
    void Store()
    {
        source_->cursor = cursor_;
        source_->remaining = remaining_;
    }

    SecStreamSource *source_;
    const unsigned char *cursor_;
    size_t remaining_;
};
#endif

// Reads a stream source (Source: SecStreamSource or SecWideStreamSource) through its inline take
// and push-back.
template <typename Source> class SecStreamReaderOf {
public:
    explicit SecStreamReaderOf(SecInputSource *source) : source_(static_cast<Source *>(source)) {}
    int Get(int *charsRead)
    {
        SecCountUp(charsRead);
        return SecTakeStreamChar(source_);
    }
    void PushBack(int ch) { SecPushBackStreamChar(source_, ch); }

private:
    Source *source_;
};

#if !BOUNDED_HAVE_FREADPTR
using SecStreamReader = SecStreamReaderOf<SecStreamSource>;
#endif
using SecWideStreamReader = SecStreamReaderOf<SecWideStreamSource>;

// Calls loop(kind) with a null pointer whose type names the fastest reader for the source; the
// loop makes the reader its own local, so that the reader stays in registers.
template <typename Char, typename Loop> inline auto SecWithReader(SecInputSource *source, Loop &&loop)
{
    if ((source->sourceFlags & SEC_SRC_STRING) != 0) {
        return loop(static_cast<SecStringReader<Char> *>(nullptr));
    }
    if ((source->sourceFlags & SEC_SRC_STREAM) != 0) {
        if constexpr (TextTraits<Char>::kWide) {
            return loop(static_cast<SecWideStreamReader *>(nullptr));
        } else {
            return loop(static_cast<SecStreamReader *>(nullptr));
        }
    }
    return loop(static_cast<SecSourceReader<Char> *>(nullptr));
}

template <typename ReaderPointer> using SecReaderOf = std::remove_pointer_t<ReaderPointer>;

// End of a wide stream call: the bytes read past what was consumed go back.
void SecEndWideStream(SecWideStreamSource *source);

// Runs scan(source) on a narrow file as a stream source: the stream's lock is held for the whole
// call, and the character pushed back last goes back to the stream at the end.
template <typename Scan> int SecWithStreamSource(FILE *file, Scan scan)
{
    SecStreamSource stream{};
    stream.sourceFlags = SEC_SRC_STREAM;
    stream.file = file;
    flockfile(file);
    const int result = scan(static_cast<SecInputSource *>(&stream));
    SecEndStream(&stream);
    funlockfile(file);
    return result;
}

// Runs scan(source) on a wide file: as a stream source under the stream's lock where the file
// tells its position, as a direct stream (multibyte text through fgetwc) where it cannot.
template <typename Scan> int SecWithWideStreamSource(FILE *file, Scan scan)
{
    const long position = ftell(file);
    if (position == -1) {
        SecInputSource direct{};
        direct.sourceFlags = SEC_SRC_DIRECT;
        direct.file = file;
        return scan(&direct);
    }
    SecWideStreamSource stream{};
    stream.sourceFlags = SEC_SRC_STREAM;
    stream.file = file;
    stream.state = position == 0 ? SecWideStreamSource::kAtStart : SecWideStreamSource::kReading;
    flockfile(file);
    const int result = scan(static_cast<SecInputSource *>(&stream));
    SecEndWideStream(&stream);
    funlockfile(file);
    return result;
}

} // namespace bounded::scan

#endif
