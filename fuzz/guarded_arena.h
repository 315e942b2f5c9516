// A heap block of exactly the size a fuzz run asks for, with guard cells on
// both sides. AddressSanitizer sees any access past the block; the guards and
// the saved image show any write outside the cells a call may change.
#ifndef FUZZ_GUARDED_ARENA_H
#define FUZZ_GUARDED_ARENA_H

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

template <typename Cell> class GuardedArena {
public:
    static constexpr size_t kGuardCells = 16;

    explicit GuardedArena(size_t cells) : cells_(cells), block_(kGuardCells * 2 + cells)
    {
        for (size_t i = 0; i < block_.size(); ++i) {
            block_[i] = static_cast<Cell>(0xA5 + i);
        }
    }

    size_t size() const { return cells_; }
    Cell *data() { return block_.data() + kGuardCells; }
    const Cell *data() const { return block_.data() + kGuardCells; }

    // Remembers the present contents as the expected ones.
    void settle() { expected_ = block_; }
    // The expected contents of cell i, for a check to edit before it compares.
    Cell &expected(size_t i) { return expected_[kGuardCells + i]; }
    const Cell *expectedData() const { return expected_.data() + kGuardCells; }
    // True when every cell, guards included, holds its expected value.
    bool matches() const { return block_ == expected_; }

private:
    size_t cells_;
    std::vector<Cell> block_;
    std::vector<Cell> expected_;
};

#endif
