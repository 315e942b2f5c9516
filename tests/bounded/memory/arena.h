// A byte arena with a known pattern; tests compare the whole arena against the
// expected image, so any write outside the destination shows up as a mismatch.
#ifndef TESTS_BOUNDED_ARENA_H
#define TESTS_BOUNDED_ARENA_H

#include <cstddef>
#include <cstring>
#include <vector>

template <typename Char> class Arena {
public:
    explicit Arena(size_t size) : cells_(size)
    {
        for (size_t i = 0; i < size; ++i) {
            cells_[i] = static_cast<Char>(0x40 + i % 61);
        }
        image_ = cells_;
    }

    Char *at(size_t offset) { return cells_.data() + offset; }
    // Takes the present contents as the expected ones, after a test has laid out its inputs.
    void settle() { image_ = cells_; }
    // The expected contents, edited by the test to say what the call may write.
    Char *expected(size_t offset) { return image_.data() + offset; }
    void expectCopy(size_t to, size_t from, size_t count)
    {
        std::memmove(expected(to), expected(from), count * sizeof(Char));
    }
    void expectFill(size_t to, Char value, size_t count)
    {
        for (size_t i = 0; i < count; ++i) {
            image_[to + i] = value;
        }
    }
    bool matches() const { return cells_ == image_; }
    bool sameCells(const Arena &other) const { return cells_ == other.cells_; }
    // Index of the first cell that differs from the expected contents, or the size.
    size_t firstDifference() const
    {
        size_t i = 0;
        while (i < cells_.size() && cells_[i] == image_[i]) {
            ++i;
        }
        return i;
    }

private:
    std::vector<Char> cells_;
    std::vector<Char> image_;
};

#endif
