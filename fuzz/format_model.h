// What a format of the formatted-output engines takes from its argument list,
// worked out by walking it with the parser's classes and transitions. The
// fuzz target lays out exactly these arguments, so an engine that takes one
// too many, or the wrong kind, reads past them.
#ifndef FUZZ_FORMAT_MODEL_H
#define FUZZ_FORMAT_MODEL_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class ArgKind { Int, Star, NarrowText, WideText, Double, LongDouble };

struct FormatArg {
    ArgKind kind;
    int precision; // of a text argument: how many characters it may be read to, -1 for all
};

struct FormatModel {
    std::vector<FormatArg> args;
    bool platformLike = true; // every directive reads the same to the platform's snprintf
    bool tooSlow = false;     // a floating-point field so wide that formatting it is not worth a run
};

// Supplies the value of each '*' as the walk meets it; the model needs them to know what follows.
template <typename Char, typename StarValue>
FormatModel ModelFormat(const std::basic_string<Char> &format, StarValue star)
{
    enum { OTHER, PERCENT, DOT, STAR, ZERO, DIGIT, FLAG, LENGTH, CONVERSION };
    enum { LITERAL, INTRO, FLAGS, WIDTH, POINT, PRECISION, MODIFIER, CONVERTED, INVALID };
    static constexpr uint8_t next[8][9] = {
        {0, 1, 0, 0, 0, 0, 0, 0, 0}, {8, 0, 4, 3, 2, 3, 2, 6, 7}, {8, 8, 4, 3, 2, 3, 2, 6, 7},
        {8, 8, 4, 8, 3, 3, 2, 6, 7}, {8, 8, 8, 5, 5, 5, 8, 6, 7}, {8, 8, 8, 8, 5, 5, 8, 6, 7},
        {8, 8, 8, 8, 8, 8, 8, 6, 7}, {0, 1, 0, 0, 0, 0, 0, 0, 0},
    };
    auto classOf = [](uint32_t c) -> int {
        if (c > (sizeof(Char) == 1 ? 0xFFu : 0x7Eu)) {
            return static_cast<int>(OTHER);
        }
        const std::string_view length = "ILNZhjlqtwz", conversion = "CEFGSXcdefgiopsux", flags = " #+-";
        const char ch = static_cast<char>(c);
        return c == '%'                                           ? PERCENT
               : c == '.'                                         ? DOT
               : c == '*'                                         ? STAR
               : c == '0'                                         ? ZERO
               : c >= '1' && c <= '9'                             ? DIGIT
               : flags.find(ch) != flags.npos                     ? FLAG
               : c != 0 && length.find(ch) != length.npos         ? LENGTH
               : c != 0 && conversion.find(ch) != conversion.npos ? CONVERSION
                                                                  : OTHER;
    };
    constexpr long kWidthMax = 214748360;
    constexpr bool kWide = sizeof(Char) != 1;
    FormatModel m;
    int state = LITERAL;
    long width = 0, precision = -1;
    bool widthFromArgs = false, precisionFromArgs = false;
    std::string modifiers, flagSet;
    bool isLong = false, isShort = false, isWide = false, isLongDouble = false; // modifier bits
    bool canonical = true; // flags, width, precision, modifiers in that order, each at most once
    auto code = [&](size_t i) { return i < format.size() ? static_cast<uint32_t>(format[i]) : 0u; };
    for (size_t i = 0; i < format.size(); ++i) {
        const uint32_t c = code(i);
        const int cls = classOf(c);
        const int to = next[state][cls];
        if (to == INVALID) {
            m.platformLike = false;
            return m;
        }
        switch (to) {
        case INTRO:
            width = 0, precision = -1, widthFromArgs = precisionFromArgs = false;
            modifiers.clear(), flagSet.clear(), canonical = true;
            isLong = isShort = isWide = isLongDouble = false;
            break;
        case FLAGS:
            canonical = canonical && state <= FLAGS;
            flagSet += static_cast<char>(c);
            break;
        case WIDTH:
            if (c == '*') {
                const long v = star();
                m.args.push_back({ArgKind::Star, -1});
                widthFromArgs = true;
                width = v < 0 ? -v : v;
                if (width > kWidthMax) {
                    m.platformLike = false;
                    return m; // the directive fails and ends the call
                }
            } else if (!widthFromArgs) {
                if (state != WIDTH) {
                    canonical = canonical && width == 0;
                    width = c - '0';
                } else if (width > kWidthMax / 10) {
                    m.platformLike = false;
                    return m;
                } else {
                    width = width * 10 + (c - '0');
                }
            } else {
                canonical = false;
            }
            break;
        case POINT:
            precision = 0;
            break;
        case PRECISION:
            if (c == '*') {
                const long v = star();
                m.args.push_back({ArgKind::Star, -1});
                precisionFromArgs = true;
                if (v > kWidthMax) {
                    m.platformLike = false;
                    return m;
                }
                precision = v < 0 ? -1 : v;
            } else if (!precisionFromArgs) {
                if (precision > kWidthMax / 10) {
                    m.platformLike = false;
                    return m;
                }
                precision = precision * 10 + (c - '0');
            } else {
                canonical = false;
            }
            break;
        case MODIFIER:
            modifiers += static_cast<char>(c);
            if (c == 'I') {
                const uint32_t a = code(i + 1), b = code(i + 2);
                if ((a == '3' && b == '2') || (a == '6' && b == '4')) {
                    i += 2;
                } else if (a == 0 || std::string_view("Xdioux").find(static_cast<char>(a)) == std::string_view::npos) {
                    m.platformLike = false;
                    state = LITERAL; // 'I' is written as text and the next character read afresh
                    continue;
                }
            } else if ((c == 'h' || c == 'l') && code(i + 1) == c) {
                modifiers += static_cast<char>(c); // hh and ll: a size of their own, not 'h' or 'l'
                ++i;
            } else {
                isShort = isShort || c == 'h';
                isLong = isLong || c == 'l';
                isWide = isWide || c == 'w';
                isLongDouble = isLongDouble || c == 'L' || c == 'q';
            }
            break;
        case CONVERTED: {
            const char conv = static_cast<char>(c);
            const std::string_view ints = "diouxXp";
            bool plain = canonical;
            if (ints.find(conv) != std::string_view::npos || conv == 'c' || conv == 'C') {
                m.args.push_back({ArgKind::Int, -1});
                plain = plain && (modifiers.empty() || modifiers == "h" || modifiers == "hh" || modifiers == "l" ||
                                  modifiers == "ll" || modifiers == "z" || modifiers == "j" || modifiers == "t");
                // Only plain '%p' and '%c' with width or '-' read alike; precision above 512 is ours alone.
                if (conv == 'p' || conv == 'c') {
                    plain = plain && modifiers.empty() && precision < 0 &&
                            flagSet.find_first_not_of('-') == std::string::npos;
                }
                plain = plain && conv != 'C' && precision <= 512;
            } else if (conv == 's' || conv == 'S') {
                // Wide text: narrow engine with 'l' or 'w' (S: unless only 'h'), wide engine with 'l' only.
                const bool wideText = kWide ? isLong : (isLong || isWide || (conv == 'S' && !isShort));
                m.args.push_back({wideText ? ArgKind::WideText : ArgKind::NarrowText, static_cast<int>(precision)});
                plain = plain && !kWide && conv == 's' && modifiers.empty() && flagSet.find('0') == std::string::npos;
            } else {
                const bool longDouble = isLongDouble;
                const long p = precision < 0 ? 6 : precision;
                m.args.push_back({longDouble ? ArgKind::LongDouble : ArgKind::Double, -1});
                if (p > (longDouble ? 214743388 : 214748011)) {
                    m.platformLike = false;
                    return m; // the directive takes its value, then fails and ends the call
                }
                m.tooSlow = m.tooSlow || p > 4096 || width > 4096;
                plain = plain && (modifiers.empty() || modifiers == "L" || modifiers == "l");
            }
            m.platformLike = m.platformLike && plain && width <= 4096;
            break;
        }
        default:
            break;
        }
        state = to;
    }
    m.platformLike = m.platformLike && (state == LITERAL || state == CONVERTED);
    return m;
}

#endif
