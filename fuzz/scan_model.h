// What a format of the formatted-input functions asks of its argument list:
// for each directive that assigns, the kind and size of its destination. The
// fuzz target hands out exactly sized heap blocks from it, so a store of the
// wrong width or past a stated size is an AddressSanitizer report.
#ifndef FUZZ_SCAN_MODEL_H
#define FUZZ_SCAN_MODEL_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class DestKind { Number, Float, Count, Text };

struct ScanDest {
    DestKind kind;
    size_t storeSize;  // bytes of a number, float or count
    size_t unitSize;   // bytes of one element of a text destination
    char conversion;   // as written
    bool platformLike; // the directive means the same to the platform's sscanf
};

struct ScanModel {
    std::vector<ScanDest> dests;
    size_t formatLength; // characters of the format that were modelled
    bool platformLike;   // every directive modelled means the same to the platform's sscanf
    bool usesFloat;
    bool usesHex;     // %x, %i or %p: a '0x' prefix may be read
    bool unsignedInt; // %o, %u or %x into an unsigned int, which clamps a negative value beyond 32 bits
};

constexpr int kMaxFieldWidth = 214748369;

// Walks format as the engines' prefix decoder and dispatch do, stopping where a
// directive ends the call for certain; a directive that would need more than
// maxSlots arguments is cut off with the rest of the format (formatLength).
template <typename Char> ScanModel ModelScanFormat(const std::basic_string<Char> &format, size_t maxSlots)
{
    ScanModel m{{}, format.size(), true, false, false, false};
    size_t slots = 0;
    auto code = [&](size_t i) { return i < format.size() ? static_cast<uint32_t>(format[i]) : 0u; };
    for (size_t i = 0; i < format.size(); ++i) {
        if (code(i) != '%') {
            continue;
        }
        const size_t start = i;
        int width = 0;
        bool widthGiven = false;
        bool suppress = false;
        bool use64 = false;
        bool plain = true; // no prefix letter the platform reads otherwise
        int sizeClass = 1;
        int charKind = 0;
        std::string modifiers; // h and l letters, in order
        uint32_t c = 0;
        for (++i;; ++i) {
            c = code(i);
            if (c >= '0' && c <= '9') {
                if (width > kMaxFieldWidth / 10) {
                    m.platformLike = false;
                    return m; // width too large: the call ends with a format error
                }
                widthGiven = true;
                width = width * 10 + static_cast<int>(c - '0');
                plain = plain && modifiers.empty() && width < 1000;
            } else if (c == '*') {
                suppress = true;
                plain = plain && i == start + 1;
            } else if (c == 'h') {
                --sizeClass;
                charKind = -1;
                modifiers += 'h';
            } else if (c == 'l') {
                use64 = true;
                modifiers += 'l';
                if (code(i + 1) == 'l') {
                    ++i;
                    modifiers += 'l';
                    sizeClass = 3;
                } else {
                    sizeClass = 2;
                    charKind = 1;
                }
            } else if (c == 'L' || c == 'j' || c == 'q' || c == 't' || c == 'z') {
                sizeClass = 3;
                use64 = true;
                plain = false;
            } else if (c == 'w') {
                charKind = 1;
                plain = false;
            } else if (c == 'F' || c == 'N') {
                plain = false;
            } else if (c == 'I') {
                plain = false;
                const uint32_t a = code(i + 1);
                const uint32_t b = code(i + 2);
                if (a == '3' && b == '2') {
                    i += 2; // I32 changes nothing
                    continue;
                }
                use64 = true;
                if (a == '6' && b == '4') {
                    i += 2;
                } else if (a != 'd' && a != 'i' && a != 'o' && a != 'x' && a != 'X') {
                    break; // the 'I' itself is the conversion: %i
                }
            } else {
                break;
            }
        }
        if (widthGiven && width == 0) {
            m.platformLike = false;
            return m; // a width of 0 ends the call
        }
        if (charKind == 0) {
            charKind = (c == 'C' || c == 'S') ? 1 : -1;
        }
        const uint32_t conv = c | 0x20;
        plain = plain &&
                (modifiers.empty() || modifiers == "h" || modifiers == "hh" || modifiers == "l" || modifiers == "ll");
        ScanDest dest{DestKind::Number, 0, 0, static_cast<char>(c), plain && c < 0x80};
        bool endsCall = false; // the directive takes its arguments and then ends the call
        if (conv == 'n') {
            dest.kind = DestKind::Count;
            dest.storeSize = sizeClass >= 2 ? 8 : sizeClass == 1 ? 4 : sizeClass == 0 ? 2 : 1;
            dest.platformLike = dest.platformLike && c == 'n' && !suppress && !widthGiven;
        } else if (conv == 'd' || conv == 'i' || conv == 'o' || conv == 'u' || conv == 'x' || conv == 'p') {
            // %p always stores 64 bits.
            dest.storeSize = (use64 || sizeClass >= 2 || conv == 'p') ? 8 : sizeClass == 1 ? 4 : sizeClass == 0 ? 2 : 1;
            dest.platformLike = dest.platformLike && (c == conv || c == 'X') && conv != 'p';
            m.usesHex = m.usesHex || conv == 'x' || conv == 'i' || conv == 'p';
            m.unsignedInt = m.unsignedInt || (!use64 && sizeClass == 1 && (conv == 'o' || conv == 'u' || conv == 'x'));
        } else if (conv == 'e' || conv == 'f' || conv == 'g') {
            dest.kind = DestKind::Float;
            dest.storeSize = sizeClass >= 2 ? 8 : 4;
            dest.platformLike = dest.platformLike && c == conv && (modifiers.empty() || modifiers == "l");
            m.usesFloat = true;
        } else if (conv == 'c' || conv == 's' || conv == '{') {
            // A scanset written with '{' takes its arguments and then ends the call.
            dest.kind = DestKind::Text;
            dest.unitSize = charKind == 1 ? 4 : 1;
            dest.platformLike = dest.platformLike && (c == '[' || (c == conv && c != '{')) && modifiers.empty();
            if (c == '[') {
                // Find the closing ']' as the scanset reader does; a '-' range takes two characters.
                size_t p = i + 1;
                if (code(p) == '^') {
                    ++p;
                }
                if (code(p) == ']') {
                    ++p;
                }
                uint32_t prev = code(p - 1) == ']' ? ']' : 0;
                while (code(p) != 0 && code(p) != ']') {
                    if (code(p) == '-' && prev != 0 && code(p + 1) != ']' && code(p + 1) != 0) {
                        dest.platformLike = false;
                        p += 2;
                        prev = 0;
                    } else {
                        dest.platformLike = dest.platformLike && code(p) != '-';
                        prev = code(p);
                        ++p;
                    }
                }
                endsCall = code(p) != ']';
                dest.platformLike = dest.platformLike && !endsCall;
                i = p;
            }
        } else {
            // Unrecognised (also %%): matched against the input, takes no argument; a mismatch is a
            // format error here and a matching failure to the platform.
            m.platformLike = false;
            if (c == 0) {
                return m;
            }
            continue;
        }
        m.platformLike = m.platformLike && dest.platformLike;
        if (suppress) {
            continue;
        }
        const size_t need = dest.kind == DestKind::Text ? 2 : 1;
        if (slots + need > maxSlots) {
            m.formatLength = start;
            return m;
        }
        slots += need;
        m.dests.push_back(dest);
        if (endsCall) {
            return m;
        }
    }
    return m;
}

#endif
