/* Input sources of the formatted-input engines: a string, a seekable file read
 * through a read-ahead block, or a stream read one character at a time. */
#ifndef BOUNDED_INPUT_SCAN_SOURCE_H
#define BOUNDED_INPUT_SCAN_SOURCE_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "bounded/bounded.h"

struct SecInputSource {
    uint32_t sourceFlags;
    unsigned char *blockStart;
    const unsigned char *cursor;
    size_t remaining;
    FILE *file;
    size_t consumed;
    long startPos;
    size_t markSkipped; /* bytes of a byte-order mark dropped at the first fill */
};

namespace bounded::scan {

inline constexpr uint32_t SEC_SRC_STRING = 1;
inline constexpr uint32_t SEC_SRC_FILE = 2;
inline constexpr uint32_t SEC_SRC_DIRECT = 4;
inline constexpr uint32_t SEC_SRC_FILLED = 8;

inline constexpr size_t SEC_READ_AHEAD = 1024;

/* Size of one input unit: a byte for the narrow engine, a 4-byte wchar_t for the wide one. */
template <typename Char> inline constexpr size_t kUnitSize = sizeof(Char);

/* Counters wrap instead of overflowing on inputs longer than INT_MAX characters. */
inline void SecCountUp(int *counter)
{
    *counter = static_cast<int>(static_cast<unsigned>(*counter) + 1U);
}

inline void SecCountDown(int *counter)
{
    *counter = static_cast<int>(static_cast<unsigned>(*counter) - 1U);
}

/* Decodes the unit at p: 0..255 narrow, the 32-bit value wide (read bytewise, the block may be unaligned). */
template <typename Char> inline int SecLoadUnit(const unsigned char *p)
{
    if constexpr (sizeof(Char) == 1) {
        return *p;
    } else {
        uint32_t unit;
        memcpy(&unit, p, sizeof unit);
        return static_cast<int>(unit);
    }
}

/* File and direct-stream reads; out of line, the string path stays inline. */
template <typename Char> int SecGetStreamChar(SecInputSource *source);

/* Next character of the source, or -1 at end of input; counts every call in *charsRead. */
template <typename Char> inline int SecGetChar(SecInputSource *source, int *charsRead)
{
    SecCountUp(charsRead);
    if ((source->sourceFlags & SEC_SRC_STRING) != 0) {
        if (source->remaining < kUnitSize<Char>) {
            return -1;
        }
        const int ch = SecLoadUnit<Char>(source->cursor);
        source->cursor += kUnitSize<Char>;
        source->remaining -= kUnitSize<Char>;
        return ch;
    }
    return SecGetStreamChar<Char>(source);
}

/* Stream push-back of the direct kind: ungetc or ungetwc. */
template <typename Char> void SecUngetStreamChar(SecInputSource *source, int ch);

/* Steps the source back over the character just read (never an end-of-input result). */
template <typename Char> inline void SecPushBackChar(SecInputSource *source, int ch)
{
    const uint32_t flags = source->sourceFlags;
    if ((flags & SEC_SRC_STRING) != 0) {
        source->cursor -= kUnitSize<Char>;
        source->remaining += kUnitSize<Char>;
    } else if ((flags & SEC_SRC_FILLED) != 0) {
        if (source->cursor > source->blockStart) {
            source->cursor -= kUnitSize<Char>;
            source->remaining += kUnitSize<Char>;
        }
        if (source->consumed != 0) {
            source->consumed -= kUnitSize<Char>;
        }
    } else if ((flags & SEC_SRC_DIRECT) != 0) {
        SecUngetStreamChar<Char>(source, ch);
    }
}

/* End of a call: release the read-ahead block and put a file back just after what was consumed. */
void SecFinishSource(SecInputSource *source);

} // namespace bounded::scan

#endif
