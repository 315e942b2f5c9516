// Calls the output engines through their va_list forms (so that formats outside the printf checker's
// language compile) into destinations with guard areas on both sides.
#ifndef TESTS_BOUNDED_OUTPUT_GUARDED_FORMAT_H
#define TESTS_BOUNDED_OUTPUT_GUARDED_FORMAT_H

#include <cstdarg>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bounded/bounded.h"

namespace output_test {

// A result and the text it leaves: the characters before the terminating zero it promises.
template <typename CharT> struct Outcome {
    int result;
    std::basic_string<CharT> text;
    bool operator==(const Outcome &) const = default;
};

inline Outcome<char> Done(const std::string &text)
{
    return {static_cast<int>(text.size()), text};
}
inline Outcome<char> Cut(const std::string &text)
{
    return {-2, text};
}
inline Outcome<char> Refused()
{
    return {-1, ""};
}
inline Outcome<wchar_t> Done(const std::wstring &text)
{
    return {static_cast<int>(text.size()), text};
}
inline Outcome<wchar_t> Cut(const std::wstring &text)
{
    return {-2, text};
}
inline Outcome<wchar_t> RefusedWide()
{
    return {-1, L""};
}

std::ostream &operator<<(std::ostream &os, const Outcome<char> &outcome);
std::ostream &operator<<(std::ostream &os, const Outcome<wchar_t> &outcome);

// size characters with 16 guard characters on each side.
template <typename CharT> class GuardedDest {
public:
    static constexpr size_t kGuard = 16;
    // No text of the tests contains this character.
    static constexpr CharT kPattern = static_cast<CharT>(sizeof(CharT) == 1 ? 0xa5 : 0x5aa5a5a5);

    explicit GuardedDest(size_t size) : size_(size), storage_(size + 2 * kGuard, kPattern) {}

    CharT *Data() { return storage_.data() + kGuard; }
    const CharT *Data() const { return storage_.data() + kGuard; }
    size_t Size() const { return size_; }

    bool GuardsIntact() const
    {
        for (size_t i = 0; i < kGuard; ++i) {
            if (storage_[i] != kPattern || storage_[kGuard + size_ + i] != kPattern) {
                return false;
            }
        }
        return true;
    }

    // The text an engine result promises; an unkept promise is a test failure.
    Outcome<CharT> Read(int result) const
    {
        const CharT *data = Data();
        size_t len = result >= 0 ? static_cast<size_t>(result) : result == -2 ? size_ - 1 : 0;
        EXPECT_LT(len, size_) << "result " << result << " beyond the destination";
        if (len >= size_) {
            return {result, {}};
        }
        EXPECT_EQ(data[len], CharT{0}) << "no terminating zero after " << len << " characters";
        return {result, std::basic_string<CharT>(data, len)};
    }

private:
    size_t size_;
    std::vector<CharT> storage_;
};

// SecVsnprintfImpl / SecVswprintfImpl into a guarded destination of `size` characters.
Outcome<char> Narrow(size_t size, const char *format, ...);
Outcome<wchar_t> Wide(size_t size, const wchar_t *format, ...);

// Any v-form entry point with its own size arguments, into a guarded destination.
template <typename CharT, typename Call> Outcome<CharT> Guarded(size_t size, Call &&call)
{
    GuardedDest<CharT> dest(size);
    int result = call(dest.Data());
    EXPECT_TRUE(dest.GuardsIntact()) << "write outside the destination";
    return dest.Read(result);
}

} // namespace output_test

#endif
