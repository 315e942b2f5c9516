// Table-driven checks of the copy family: each case names where dest and src
// lie in one arena, the call's result and what it may write.
#ifndef TESTS_BOUNDED_COPY_CASES_H
#define TESTS_BOUNDED_COPY_CASES_H

#include <gtest/gtest.h>

#include <cstddef>
#include <span>

#include "arena.h"

enum class Effect { None, Copy, Reset };

inline constexpr ptrdiff_t kNull = -1;
inline constexpr size_t kArenaSize = 96;

struct CopyCase {
    const char *name;
    ptrdiff_t dest; // offset in the arena, or kNull
    size_t destSize;
    ptrdiff_t src; // offset in the arena, or kNull
    size_t count;
    int code;
    Effect effect; // Copy: count units from src to dest; Reset: destSize units zeroed
};

template <typename Char, typename Fn> void RunCopyCases(Fn call, std::span<const CopyCase> cases)
{
    for (const CopyCase &c : cases) {
        SCOPED_TRACE(c.name);
        Arena<Char> arena(kArenaSize);
        Char *dest = c.dest == kNull ? nullptr : arena.at(c.dest);
        const Char *src = c.src == kNull ? nullptr : arena.at(c.src);
        EXPECT_EQ(call(dest, c.destSize, src, c.count), c.code);
        if (c.effect == Effect::Copy) {
            arena.expectCopy(c.dest, c.src, c.count);
        } else if (c.effect == Effect::Reset) {
            arena.expectFill(c.dest, 0, c.destSize);
        }
        EXPECT_TRUE(arena.matches()) << "first wrong unit at " << arena.firstDifference();
    }
}

#endif
