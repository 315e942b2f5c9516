// Parameters of one fuzz run, read from the front of the input so that seeds
// can be written as plain byte strings. Past the end every value reads as 0.
#ifndef FUZZ_FUZZ_READER_H
#define FUZZ_FUZZ_READER_H

#include <cstddef>
#include <cstdint>
#include <string_view>

class FuzzReader {
public:
    FuzzReader(const uint8_t *data, size_t size) : data_(data), size_(size) {}

    bool empty() const { return at_ >= size_; }

    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }

    // Little-endian unsigned value of sizeof(T) bytes.
    template <typename T> T value()
    {
        T v = 0;
        for (size_t i = 0; i < sizeof(T); ++i) {
            v = static_cast<T>(v | static_cast<T>(static_cast<T>(byte()) << (8 * i)));
        }
        return v;
    }

    // A value in [0, bound], from two bytes.
    size_t upTo(size_t bound) { return value<uint16_t>() % (bound + 1); }

    // Bytes up to the next zero byte (consumed) or the end.
    std::string_view text()
    {
        size_t start = at_;
        while (at_ < size_ && data_[at_] != 0) {
            ++at_;
        }
        std::string_view s(reinterpret_cast<const char *>(data_ + start), at_ - start);
        if (at_ < size_) {
            ++at_;
        }
        return s;
    }

    // Everything not read yet.
    std::string_view rest()
    {
        std::string_view s(reinterpret_cast<const char *>(data_ + at_), size_ - (at_ < size_ ? at_ : size_));
        at_ = size_;
        return s;
    }

    // A destination size as a caller states it: mostly one within room, sometimes 0 or beyond limit.
    size_t statedSize(size_t room, size_t limit)
    {
        switch (byte() % 8) {
        case 0:
            return 0;
        case 1:
            return limit + 1;
        case 2:
            return limit + 1 + value<uint32_t>() % 8;
        case 3:
            return SIZE_MAX - byte();
        default:
            return upTo(room);
        }
    }

private:
    const uint8_t *data_;
    size_t size_;
    size_t at_ = 0;
};

#endif
