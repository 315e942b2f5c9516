/* Per-directive state of the input engines, its reading helpers and the prefix decoder. */
#ifndef BOUNDED_INPUT_SCAN_STATE_H
#define BOUNDED_INPUT_SCAN_STATE_H

#include <climits>
#include <cstddef>
#include <cstdint>

#include "scan_source.h"

namespace bounded::scan {

struct SecDirectiveState {
    int curChar;           /* last character read, -1 for end of input */
    int charsRead;         /* characters consumed in this call; what %n stores */
    unsigned char *target; /* next write position, null when suppressed */
    size_t targetRoom;     /* elements still free at target */
    uint64_t value64;
    unsigned long value;
    int sizeClass; /* -1 char, 0 short, 1 int, 2 long, 3 long long */
    int use64;
    int negative;
    int overflow;
    int gotDigit;
    int fieldWidth;
    int widthGiven;
    int conv;             /* working conversion, lower case */
    int origConv;         /* conversion as written, with bit 0x20 set */
    signed char charKind; /* -1 char destination, 1 wchar_t destination, 0 undecided */
    unsigned char suppress;
};

/* Everything but the character position starts afresh at each '%'. */
inline void SecResetDirective(SecDirectiveState *state)
{
    const int curChar = state->curChar;
    const int charsRead = state->charsRead;
    *state = SecDirectiveState{};
    state->curChar = curChar;
    state->charsRead = charsRead;
    state->sizeClass = 1;
}

template <typename Char> inline int SecReadChar(SecInputSource *source, SecDirectiveState *state)
{
    state->curChar = SecGetChar<Char>(source, &state->charsRead);
    return state->curChar;
}

/* Gives back the character just read; an end of input is only uncounted. */
template <typename Char> inline void SecUnreadChar(SecInputSource *source, SecDirectiveState *state)
{
    SecCountDown(&state->charsRead);
    if (state->curChar != -1) {
        SecPushBackChar<Char>(source, state->curChar);
    }
}

inline bool SecWidthAllows(const SecDirectiveState *state)
{
    return state->widthGiven == 0 || state->fieldWidth >= 1;
}

inline void SecTakeWidth(SecDirectiveState *state)
{
    if (state->widthGiven != 0) {
        --state->fieldWidth;
    }
}

/* Widths stay below INT_MAX: no digit is added to a width above this. */
inline constexpr int kSecMaxWidthBeforeDigit = 21474836;

/* Decodes flags, width and size prefix after the '%' at *format; leaves *format at the
 * conversion character. Returns -1 when the width is too large. */
template <typename Char> int SecDecodeScanFlag(const Char **format, SecDirectiveState *state)
{
    for (const Char *p = *format + 1;; ++p) {
        const Char c = *p;
        if (c >= '0' && c <= '9') {
            state->widthGiven = 1;
            if (state->fieldWidth > kSecMaxWidthBeforeDigit) {
                return -1;
            }
            state->fieldWidth = state->fieldWidth * 10 + static_cast<int>(c - '0');
            continue;
        }
        switch (c) {
        case '*':
            state->suppress = 1;
            continue;
        case 'h':
            if (state->sizeClass > INT_MIN) {
                --state->sizeClass;
            }
            state->charKind = -1;
            continue;
        case 'l':
            if (p[1] == 'l') {
                ++p;
                state->sizeClass = 3;
            } else {
                state->sizeClass = 2;
                state->charKind = 1;
            }
            state->use64 = 1;
            continue;
        case 'L':
        case 'j':
        case 'q':
        case 't':
        case 'z':
            state->sizeClass = 3;
            state->use64 = 1;
            continue;
        case 'w':
            state->charKind = 1;
            continue;
        case 'F':
        case 'N':
            continue;
        case 'I':
            if (p[1] == '3' && p[2] == '2') {
                p += 2;
                continue;
            }
            state->use64 = 1;
            if (p[1] == '6' && p[2] == '4') {
                p += 2;
                continue;
            }
            if (p[1] == 'd' || p[1] == 'i' || p[1] == 'o' || p[1] == 'x' || p[1] == 'X') {
                continue;
            }
            /* Any other 'I' is itself the conversion character: an integer conversion. */
            *format = p;
            return 0;
        default:
            *format = p;
            return 0;
        }
    }
}

} // namespace bounded::scan

#endif
