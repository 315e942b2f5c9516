// snprintf_s beside glibc snprintf, stb_sprintf, the Safe C Library's snprintf_s and {fmt}'s format_to_n,
// each given the equivalent format. A row's size is the length of our text; stb and the Safe C Library
// print %p their own way (16 upper-case digits), the other texts are the same.
#include <cstdio>
#include <string>

#include <fmt/format.h>

#define STB_SPRINTF_IMPLEMENTATION
#include <stb_sprintf.h>

#include "bounded/bounded.h"
#include "compare.h"
#include "peer_library.h"

namespace {

using bench::kSafecUnknownSize;

constexpr size_t kDestSize = 256;

using SafecSnprintf = int (*)(char *, size_t, size_t, const char *, ...);
const SafecSnprintf safecSnprintf = bench::Safec().find<SafecSnprintf>("_snprintf_s_chk");

// Built at run time, so that no compiler turns a peer's "%s" of a known text into a plain copy.
const std::string kText64(64, 's');
const void *const kPointer = reinterpret_cast<const void *>(0x7ffd1234abcdull);

template <typename... Args> int FmtFormatToN(char *dest, fmt::format_string<Args...> format, Args &&...args)
{
    auto result = fmt::format_to_n(dest, kDestSize - 1, format, std::forward<Args>(args)...);
    *result.out = '\0';
    return static_cast<int>(result.size);
}

// call(dest) formats into a destination of kDestSize characters.
template <typename Call> void AddFormatRow(const char *subject, const char *impl, int64_t length, Call call)
{
    const int64_t sizes[] = {length};
    bench::AddRows(subject, impl, sizes, [call](benchmark::State &state) {
        char dest[kDestSize];
        if (call(dest) < 0) {
            state.SkipWithError("the call failed");
            return;
        }
        for (auto _ : state) {
            benchmark::DoNotOptimize(dest);
            benchmark::DoNotOptimize(call(dest));
            benchmark::ClobberMemory();
        }
    });
}

// One format written for every library: ours(dest), glibc(dest), ... each formats the same text.
template <typename Ours, typename Glibc, typename Stb, typename Safec, typename Fmt>
void CompareFormat(const char *subject, int64_t length, Ours ours, Glibc glibc, Stb stb, Safec safec, Fmt fmt)
{
    char text[kDestSize];
    if (ours(text) != length) {
        std::fprintf(stderr, "%s: our text is not %lld characters long\n", subject, static_cast<long long>(length));
    }
    AddFormatRow(subject, bench::kOurs, length, ours);
    AddFormatRow(subject, "glibc", length, glibc);
    AddFormatRow(subject, "stb", length, stb);
    if (safecSnprintf != nullptr) {
        AddFormatRow(subject, "safec", length, safec);
    }
    AddFormatRow(subject, "fmt", length, fmt);
}

// One row set per format: the printf format goes to every printf-style peer as a literal, so each
// call keeps the compiler's format check, and fmt_format is {fmt}'s equivalent.
#define COMPARE_FORMAT(subject, length, fmt_format, format, ...)                                                       \
    CompareFormat(                                                                                                     \
        subject, length, [](char *d) { return snprintf_s(d, kDestSize, kDestSize - 1, format, __VA_ARGS__); },         \
        [](char *d) { return std::snprintf(d, kDestSize, format, __VA_ARGS__); },                                      \
        [](char *d) { return stbsp_snprintf(d, kDestSize, format, __VA_ARGS__); },                                     \
        [](char *d) { return safecSnprintf(d, kDestSize, kSafecUnknownSize, format, __VA_ARGS__); },                   \
        [](char *d) { return FmtFormatToN(d, fmt_format, __VA_ARGS__); })

const bool kRegistered = [] {
    COMPARE_FORMAT("snprintf_s %d", 7, "{}", "%d", 1234567);
    COMPARE_FORMAT("snprintf_s mixed", 46, "{} {} {:08x} {} {:<10} {}", "%d %s %08x %c %-10s %llu", -42, "hello",
                   0xbeefu, 'c', "left", 12345678901234ull);
    COMPARE_FORMAT("snprintf_s %s", 64, "{}", "%s", kText64.c_str());
    // The whole format one double directive: it goes to the platform directly.
    COMPARE_FORMAT("snprintf_s %.3f", 5, "{:.3f}", "%.3f", 3.14159265);
    // The same directive after text: the engine's own float path.
    COMPARE_FORMAT("snprintf_s t=%.3f", 7, "t={:.3f}", "t=%.3f", 3.14159265);
    COMPARE_FORMAT("snprintf_s %g", 7, "{:g}", "%g", 3.14159265);
    COMPARE_FORMAT("snprintf_s %e", 12, "{:e}", "%e", 3.14159265);
    COMPARE_FORMAT("snprintf_s %p", 14, "{}", "%p", kPointer);
    return true;
}();

} // namespace
