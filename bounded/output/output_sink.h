// Where an engine stores its text: never more than the capacity it was given.
#ifndef BOUNDED_OUTPUT_OUTPUT_SINK_H
#define BOUNDED_OUTPUT_OUTPUT_SINK_H

#include <cstddef>
#include <cstring>

namespace bounded::output {

// Engine outcomes besides a length.
constexpr int SEC_FMT_REFUSED = -1;
constexpr int SEC_FMT_TRUNCATED = -2;

// Runs of this many bytes or more are copied with the platform memcpy.
constexpr size_t SEC_FMT_MEMCPY_MIN_BYTES = 16;

template <typename CharT> void CopyChars(CharT *to, const CharT *from, size_t n)
{
    if (n * sizeof(CharT) >= SEC_FMT_MEMCPY_MIN_BYTES) {
        std::memcpy(to, from, n * sizeof(CharT));
        return;
    }
    // Short runs are often digits stored a moment ago: wider loads would wait for those stores.
    for (size_t i = 0; i < n; ++i) {
        to[i] = from[i];
    }
}

// Stores into room already claimed from a sink.
template <typename CharT> struct ClaimedOutput {
    CharT *next;

    void Fill(CharT c, size_t n)
    {
        for (size_t i = 0; i < n; ++i) {
            next[i] = c;
        }
        next += n;
    }
    void Copy(const CharT *text, size_t n)
    {
        CopyChars(next, text, n);
        next += n;
    }
};

// Stores what fits into dest; the first write that does not fit is refused, and nothing is stored after it.
template <typename CharT> class OutputSink {
public:
    OutputSink(CharT *dest, int destSize) : dest_(dest), next_(dest), limit_(dest + destSize) {}

    bool Refused() const { return refused_; }

    void Put(CharT c)
    {
        if (next_ == limit_) {
            refused_ = true;
            return;
        }
        *next_++ = c;
    }
    void Fill(CharT c, size_t n)
    {
        ClaimedOutput<CharT> out{next_};
        out.Fill(c, Fit(n));
        next_ = out.next;
    }
    void Copy(const CharT *text, size_t n)
    {
        ClaimedOutput<CharT> out{next_};
        out.Copy(text, Fit(n));
        next_ = out.next;
    }

    // Claims room for exactly n characters at once, or returns null and claims nothing when they do not fit.
    CharT *Claim(size_t n)
    {
        if (n > Room()) {
            return nullptr;
        }
        CharT *at = next_;
        next_ += n;
        return at;
    }

    // Terminates the text; `complete` says the format was used up without error.
    int Finish(bool complete)
    {
        if (refused_ || (complete && next_ == limit_)) {
            limit_[-1] = CharT{0};
            return SEC_FMT_TRUNCATED;
        }
        if (!complete) {
            dest_[0] = CharT{0};
            return SEC_FMT_REFUSED;
        }
        *next_ = CharT{0};
        return static_cast<int>(next_ - dest_);
    }

private:
    size_t Room() const { return static_cast<size_t>(limit_ - next_); }

    // How many of n characters may be stored; fewer than n refuses the write.
    size_t Fit(size_t n)
    {
        size_t room = Room();
        if (n <= room) {
            return n;
        }
        refused_ = true;
        return room;
    }

    CharT *dest_;
    CharT *next_;
    CharT *limit_;
    bool refused_ = false;
};

} // namespace bounded::output

#endif
