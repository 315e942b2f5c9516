// Table-driven checks of the string functions, run alike on the narrow and the wide forms.
#ifndef TESTS_BOUNDED_STRING_CASES_H
#define TESTS_BOUNDED_STRING_CASES_H

#include <gtest/gtest.h>

#include <cstddef>
#include <span>

#include "../memory/arena.h"

inline constexpr ptrdiff_t kNull = -1;

struct StringCase {
    const char *name;
    const char *destText; // laid out at dest first; nullptr leaves the arena's pattern (no zero)
    ptrdiff_t dest;       // offset in the arena, or kNull
    size_t destSize;
    const char *srcText; // laid out at src next, so it may lie inside dest
    ptrdiff_t src;       // offset in the arena, or kNull
    size_t count;
    int code;
    const char *result; // the string written at dest with its zero; nullptr: nothing written
};

template <typename Char> void Place(Char *at, const char *text)
{
    for (size_t i = 0;; ++i) {
        at[i] = static_cast<Char>(text[i]);
        if (text[i] == 0) {
            return;
        }
    }
}

template <typename Char> void Place(Arena<Char> &arena, ptrdiff_t offset, const char *text)
{
    if (text != nullptr && offset != kNull) {
        Place(arena.at(offset), text);
    }
}

// call(dest, destSize, src, count) -> result code
template <typename Char, typename Fn> void RunStringCases(Fn call, std::span<const StringCase> cases)
{
    for (const StringCase &c : cases) {
        SCOPED_TRACE(c.name);
        Arena<Char> arena(160);
        Place(arena, c.dest, c.destText);
        Place(arena, c.src, c.srcText);
        arena.settle();
        Char *dest = c.dest == kNull ? nullptr : arena.at(c.dest);
        const Char *src = c.src == kNull ? nullptr : arena.at(c.src);
        EXPECT_EQ(call(dest, c.destSize, src, c.count), c.code);
        if (c.result != nullptr) {
            Place(arena.expected(c.dest), c.result);
        }
        EXPECT_TRUE(arena.matches()) << "first wrong unit at " << arena.firstDifference();
    }
}

#endif
