// A destination with guard bytes on both sides, so that a test sees any write outside it.
#ifndef TESTS_BOUNDED_INPUT_GUARDED_H
#define TESTS_BOUNDED_INPUT_GUARDED_H

#include <cstddef>
#include <cstring>
#include <string>

// Places N elements of T between two 16-byte guards inside one aligned byte array, with one byte
// pattern for the guards and another for the elements. A test passes get() to the code it checks,
// then asks whether the guards survived and which elements still hold the fill.
template <typename T, size_t N> class Guarded {
public:
    static constexpr unsigned char kGuard = 0xA5;
    static constexpr unsigned char kFill = 0x5A;

    Guarded()
    {
        // The order matters: this covers the elements too, and the next call then puts the fill
        // over them.
        memset(bytes_, kGuard, sizeof bytes_);
        memset(bytes_ + kPad, kFill, sizeof(T) * N);
    }

    T *get() { return reinterpret_cast<T *>(bytes_ + kPad); }
    T &operator[](size_t i) { return get()[i]; }
    static constexpr unsigned size() { return static_cast<unsigned>(N); }

    bool GuardsIntact() const
    {
        for (size_t i = 0; i < kPad; ++i) {
            if (bytes_[i] != kGuard || bytes_[kPad + sizeof(T) * N + i] != kGuard) {
                return false;
            }
        }
        return true;
    }

    // True when element i was never written.
    bool Untouched(size_t i) const
    {
        // An element whose written bytes all equal kFill still counts as untouched.
        const unsigned char *p = bytes_ + kPad + i * sizeof(T);
        for (size_t k = 0; k < sizeof(T); ++k) {
            if (p[k] != kFill) {
                return false;
            }
        }
        return true;
    }

    bool AllUntouched() const
    {
        for (size_t i = 0; i < N; ++i) {
            if (!Untouched(i)) {
                return false;
            }
        }
        return true;
    }

private:
    static constexpr size_t kPad = 16;
    alignas(16) unsigned char bytes_[kPad + sizeof(T) * N + kPad];
};

#endif
