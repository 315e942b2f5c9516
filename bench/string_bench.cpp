// The string functions beside glibc's length-and-copy (the physical limit) and the Safe C Library.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <type_traits>
#include <vector>

#include "bounded/bounded.h"
#include "buffers.h"
#include "compare.h"
#include "peer_library.h"

namespace {

using bench::kSafecUnknownSize;

// With its terminator each text fills a power of two: 8, 32, 256 and 4096 characters.
constexpr int64_t kLengths[] = {7, 31, 255, 4095}; // characters
// Leaves room for the longest append: 7 characters of prefix, 4095 of text and the terminator make
// 4103, below the 4160 available.
constexpr size_t kCapacity = 4096 + 64;            // every destination, in characters
constexpr size_t kPrefix = 7;                      // what an append finds in its destination

// The plain library calls the peers are made of, per character type.
template <typename Char> struct Plain;

template <> struct Plain<char> {
    static size_t Length(const char *s) { return std::strlen(s); }
    // Looks at no more than bound characters, so the source needs no terminator within them.
    static size_t Length(const char *s, size_t bound) { return strnlen(s, bound); }
    static void Copy(char *dest, const char *src, size_t count) { std::memcpy(dest, src, count); }
    // The position is kept in save rather than in hidden state, which matches the shape of
    // strtok_s.
    static char *Token(char *s, const char *delimiters, char **save) { return strtok_r(s, delimiters, save); }
    static constexpr const char *kName = "glibc";
};

// The same members for wide characters; lengths and counts are in characters here too, so the
// generic code below needs no byte arithmetic for its calls.
template <> struct Plain<wchar_t> {
    static size_t Length(const wchar_t *s) { return std::wcslen(s); }
    static size_t Length(const wchar_t *s, size_t bound) { return wcsnlen(s, bound); }
    static void Copy(wchar_t *dest, const wchar_t *src, size_t count) { std::wmemcpy(dest, src, count); }
    static wchar_t *Token(wchar_t *s, const wchar_t *delimiters, wchar_t **save)
    {
        return std::wcstok(s, delimiters, save);
    }
    static constexpr const char *kName = "glibc";
};

// A source of the row's length: "abcdef," repeated, so it also splits into tokens.
template <typename Char> std::vector<Char> Source(size_t length)
{
    // One element more than the length, left at zero as the terminator.
    std::vector<Char> text(length + 1, Char{0});
    for (size_t i = 0; i < length; ++i) {
        // Each seventh character is a comma: length 7 gives "abcdef,", and length 31 gives four
        // such groups followed by "abc".
        text[i] = i % 7 == 6 ? Char{','} : static_cast<Char>('a' + i % 7);
    }
    return text;
}

// The rows named @odd put src at +1 and dest at +3 bytes, so neither is word-aligned.
constexpr size_t kOddSrc = 1;
constexpr size_t kOddDest = 3;

// call(dest, kCapacity, src, length); an append finds kPrefix characters in dest every time.
template <typename Char, bool append, typename Call>
void AddCopyRows(const char *subject, const char *impl, Call call, bool odd = false)
{
    bench::AddRows(subject, impl, kLengths, [call, odd](benchmark::State &state) {
        size_t length = static_cast<size_t>(state.range(0));
        bench::Buffers buffers = bench::SharedBuffers(kCapacity * sizeof(Char));
        auto *src = reinterpret_cast<Char *>(buffers.src + (odd ? kOddSrc : 0));
        auto *dest = reinterpret_cast<Char *>(buffers.dest + (odd ? kOddDest : 0));
        std::vector<Char> text = Source<Char>(length);
        std::copy(text.begin(), text.end(), src);
        std::fill(dest, dest + kCapacity, Char{'p'});
        for (auto _ : state) {
            if (append) {
                dest[kPrefix] = 0;
            }
            benchmark::DoNotOptimize(call(dest, kCapacity, src, length));
            benchmark::ClobberMemory();
        }
        state.SetBytesProcessed(state.iterations() * state.range(0) * sizeof(Char));
    });
}

// split(text, delimiters) tokenises the whole text and returns the token count; every row
// first restores the text, which the tokenisers cut up.
template <typename Char, typename Split> void AddTokenRows(const char *subject, const char *impl, Split split)
{
    // Both vectors are built before timing starts; source stays intact as the master copy for
    // text.
    bench::AddRows(subject, impl, kLengths, [split](benchmark::State &state) {
        size_t length = static_cast<size_t>(state.range(0));
        std::vector<Char> source = Source<Char>(length);
        std::vector<Char> text = source;
        const Char delimiters[] = {',', 0};
        // One token per full group plus one for a remainder: length 31 gives 4 + 1 = 5. Length
        // 4095 is exactly 585 groups, and its final comma adds no empty token.
        size_t expected = length / 7 + (length % 7 != 0 ? 1 : 0);
        for (auto _ : state) {
            // The tokenisers overwrite the commas with terminators, so a second pass over the same
            // text would find only the first token. The copy is inside the timed loop and costs
            // each implementation the same.
            std::memcpy(text.data(), source.data(), source.size() * sizeof(Char));
            size_t tokens = split(text.data(), length, delimiters);
            // The comparison also makes use of the result, so the tokenising cannot be optimised
            // away.
            if (tokens != expected) {
                state.SkipWithError("wrong token count");
                break;
            }
        }
        state.SetBytesProcessed(state.iterations() * state.range(0) * sizeof(Char));
    });
}

// Our functions, overloaded on the character type.
struct Ours {
    // The forms without a count still take one and ignore it, so all four operations can be called
    // as (dest, size, src, count).
    static int Copy(char *d, size_t n, const char *s, size_t) { return strcpy_s(d, n, s); }
    static int Copy(wchar_t *d, size_t n, const wchar_t *s, size_t) { return wcscpy_s(d, n, s); }
    static int CopyN(char *d, size_t n, const char *s, size_t c) { return strncpy_s(d, n, s, c); }
    static int CopyN(wchar_t *d, size_t n, const wchar_t *s, size_t c) { return wcsncpy_s(d, n, s, c); }
    static int Cat(char *d, size_t n, const char *s, size_t) { return strcat_s(d, n, s); }
    static int Cat(wchar_t *d, size_t n, const wchar_t *s, size_t) { return wcscat_s(d, n, s); }
    static int CatN(char *d, size_t n, const char *s, size_t c) { return strncat_s(d, n, s, c); }
    static int CatN(wchar_t *d, size_t n, const wchar_t *s, size_t c) { return wcsncat_s(d, n, s, c); }
    // The overloads let CompareTokens be written once, with Char choosing the function.
    static char *Token(char *t, const char *d, char **p) { return strtok_s(t, d, p); }
    static wchar_t *Token(wchar_t *t, const wchar_t *d, wchar_t **p) { return wcstok_s(t, d, p); }
};

// The row names of the four operations. They also serve to find the Safe C Library's counterparts,
// so each must be the exact function name.
template <typename Char> struct Subjects {
    const char *copy, *copyN, *cat, *catN;
};

// The Safe C Library exports each function as _<name>_chk.
template <typename Fn> Fn SafecFunction(const char *subject)
{
    char symbol[64];
    // For example "strcpy_s" becomes "_strcpy_s_chk".
    std::snprintf(symbol, sizeof symbol, "_%s_chk", subject);
    return bench::Safec().find<Fn>(symbol);
}

// The Safe C Library's forms: without a count they take dest's object size, with one also src's.
constexpr auto kSafecUncounted = [](auto fn, auto *d, size_t n, const auto *s, size_t) {
    // Drops the count that AddCopyRows passes, since these functions have no parameter for it.
    return fn(d, n, s, kSafecUnknownSize);
};
// The order after the count is the object size of dest, then that of src; both are passed as
// unknown.
constexpr auto kSafecCounted = [](auto fn, auto *d, size_t n, const auto *s, size_t c) {
    return fn(d, n, s, c, kSafecUnknownSize, kSafecUnknownSize);
};

// Rows for ours, its plain peer and, when the Safe C Library has it, its counterpart of type SafecFn.
template <typename Char, bool append, typename SafecFn, typename OursCall, typename PlainCall, typename SafecCall>
void CompareCopy(const char *subject, OursCall ours, const char *plainName, PlainCall plain, SafecCall safecCall)
{
    // Registered before the peers, whose ratios need our time first.
    AddCopyRows<Char, append>(subject, bench::kOurs, ours);
    AddCopyRows<Char, append>(subject, plainName, plain);
    // fn has the type SafecFn by a mere cast, so the caller must name the exact parameter list of
    // the function that subject leads to.
    if (auto fn = SafecFunction<SafecFn>(subject)) {
        AddCopyRows<Char, append>(subject, "safec", [fn, safecCall](Char *d, size_t n, const Char *s, size_t c) {
            return safecCall(fn, d, n, s, c);
        });
    }
}

// The peer of the copies: the length, then a copy of the string and its zero.
template <typename Char> int PlainCopy(Char *d, size_t, const Char *s, size_t)
{
    Plain<Char>::Copy(d, s, Plain<Char>::Length(s) + 1);
    return 0;
}

template <typename Char> void CompareCopies(const Subjects<Char> &names)
{
    using P = Plain<Char>;
    using SafecCopy = int (*)(Char *, size_t, const Char *, size_t);
    using SafecCopyN = int (*)(Char *, size_t, const Char *, size_t, size_t, size_t);

    CompareCopy<Char, false, SafecCopy>(
        names.copy, [](Char *d, size_t n, const Char *s, size_t c) { return Ours::Copy(d, n, s, c); }, "glibc-len+copy",
        PlainCopy<Char>, kSafecUncounted);
    CompareCopy<Char, false, SafecCopyN>(
        names.copyN, [](Char *d, size_t n, const Char *s, size_t c) { return Ours::CopyN(d, n, s, c); },
        "glibc-nlen+copy",
        [](Char *d, size_t, const Char *s, size_t c) {
            size_t length = P::Length(s, c);
            P::Copy(d, s, length);
            d[length] = 0;
            return 0;
        },
        kSafecCounted);
    CompareCopy<Char, true, SafecCopy>(
        names.cat, [](Char *d, size_t n, const Char *s, size_t c) { return Ours::Cat(d, n, s, c); }, "glibc-len+copy",
        [](Char *d, size_t, const Char *s, size_t) {
            P::Copy(d + P::Length(d), s, P::Length(s) + 1);
            return 0;
        },
        kSafecUncounted);
    CompareCopy<Char, true, SafecCopyN>(
        names.catN, [](Char *d, size_t n, const Char *s, size_t c) { return Ours::CatN(d, n, s, c); },
        "glibc-nlen+copy",
        [](Char *d, size_t, const Char *s, size_t c) {
            Char *end = d + P::Length(d);
            size_t length = P::Length(s, c);
            P::Copy(end, s, length);
            end[length] = 0;
            return 0;
        },
        kSafecCounted);
}

// Each tokeniser in its own loop; the Safe C Library also tracks the characters left.
template <typename Char> void CompareTokens(const char *subject)
{
    using SafecToken = Char *(*)(Char *, size_t *, const Char *, Char **, size_t);
    AddTokenRows<Char>(subject, bench::kOurs, [](Char *text, size_t, const Char *delimiters) {
        Char *next = nullptr;
        size_t tokens = 0;
        // The first call passes the text; the later ones pass null and continue from next until no
        // token is left.
        for (Char *t = Ours::Token(text, delimiters, &next); t != nullptr;
             t = Ours::Token(nullptr, delimiters, &next)) {
            ++tokens;
        }
        return tokens;
    });
    AddTokenRows<Char>(subject, "glibc-tok_r", [](Char *text, size_t, const Char *delimiters) {
        Char *save = nullptr;
        size_t tokens = 0;
        for (Char *t = Plain<Char>::Token(text, delimiters, &save); t != nullptr;
             t = Plain<Char>::Token(nullptr, delimiters, &save)) {
            ++tokens;
        }
        return tokens;
    });
    if (auto safec = SafecFunction<SafecToken>(subject)) {
        AddTokenRows<Char>(subject, "safec", [safec](Char *text, size_t length, const Char *delimiters) {
            // The tokeniser gets the address of this count, so every pass starts with a fresh one
            // holding the full length.
            size_t left = length;
            Char *next = nullptr;
            size_t tokens = 0;
            for (Char *t = safec(text, &left, delimiters, &next, kSafecUnknownSize); t != nullptr;
                 t = safec(nullptr, &left, delimiters, &next, kSafecUnknownSize)) {
                ++tokens;
            }
            return tokens;
        });
    }
}

// strcpy_s at odd addresses beside glibc's strlen and memcpy at the same addresses.
void CompareOddStrcpy()
{
    AddCopyRows<char, false>(
        "strcpy_s@odd", bench::kOurs, [](char *d, size_t n, const char *s, size_t c) { return Ours::Copy(d, n, s, c); },
        true);
    AddCopyRows<char, false>("strcpy_s@odd", "glibc-len+copy", PlainCopy<char>, true);
}

const bool kRegistered = [] {
    CompareCopies<char>({"strcpy_s", "strncpy_s", "strcat_s", "strncat_s"});
    CompareOddStrcpy();
    CompareTokens<char>("strtok_s");
    CompareCopies<wchar_t>({"wcscpy_s", "wcsncpy_s", "wcscat_s", "wcsncat_s"});
    CompareTokens<wchar_t>("wcstok_s");
    return true;
}();

} // namespace
