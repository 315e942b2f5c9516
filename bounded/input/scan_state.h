// Per-directive state of the input engines, its reading helpers and the prefix decoder.
#ifndef BOUNDED_INPUT_SCAN_STATE_H
#define BOUNDED_INPUT_SCAN_STATE_H

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "scan_source.h"

namespace bounded::scan {

// charKind: the character type of a %c, %s or %[ destination.
inline constexpr signed char kSecNarrowDest = -1;
inline constexpr signed char kSecUndecidedDest = 0;
inline constexpr signed char kSecWideDest = 1;

// sizeClass: the size of an integer destination; every value below kSecShort is a char. For a
// floating destination kSecLong and above mean double, below it float.
inline constexpr int kSecChar = -1;
inline constexpr int kSecShort = 0;
inline constexpr int kSecInt = 1;
inline constexpr int kSecLong = 2;
inline constexpr int kSecLongLong = 3;

struct SecDirectiveState {
    int curChar;           // last character read, -1 for end of input
    int charsRead;         // characters consumed in this call; what %n stores
    unsigned char *target; // next write position, null when suppressed
    size_t targetRoom;     // elements still free at target
    uint64_t value64;
    unsigned long value;
    int sizeClass; // kSecChar .. kSecLongLong
    int use64;
    int negative;
    int overflow;
    int gotDigit;
    int fieldWidth;
    int widthGiven;
    int conv;             // working conversion, lower case
    int origConv;         // conversion as written, with bit 0x20 set
    signed char charKind; // kSecNarrowDest, kSecWideDest or kSecUndecidedDest
    unsigned char suppress;
};

// Everything but the character position starts afresh at each '%'.
inline void SecResetDirective(SecDirectiveState *state)
{
    const int curChar = state->curChar;
    const int charsRead = state->charsRead;
    *state = SecDirectiveState{};
    state->curChar = curChar;
    state->charsRead = charsRead;
    state->sizeClass = kSecInt;
}

// Without an h, l or w prefix, %C and %S have a wide destination and the others a narrow one.
inline void SecDecideCharKind(SecDirectiveState *state, uint32_t conversion)
{
    if (state->charKind == kSecUndecidedDest) {
        state->charKind = (conversion == 'C' || conversion == 'S') ? kSecWideDest : kSecNarrowDest;
    }
}

// One empty element at dest: a 0 byte, or a 32-bit 0 for a wide destination.
inline void SecClearElement(void *dest, signed char charKind)
{
    if (charKind == kSecWideDest) {
        const uint32_t zero = 0;
        memcpy(dest, &zero, sizeof zero);
    } else {
        *static_cast<unsigned char *>(dest) = 0;
    }
}

template <typename Reader> inline int SecReadCharWith(Reader &reader, SecDirectiveState *state)
{
    state->curChar = reader.Get(&state->charsRead);
    return state->curChar;
}

// Gives back the character just read; an end of input is only uncounted.
template <typename Reader> inline void SecUnreadCharWith(Reader &reader, SecDirectiveState *state)
{
    SecCountDown(&state->charsRead);
    if (state->curChar != -1) {
        reader.PushBack(state->curChar);
    }
}

// Copies the named fields; a per-character loop works on a local copy of what it changes,
// which the compiler keeps in registers.
template <auto... Fields> void SecCopyFields(SecDirectiveState *to, const SecDirectiveState &from)
{
    ((to->*Fields = from.*Fields), ...);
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

// Widths stay below INT_MAX: no digit is added to a width above this.
inline constexpr int kSecMaxWidthBeforeDigit = 21474836;

// What a character after '%' does; anything outside the table ends the prefix.
enum class SecPrefix : uint8_t { kEnd, kDigit, kSuppress, kShort, kLong, kLongLong, kWide, kIgnored, kIntel };

struct SecPrefixTable {
    SecPrefix of[128];
};

constexpr void SecSetPrefix(SecPrefixTable &t, const char *chars, SecPrefix prefix)
{
    for (; *chars != 0; ++chars) {
        t.of[static_cast<unsigned char>(*chars)] = prefix;
    }
}

constexpr SecPrefixTable SecMakePrefixTable()
{
    SecPrefixTable t{};
    SecSetPrefix(t, "0123456789", SecPrefix::kDigit);
    SecSetPrefix(t, "*", SecPrefix::kSuppress);
    SecSetPrefix(t, "h", SecPrefix::kShort);
    SecSetPrefix(t, "l", SecPrefix::kLong);
    SecSetPrefix(t, "Ljqtz", SecPrefix::kLongLong);
    SecSetPrefix(t, "w", SecPrefix::kWide);
    SecSetPrefix(t, "FN", SecPrefix::kIgnored);
    SecSetPrefix(t, "I", SecPrefix::kIntel);
    return t;
}

inline constexpr SecPrefixTable kSecPrefixTable = SecMakePrefixTable();

template <typename Char> inline SecPrefix SecPrefixOf(Char c)
{
    // Negative values are codes from 0x80 (narrow) or above 0x7fffffff (wide).
    return c >= 0 && c < 128 ? kSecPrefixTable.of[static_cast<unsigned char>(c)] : SecPrefix::kEnd;
}

// 'I' before "32", "64" or an integer conversion is a size prefix; otherwise it is itself the
// conversion character, an integer conversion. Returns whether the prefix goes on after it.
template <typename Char> bool SecDecodeIntelSize(const Char **p, SecDirectiveState *state)
{
    const Char *q = *p;
    if (q[1] == '3' && q[2] == '2') {
        *p = q + 2;
        return true;
    }
    state->use64 = 1;
    if (q[1] == '6' && q[2] == '4') {
        *p = q + 2;
        return true;
    }
    return q[1] == 'd' || q[1] == 'i' || q[1] == 'o' || q[1] == 'x' || q[1] == 'X';
}

// Decodes flags, width and size prefix after the '%' at *format; leaves *format at the
// conversion character. Returns -1 when the width is too large.
template <typename Char> int SecDecodeScanFlag(const Char **format, SecDirectiveState *state)
{
    const Char *p = *format + 1;
    for (;; ++p) {
        switch (SecPrefixOf(*p)) {
        case SecPrefix::kEnd:
            *format = p;
            return 0;
        case SecPrefix::kDigit:
            state->widthGiven = 1;
            if (state->fieldWidth > kSecMaxWidthBeforeDigit) {
                return -1;
            }
            state->fieldWidth = state->fieldWidth * 10 + static_cast<int>(*p - '0');
            break;
        case SecPrefix::kSuppress:
            state->suppress = 1;
            break;
        case SecPrefix::kShort:
            if (state->sizeClass > INT_MIN) {
                --state->sizeClass;
            }
            state->charKind = kSecNarrowDest;
            break;
        case SecPrefix::kLong:
            if (p[1] == 'l') {
                ++p;
                state->sizeClass = kSecLongLong;
            } else {
                state->sizeClass = kSecLong;
                state->charKind = kSecWideDest;
            }
            state->use64 = 1;
            break;
        case SecPrefix::kLongLong:
            state->sizeClass = kSecLongLong;
            state->use64 = 1;
            break;
        case SecPrefix::kWide:
            state->charKind = kSecWideDest;
            break;
        case SecPrefix::kIgnored:
            break;
        case SecPrefix::kIntel:
            if (!SecDecodeIntelSize(&p, state)) {
                *format = p;
                return 0;
            }
            break;
        }
    }
}

} // namespace bounded::scan

#endif
