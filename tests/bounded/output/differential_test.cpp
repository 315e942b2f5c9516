// Generated formats against the platform's snprintf and swprintf, wherever the two sets of rules coincide.
//
// Known differences, left out of the generated formats (the engine tests cover our side):
//  - %p with '+' or ' ' (the platform adds a sign) or with a precision (the platform honours it);
//  - a null %s (the platform prints nothing under a precision below 6, we cut "(null)");
//  - integer precisions above 512 (we stop at 512);
//  - flags after the width, %n, and the letters I, I32, I64, w, N, C and S, which are ours alone or mean
//    something else to the platform;
//  - the platform's wide %c takes a narrow character, ours a wide one: only ASCII values are generated;
//  - the platform's swprintf gives no text when it cuts, so wide texts are compared only when they fit.
//
// Where the C library answering here departs further from our rules, a probe finds it once and the
// generator fits (glibc shares all of these, musl none):
//  - the length spellings q, Z and L on integers: the platform is asked for ll, z and ll instead;
//  - a null %p printed "(nil)": elsewhere only non-null pointers are drawn;
//  - %lc and %ls under the '0' flag (undefined in C) padded with spaces: elsewhere no '0' on %c and %s;
//  - %p printed at all: elsewhere no %p is drawn;
//  - %c and %p padded to their width: elsewhere %c and %p get no width.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "guarded_format.h"

