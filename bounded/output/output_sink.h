/* Where an engine stores its text: never more than the capacity it was given. */
#ifndef BOUNDED_OUTPUT_OUTPUT_SINK_H
#define BOUNDED_OUTPUT_OUTPUT_SINK_H

#include <cstddef>
#include <cstring>

namespace bounded::output {

/* Engine outcomes besides a length. */
constexpr int SEC_FMT_REFUSED = -1;
constexpr int SEC_FMT_TRUNCATED = -2;

/* Runs shorter than this are stored one character at a time. */
constexpr size_t SEC_FMT_MEMCPY_MIN = 12;

template <typename CharT> class OutputSink {
public:
    OutputSink(CharT *dest, int destSize) : dest_(dest), destSize_(destSize), next_(dest), room_(destSize) {}

    /* A write was refused; nothing more is stored. */
    bool Refused() const { return room_ < 0; }

    void Put(CharT c)
    {
        if (--room_ < 0) {
            room_ = -1;
            return;
        }
        *next_++ = c;
        ++written_;
    }

    void Fill(CharT c, size_t n)
    {
        size_t stored = Reserve(n);
        for (size_t i = 0; i < stored; ++i) {
            next_[i] = c;
        }
        next_ += stored;
    }

    void Copy(const CharT *text, size_t n)
    {
        size_t stored = Reserve(n);
        if (stored >= SEC_FMT_MEMCPY_MIN) {
            std::memcpy(next_, text, stored * sizeof(CharT));
        } else {
            for (size_t i = 0; i < stored; ++i) {
                next_[i] = text[i];
            }
        }
        next_ += stored;
    }

    /* Terminates the text; `complete` says the format was used up without error. */
    int Finish(bool complete)
    {
        if (room_ < 0 || (complete && room_ == 0)) {
            dest_[destSize_ - 1] = CharT{0};
            return SEC_FMT_TRUNCATED;
        }
        if (!complete) {
            dest_[0] = CharT{0};
            return SEC_FMT_REFUSED;
        }
        *next_ = CharT{0};
        return written_;
    }

private:
    /* Takes room for n characters and returns how many may be stored; fewer than n refuses the write. */
    size_t Reserve(size_t n)
    {
        if (room_ >= 0 && n <= static_cast<size_t>(room_)) {
            room_ -= static_cast<int>(n);
            written_ += static_cast<int>(n);
            return n;
        }
        int stored = room_ > 0 ? room_ : 0;
        written_ += stored;
        room_ = -1;
        return static_cast<size_t>(stored);
    }

    CharT *dest_;
    int destSize_;
    CharT *next_;
    int room_;
    int written_ = 0;
};

} // namespace bounded::output

#endif
