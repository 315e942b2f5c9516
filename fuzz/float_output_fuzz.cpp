// Floating-point directives against the platform's snprintf: every directive
// of e E f F g G with flags, width, precision, '*' and a size letter, every
// double, alone or among text, in each rounding mode and, where one is
// installed, a locale with a decimal comma. The complete text, a cut text and
// the wide engine's text must all be the platform's.
//
// Input layout: a flag byte (bits 0-4 the flags - + space # 0, bit 5 text
// around the directive, bit 6 the size letter 'l', bit 7 the decimal comma),
// a width byte (0 none, below 0x80 the width, else '*' with the byte's low
// seven bits as a signed value), a precision byte (0xFF none, 0xFE '.' alone,
// from 0x80 '.*' with the low seven bits less 8, else the digits), the
// conversion (byte % 6 of e E f F g G), the rounding mode (byte % 8: 4 up,
// 5 down, 6 toward zero, else to nearest), a capacity byte, and the 8 bytes of
// the double.
#include <cfenv>
#include <cstdarg>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "bounded/bounded.h"
#include "fuzz_reader.h"

namespace {

struct Case {
    std::string format;
    std::vector<int> stars;
    double value;
    size_t capacity;
    int mode;
    bool comma;
};

Case Read(FuzzReader &in)
{
    Case c;
    const uint8_t flags = in.byte();
    const uint8_t width = in.byte();
    const uint8_t precision = in.byte();
    const char conversion = "eEfFgG"[in.byte() % 6];
    const int modes[] = {FE_TONEAREST, FE_TONEAREST, FE_TONEAREST,  FE_TONEAREST,
                         FE_UPWARD,    FE_DOWNWARD,  FE_TOWARDZERO, FE_TONEAREST};
    c.mode = modes[in.byte() % 8];
    c.capacity = 1 + in.byte();
    const uint64_t bits = in.value<uint64_t>();
    std::memcpy(&c.value, &bits, sizeof c.value);
    c.comma = (flags & 0x80) != 0;

    std::string d = "%";
    for (int i = 0; i < 5; ++i) {
        if ((flags & (1u << i)) != 0) {
            d += "-+ #0"[i];
        }
    }
    if (width >= 0x80) {
        d += '*';
        c.stars.push_back(static_cast<int8_t>(width << 1) / 2);
    } else if (width != 0) {
        d += std::to_string(width);
    }
    if (precision == 0xFE) {
        d += '.';
    } else if (precision >= 0x80 && precision != 0xFF) {
        d += ".*";
        c.stars.push_back((precision & 0x7f) - 8);
    } else if (precision != 0xFF) {
        d += "." + std::to_string(precision);
    }
    if ((flags & 0x40) != 0) {
        d += 'l';
    }
    d += conversion;
    c.format = (flags & 0x20) != 0 ? "t=" + d + ";" : d;
    return c;
}

// A function under test or the oracle through its va_list form: the formats are built at run time.
template <typename Char>
int Through(int (*form)(Char *, size_t, const Char *, va_list), Char *dest, size_t size, const Char *format, ...)
{
    va_list args;
    va_start(args, format);
    int result = form(dest, size, format, args);
    va_end(args);
    return result;
}

// Calls fn with the '*' values of the case followed by the double.
template <typename Fn> int WithArguments(const Case &c, Fn &&fn)
{
    switch (c.stars.size()) {
    case 0:
        return fn(c.value);
    case 1:
        return fn(c.stars[0], c.value);
    default:
        return fn(c.stars[0], c.stars[1], c.value);
    }
}

[[noreturn]] void Fail(const Case &c, const char *what, const std::string &got, const std::string &want)
{
    std::fprintf(stderr, "%s differs: format '%s' of %a: got '%s', the platform '%s'\n", what, c.format.c_str(),
                 c.value, got.c_str(), want.c_str());
    std::abort();
}

void Check(const Case &c)
{
    const char *format = c.format.c_str();
    std::vector<char> platform(1024);
    const int full =
        WithArguments(c, [&](auto... a) { return Through(std::vsnprintf, platform.data(), 1024, format, a...); });
    if (full < 0 || full >= 1024) {
        return;
    }
    const std::string want(platform.data(), static_cast<size_t>(full));

    std::vector<char> ours(1024);
    int got = WithArguments(c, [&](auto... a) { return Through(vsprintf_s, ours.data(), 1024, format, a...); });
    if (got != full || want != ours.data()) {
        Fail(c, "sprintf_s", got < 0 ? "(failed)" : ours.data(), want);
    }

    // Cut where the destination ends; the lone directive and the engine cut alike.
    std::vector<char> cut(c.capacity);
    got = WithArguments(
        c, [&](auto... a) { return Through(vsnprintf_truncated_s, cut.data(), c.capacity, format, a...); });
    const size_t kept = static_cast<size_t>(full) < c.capacity ? static_cast<size_t>(full) : c.capacity - 1;
    if (got != static_cast<int>(kept) || want.compare(0, kept, cut.data()) != 0 || cut[kept] != '\0') {
        Fail(c, "snprintf_truncated_s", cut.data(), want.substr(0, kept));
    }

    const std::wstring wideFormat(c.format.begin(), c.format.end());
    std::vector<wchar_t> wide(1024);
    got = WithArguments(
        c, [&](auto... a) { return Through(vswprintf_s, wide.data(), size_t{1024}, wideFormat.c_str(), a...); });
    if (got != full || std::wstring(want.begin(), want.end()) != wide.data()) {
        Fail(c, "swprintf_s", "(wide text)", want);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzReader in(data, size);
    const Case c = Read(in);
    if (c.comma && std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) {
        return 0;
    }
    std::fesetround(c.mode);
    Check(c);
    std::fesetround(FE_TONEAREST);
    std::setlocale(LC_NUMERIC, "C");
    return 0;
}