namespace output_test {
namespace {

// A small generator of our own, so that every build sees the same cases.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next()
    {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
    int Between(int low, int high) { return low + Below(high - low + 1); }
    bool OneIn(int n) { return Below(n) == 0; }
    template <typename T, size_t N> const T &Pick(const T (&items)[N]) { return items[Below(static_cast<int>(N))]; }

private:
    std::uint64_t state_;
};

enum class Kind { SignedInt, UnsignedInt, Char, String, Pointer, Float };

struct Directive {
    std::string text;
    std::vector<int> stars;
    Kind kind;
    std::string length;
    std::string platformText; // the same directive as the platform spells it
};

// The departures from our rules that the platform answering a comparison shows, probed once.
struct Platform {
    bool gnuLengths;
    bool nilPointer;
    bool pointers;
    bool zeroFlagPadsWideText;
    bool widthOnCharAndPointer;
};

// The platform's text for a format held in a variable, which the compiler's format check leaves
// alone: these probes ask for what it would call wrong.
template <typename... Args> std::string NarrowText(const char *format, Args... args)
{
    char text[64];
    return std::snprintf(text, sizeof text, format, args...) >= 0 ? text : "(refused)";
}

template <typename... Args> std::wstring WideText(const wchar_t *format, Args... args)
{
    wchar_t text[64];
    return std::swprintf(text, 64, format, args...) >= 0 ? text : L"(refused)";
}

const Platform &NarrowPlatform()
{
    static const Platform platform{NarrowText("%qd%Zd%Ld", 1LL, size_t{2}, 3LL) == "123",
                                   NarrowText("%p", nullptr) == "(nil)",
                                   NarrowText("%p", reinterpret_cast<void *>(1)) == "0x1",
                                   NarrowText("%03lc%03ls", static_cast<wint_t>('a'), L"b") == "  a  b",
                                   NarrowText("%3c%20p", 'a', reinterpret_cast<void *>(1)).size() == 23};
    return platform;
}

const Platform &WidePlatform()
{
    static const Platform platform{WideText(L"%qd%Zd%Ld", 1LL, size_t{2}, 3LL) == L"123",
                                   WideText(L"%p", nullptr) == L"(nil)",
                                   WideText(L"%p", reinterpret_cast<void *>(1)) == L"0x1",
                                   WideText(L"%03lc%03ls", static_cast<wint_t>('a'), L"b") == L"  a  b",
                                   WideText(L"%3c%20p", 'a', reinterpret_cast<void *>(1)).size() == 23};
    return platform;
}

// A length of ours as a platform without the GNU spellings writes it.
std::string StandardLength(const std::string &length, Kind kind)
{
    if (length == "q" || (length == "L" && kind != Kind::Float)) {
        return "ll";
    }
    return length == "Z" ? "z" : length;
}

Kind KindOf(char conversion)
{
    switch (conversion) {
    case 'd':
    case 'i':
        return Kind::SignedInt;
    case 'u':
    case 'o':
    case 'x':
    case 'X':
        return Kind::UnsignedInt;
    case 'c':
        return Kind::Char;
    case 's':
        return Kind::String;
    case 'p':
        return Kind::Pointer;
    default:
        return Kind::Float;
    }
}

std::string LiteralText(Random &random)
{
    std::string text;
    for (int n = random.Below(5); n > 0; --n) {
        if (random.OneIn(6)) {
            text += "%%";
        } else {
            char c = static_cast<char>(random.Between(0x20, 0x7e));
            text += c == '%' ? '_' : c;
        }
    }
    return text;
}

Directive MakeDirective(Random &random, const Platform &platform)
{
    static const char conversions[] = {'d', 'i', 'u', 'o', 'x', 'X', 'c', 's', 'p', 'e', 'E', 'f', 'F', 'g', 'G'};
    static const char *const intLengths[] = {"", "", "", "hh", "h", "l", "ll", "j", "z", "t", "L", "q", "Z"};
    static const char *const floatLengths[] = {"", "", "l", "L"};
    static const char *const textLengths[] = {"", "l"};
    char conversion = random.Pick(conversions);
    while (conversion == 'p' && !platform.pointers) {
        conversion = random.Pick(conversions);
    }
    Directive d{"%", {}, KindOf(conversion), "", ""};
    for (int n = random.Below(4); n > 0; --n) {
        char flag = random.Pick({'-', '+', ' ', '#', '0'});
        bool allowed =
            (flag != '#' || d.kind == Kind::UnsignedInt || d.kind == Kind::Float) &&
            (d.kind != Kind::Pointer || (flag != '+' && flag != ' ')) &&
            (flag != '0' || (d.kind != Kind::Char && d.kind != Kind::String) || platform.zeroFlagPadsWideText);
        if (allowed) {
            d.text += flag;
        }
    }
    const bool widthAllowed = platform.widthOnCharAndPointer || (d.kind != Kind::Char && d.kind != Kind::Pointer);
    switch (widthAllowed ? random.Below(3) : 0) {
    case 1:
        d.text += std::to_string(random.Between(1, 30));
        break;
    case 2:
        d.text += '*';
        d.stars.push_back(random.Between(-30, 30));
        break;
    default:
        break;
    }
    if (d.kind != Kind::Char && d.kind != Kind::Pointer) {
        switch (random.Below(4)) {
        case 1:
            d.text += '.';
            break;
        case 2:
            d.text += "." + std::to_string(random.Between(0, 40));
            break;
        case 3:
            d.text += ".*";
            d.stars.push_back(random.Between(-5, 40));
            break;
        default:
            break;
        }
    }
    switch (d.kind) {
    case Kind::SignedInt:
    case Kind::UnsignedInt:
        d.length = random.Pick(intLengths);
        break;
    case Kind::Float:
        d.length = random.Pick(floatLengths);
        break;
    case Kind::Char:
    case Kind::String:
        d.length = random.Pick(textLengths);
        break;
    case Kind::Pointer:
        break;
    }
    d.platformText = d.text + (platform.gnuLengths ? d.length : StandardLength(d.length, d.kind)) + conversion;
    d.text += d.length;
    d.text += conversion;
    return d;
}

// Calls fn with the star arguments of the directive followed by the value.
template <typename Value, typename Fn> void WithStars(const std::vector<int> &stars, Value value, Fn &&fn)
{
    switch (stars.size()) {
    case 0:
        fn(value);
        break;
    case 1:
        fn(stars[0], value);
        break;
    default:
        fn(stars[0], stars[1], value);
        break;
    }
}

// Calls fn with one value of the type the directive takes.
template <typename Fn> void WithValue(Random &random, const Directive &d, const Platform &platform, Fn &&fn)
{
    static const long long ints[] = {0, 1, -1, 7, 255, 256, 65535, 65536, INT32_MAX, INT32_MIN, INT64_MAX, INT64_MIN};
    static const double doubles[] = {0.0,      -0.0,     1.5,       -2.5, 0.1,     1e-300,  1e300, 123.456, 999999.95,
                                     -1.25e-5, INFINITY, -INFINITY, NAN,  2.0 / 3, 65536.0, 1e22,  5e-324,  -7.0};
    static const char *const strings[] = {"", "a", "hello", "a longer string with spaces",
                                          "0123456789012345678901234567890123456789012345678901234567890123"};
    static const wchar_t *const wideStrings[] = {L"", L"a", L"hello", L"a longer string with spaces",
                                                 L"0123456789012345678901234567890123456789012345678901234567890123"};
    long long integer = random.OneIn(3) ? random.Pick(ints) : static_cast<long long>(random.Next());
    bool is64 = !d.length.empty() && d.length != "h" && d.length != "hh";
    switch (d.kind) {
    case Kind::SignedInt:
        if (is64) {
            WithStars(d.stars, integer, fn);
        } else {
            WithStars(d.stars, static_cast<int>(integer), fn);
        }
        break;
    case Kind::UnsignedInt:
        if (is64) {
            WithStars(d.stars, static_cast<unsigned long long>(integer), fn);
        } else {
            WithStars(d.stars, static_cast<unsigned>(integer), fn);
        }
        break;
    case Kind::Char:
        WithStars(d.stars, random.Between(0x20, 0x7e), fn);
        break;
    case Kind::String: {
        int which = random.Below(5);
        if (d.length == "l") {
            WithStars(d.stars, wideStrings[which], fn);
        } else {
            WithStars(d.stars, strings[which], fn);
        }
        break;
    }
    case Kind::Pointer:
        WithStars(d.stars,
                  random.OneIn(4) && platform.nilPointer
                      ? nullptr
                      : reinterpret_cast<void *>((random.Next() >> random.Below(64)) | 1),
                  fn);
        break;
    case Kind::Float: {
        double value = random.OneIn(2) ? random.Pick(doubles)
                                       : std::ldexp(static_cast<double>(random.Next()), random.Between(-80, 20));
        if (d.length == "L") {
            WithStars(d.stars, static_cast<long double>(value), fn);
        } else {
            WithStars(d.stars, value, fn);
        }
        break;
    }
    }
}

std::wstring Widen(const std::string &text)
{
    return std::wstring(text.begin(), text.end());
}

TEST(OutputDifferential, NarrowEngineMatchesThePlatform)
{
    Random random(20240611);
    static const size_t capacities[] = {1, 2, 3, 7, 16, 40, 4096};
    for (int i = 0; i < 20000; ++i) {
        Directive d = MakeDirective(random, NarrowPlatform());
        const std::string before = LiteralText(random);
        const std::string after = LiteralText(random);
        std::string format = before + d.text + after;
        const std::string platformFormat = before + d.platformText + after;
        size_t capacity = random.Pick(capacities);
        WithValue(random, d, NarrowPlatform(), [&](auto... args) {
            std::vector<char> platform(capacity);
            int full = std::snprintf(platform.data(), capacity, platformFormat.c_str(), args...);
            ASSERT_GE(full, 0) << format;
            Outcome<char> expected =
                static_cast<size_t>(full) < capacity ? Done(platform.data()) : Cut(platform.data());
            ASSERT_EQ(Narrow(capacity, format.c_str(), args...), expected)
                << "format '" << format << "', capacity " << capacity;
        });
    }
}

TEST(OutputDifferential, WideEngineMatchesThePlatform)
{
    Random random(77);
    for (int i = 0; i < 5000; ++i) {
        Directive d = MakeDirective(random, WidePlatform());
        const std::string before = LiteralText(random);
        const std::string after = LiteralText(random);
        std::wstring format = Widen(before + d.text + after);
        const std::wstring platformFormat = Widen(before + d.platformText + after);
        WithValue(random, d, WidePlatform(), [&](auto... args) {
            wchar_t platform[4096];
            int full = std::swprintf(platform, 4096, platformFormat.c_str(), args...);
            ASSERT_GE(full, 0) << std::string(platformFormat.begin(), platformFormat.end());
            ASSERT_EQ(Wide(4096, format.c_str(), args...), Done(platform))
                << "format '" << std::string(format.begin(), format.end()) << "'";
        });
    }
}

} // namespace
} // namespace output_test
