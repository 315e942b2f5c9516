// Character classes and parser transitions of the formatted-output engines.
#ifndef BOUNDED_OUTPUT_FORMAT_TABLES_H
#define BOUNDED_OUTPUT_FORMAT_TABLES_H

#include <array>
#include <cstdint>
#include <type_traits>

namespace bounded::output {

enum CharClass : std::uint8_t {
    CL_OTHER,
    CL_PERCENT,
    CL_DOT,
    CL_STAR,
    CL_ZERO,
    CL_DIGIT,
    CL_FLAG,
    CL_LENGTH,
    CL_CONVERSION,
    CL_COUNT
};

enum ParseState : std::uint8_t {
    ST_LITERAL,
    ST_PERCENT,
    ST_FLAG,
    ST_WIDTH,
    ST_DOT,
    ST_PRECISION,
    ST_LENGTH,
    ST_CONVERSION,
    ST_INVALID,
    ST_COUNT
};

constexpr std::array<std::uint8_t, 256> MakeCharClassTable()
{
    std::array<std::uint8_t, 256> table{};
    auto assign = [&table](const char *members, CharClass cls) {
        for (; *members != '\0'; ++members) {
            table[static_cast<unsigned char>(*members)] = cls;
        }
    };
    assign("%", CL_PERCENT);
    assign(".", CL_DOT);
    assign("*", CL_STAR);
    assign("0", CL_ZERO);
    assign("123456789", CL_DIGIT);
    assign(" #+-", CL_FLAG);
    assign("ILNZhjlqtwz", CL_LENGTH);
    assign("CEFGSXcdefgiopsux", CL_CONVERSION);
    return table;
}

constexpr std::array<std::uint8_t, 256> charClassTable = MakeCharClassTable();

// Next state, indexed [current state][class of the character read]; one row per current state, its
// cells in the order of the classes: OTHER PERCENT DOT STAR ZERO DIGIT FLAG LENGTH CONVERSION.
constexpr ParseState nextStateTable[ST_COUNT][CL_COUNT] = {
    // ST_LITERAL
    {ST_LITERAL, ST_PERCENT, ST_LITERAL, ST_LITERAL, ST_LITERAL, ST_LITERAL, ST_LITERAL, ST_LITERAL, ST_LITERAL},
    // ST_PERCENT: "%%" is literal text
    {ST_INVALID, ST_LITERAL, ST_DOT, ST_WIDTH, ST_FLAG, ST_WIDTH, ST_FLAG, ST_LENGTH, ST_CONVERSION},
    // ST_FLAG
    {ST_INVALID, ST_INVALID, ST_DOT, ST_WIDTH, ST_FLAG, ST_WIDTH, ST_FLAG, ST_LENGTH, ST_CONVERSION},
    // ST_WIDTH: a flag may follow width digits
    {ST_INVALID, ST_INVALID, ST_DOT, ST_INVALID, ST_WIDTH, ST_WIDTH, ST_FLAG, ST_LENGTH, ST_CONVERSION},
    // ST_DOT
    {ST_INVALID, ST_INVALID, ST_INVALID, ST_PRECISION, ST_PRECISION, ST_PRECISION, ST_INVALID, ST_LENGTH,
     ST_CONVERSION},
    // ST_PRECISION
    {ST_INVALID, ST_INVALID, ST_INVALID, ST_INVALID, ST_PRECISION, ST_PRECISION, ST_INVALID, ST_LENGTH, ST_CONVERSION},
    // ST_LENGTH
    {ST_INVALID, ST_INVALID, ST_INVALID, ST_INVALID, ST_INVALID, ST_INVALID, ST_INVALID, ST_LENGTH, ST_CONVERSION},
    // ST_CONVERSION: what follows a directive reads as after literal text
    {ST_LITERAL, ST_PERCENT, ST_LITERAL, ST_LITERAL, ST_LITERAL, ST_LITERAL, ST_LITERAL, ST_LITERAL, ST_LITERAL},
    // ST_INVALID: never a current state
    {ST_LITERAL, ST_LITERAL, ST_LITERAL, ST_LITERAL, ST_LITERAL, ST_LITERAL, ST_LITERAL, ST_LITERAL, ST_LITERAL},
};

// Characters above 0x7e never take part in a directive.
template <typename CharT> constexpr CharClass ClassOf(CharT c)
{
    if constexpr (sizeof(CharT) == 1) {
        return static_cast<CharClass>(charClassTable[static_cast<unsigned char>(c)]);
    } else {
        // Negative values are the codes above 0x7fffffff.
        return c < 0 || c > 0x7e ? CL_OTHER : static_cast<CharClass>(charClassTable[static_cast<unsigned char>(c)]);
    }
}

constexpr ParseState NextState(ParseState state, CharClass cls)
{
    return nextStateTable[state][cls];
}

// Outside a directive every character but '%' stays literal text; the engines copy such runs whole.
constexpr bool OnlyPercentLeavesText(ParseState state)
{
    for (int cls = 0; cls < CL_COUNT; ++cls) {
        ParseState next = NextState(state, static_cast<CharClass>(cls));
        if (next != (cls == CL_PERCENT ? ST_PERCENT : ST_LITERAL)) {
            return false;
        }
    }
    return true;
}
static_assert(OnlyPercentLeavesText(ST_LITERAL) && OnlyPercentLeavesText(ST_CONVERSION));

} // namespace bounded::output

#endif
