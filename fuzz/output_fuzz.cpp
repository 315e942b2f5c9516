// Formatted output, narrow and wide: format and arguments drawn from the fuzz
// input, destinations of many sizes from 1 up in guarded arenas. For every
// size the engine must store exactly the first characters of the text it
// produces with ample room, cut and terminated as its contract says, and never
// touch a guard cell; each entry point must turn that engine result into its
// own contract. Where the rules coincide with the platform's snprintf, the
// text must equal its own.
//
// Input layout: a flag byte (bit 0 wide, bit 1 UTF-8 locale), the format up
// to a zero byte, a size byte, a count byte, then the argument pool: first 4
// bytes for each '*' of the format, then for each other argument in order 8
// bytes for an integer or character, 8 for a floating-point value (the bits of
// a double), and for a text a length byte (0xFF: a null pointer) and that
// many bytes.
#include <algorithm>
#include <cstdarg>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "bounded/bounded.h"
#include "format_model.h"
#include "fuzz_reader.h"
#include "guarded_arena.h"

namespace {

static_assert(sizeof(wchar_t) == 4);
#if !defined(__x86_64__)
#error "the argument lists are laid out for the x86-64 calling convention"
#endif

// An x86-64 argument list whose register areas are used up, so every argument
// comes from the overflow area, laid out here exactly as the callee reads it.
struct VaListTag {
    unsigned gpOffset;
    unsigned fpOffset;
    void *overflowArea;
    void *registerArea;
};
static_assert(sizeof(va_list) == sizeof(VaListTag));

class ArgumentList {
public:
    void word(uint64_t w) { words_.push_back(w); }
    void longDouble(long double v)
    {
        if (words_.size() % 2 != 0) {
            words_.push_back(0);
        }
        uint64_t two[2] = {};
        std::memcpy(two, &v, 10);
        words_.push_back(two[0]);
        words_.push_back(two[1]);
    }
    // Fixes the layout in a block of its own, so a read past the last argument is a heap overflow.
    void seal()
    {
        block_.reset(static_cast<uint64_t *>(std::aligned_alloc(16, (words_.size() * 8 + 15) / 16 * 16 + 16)));
        if (!words_.empty()) {
            std::memcpy(block_.get(), words_.data(), words_.size() * 8);
        }
    }
    // A fresh list over the arguments for one call; the callee may advance it.
    void start(va_list list) const
    {
        VaListTag tag{48, 176, block_.get(), nullptr};
        std::memcpy(list, &tag, sizeof tag);
    }

private:
    std::vector<uint64_t> words_;
    std::unique_ptr<uint64_t, decltype(&std::free)> block_{nullptr, &std::free};
};

// Texts handed to %s, each in a heap block of exactly its characters (and its zero when read to the end).
class Texts {
public:
    template <typename Char> uint64_t add(std::string_view bytes, int precision)
    {
        const size_t n = bytes.size();
        // A precision limits how far the engine may read; the zero then need not be there.
        const bool terminated = precision < 0 || static_cast<size_t>(precision) > n;
        const size_t cells = terminated ? n + 1 : static_cast<size_t>(precision);
        auto *text = static_cast<Char *>(std::malloc(cells * sizeof(Char) + (cells == 0)));
        for (size_t i = 0; i < cells && i < n; ++i) {
            text[i] = static_cast<Char>(sizeof(Char) == 1 ? bytes[i] : WideFrom(static_cast<uint8_t>(bytes[i])));
        }
        if (terminated) {
            text[n] = 0;
        }
        blocks_.emplace_back(text, &std::free);
        return reinterpret_cast<uintptr_t>(text);
    }

    static wchar_t WideFrom(uint8_t byte)
    {
        static constexpr uint32_t kWide[] = {0xE9, 0x100, 0x3000, 0xFFFF, 0x10000, 0x1F600, 0xD800, 0x7FFFFFFF};
        return static_cast<wchar_t>(byte < 0xF8 ? byte : kWide[byte - 0xF8]);
    }

private:
    std::vector<std::unique_ptr<void, decltype(&std::free)>> blocks_;
};

[[noreturn]] void Fail(const char *what, size_t size, int got, int want)
{
    std::fprintf(stderr, "%s: destination size %zu: result %d, expected %d\n", what, size, got, want);
    std::abort();
}

template <typename Char> struct Engine;

template <> struct Engine<char> {
    static int format(char *d, size_t n, const char *f, va_list a) { return SecVsnprintfImpl(d, n, f, a); }
    static int whole(char *d, size_t n, const char *f, va_list a) { return vsprintf_s(d, n, f, a); }
};

template <> struct Engine<wchar_t> {
    static int format(wchar_t *d, size_t n, const wchar_t *f, va_list a) { return SecVswprintfImpl(d, n, f, a); }
    static int whole(wchar_t *d, size_t n, const wchar_t *f, va_list a) { return vswprintf_s(d, n, f, a); }
};

template <typename Char> struct Outcome {
    int result;
    GuardedArena<Char> arena;
};

template <typename Char, typename Call> Outcome<Char> Run(size_t size, const ArgumentList &args, Call call)
{
    Outcome<Char> o{0, GuardedArena<Char>(size)};
    o.arena.settle();
    va_list list;
    args.start(list);
    o.result = call(o.arena.data(), size, list);
    return o;
}

// Everything outside the first `from` cells of the destination is as before.
template <typename Char> bool UntouchedFrom(GuardedArena<Char> &a, size_t from)
{
    for (size_t i = 0; i < from && i < a.size(); ++i) {
        a.expected(i) = a.data()[i];
    }
    return a.matches();
}

template <typename Char> bool SameCells(const Char *a, const Char *b, size_t n)
{
    return n == 0 || std::memcmp(a, b, n * sizeof(Char)) == 0;
}

constexpr size_t kAmpleRoom = 1 << 14;

// The engine at one size, compared with the text it makes with ample room.
template <typename Char>
Outcome<Char> CheckEngine(const std::basic_string<Char> &format, const ArgumentList &args, size_t size,
                          const Outcome<Char> &ample)
{
    Outcome<Char> o = Run<Char>(
        size, args, [&](Char *d, size_t n, va_list a) { return Engine<Char>::format(d, n, format.c_str(), a); });
    const Char *text = ample.arena.data();
    const int full = ample.result;
    const Char *got = o.arena.data();
    if (o.result >= 0) {
        if (full < 0 || o.result != full || got[o.result] != 0 || !SameCells(got, text, o.result) ||
            !UntouchedFrom(o.arena, static_cast<size_t>(o.result) + 1)) {
            Fail("complete text differs", size, o.result, full);
        }
    } else if (o.result == -2) {
        // Cut: the first size - 1 characters of the text and a zero; refused formats may be cut before the error.
        const bool ampleCut = full >= static_cast<int>(size) || full == -2;
        if ((full >= 0 && !ampleCut) || got[size - 1] != 0 || (full != -1 && !SameCells(got, text, size - 1)) ||
            !UntouchedFrom(o.arena, size)) {
            Fail("cut text differs", size, o.result, full);
        }
    } else if (o.result != -1 || full >= 0 || got[0] != 0 || !UntouchedFrom(o.arena, size)) {
        Fail("refusal differs", size, o.result, full);
    }
    return o;
}

// The narrow entry points, each against the engine's result at the size it uses.
void CheckEntries(const std::string &format, const ArgumentList &args, size_t size, size_t count,
                  const Outcome<char> &ample)
{
    const Outcome<char> engine = CheckEngine(format, args, size, ample);
    const char *cut = engine.arena.data();

    Outcome<char> whole =
        Run<char>(size, args, [&](char *d, size_t n, va_list a) { return vsprintf_s(d, n, format.c_str(), a); });
    if (whole.result != (engine.result >= 0 ? engine.result : -1) ||
        (engine.result >= 0 ? !SameCells(whole.arena.data(), cut, engine.result + 1) : whole.arena.data()[0] != 0)) {
        Fail("vsprintf_s differs from the engine", size, whole.result, engine.result);
    }

    Outcome<char> truncated = Run<char>(
        size, args, [&](char *d, size_t n, va_list a) { return vsnprintf_truncated_s(d, n, format.c_str(), a); });
    const int wantTruncated = engine.result == -2 ? static_cast<int>(size) - 1 : engine.result;
    if (truncated.result != wantTruncated ||
        (wantTruncated >= 0 ? !SameCells(truncated.arena.data(), cut, wantTruncated + 1)
                            : truncated.arena.data()[0] != 0)) {
        Fail("vsnprintf_truncated_s differs from the engine", size, truncated.result, wantTruncated);
    }

    // With count below the size the engine runs with count + 1 cells and a cut text is kept.
    Outcome<char> counted = Run<char>(
        size, args, [&](char *d, size_t n, va_list a) { return vsnprintf_s(d, n, count, format.c_str(), a); });
    if (size > count) {
        const Outcome<char> inner = CheckEngine(format, args, count + 1, ample);
        const int want = inner.result >= 0 ? inner.result : -1;
        const size_t kept = inner.result >= 0 ? inner.result + 1 : inner.result == -2 ? count + 1 : 1;
        const char *expect = inner.result == -1 ? "" : inner.arena.data();
        if (counted.result != want || !SameCells(counted.arena.data(), expect, kept)) {
            Fail("vsnprintf_s differs from the engine", size, counted.result, want);
        }
    } else if (counted.result != whole.result || !SameCells(counted.arena.data(), whole.arena.data(), size)) {
        Fail("vsnprintf_s differs from vsprintf_s", size, counted.result, whole.result);
    }
}

template <typename Char>
void CheckPlatform(const std::basic_string<Char> &format, const ArgumentList &args, const Outcome<Char> &ample)
{
    if constexpr (sizeof(Char) == 1) {
        std::vector<char> text(kAmpleRoom);
        va_list list;
        args.start(list);
        const int want = std::vsnprintf(text.data(), text.size(), format.c_str(), list);
        if (want >= 0 && want < static_cast<int>(kAmpleRoom) &&
            (ample.result != want || !SameCells(ample.arena.data(), text.data(), want))) {
            Fail("differs from the platform's snprintf", kAmpleRoom, ample.result, want);
        }
    }
}

template <typename Char> void Fuzz(FuzzReader &in, std::string_view formatBytes)
{
    std::basic_string<Char> format;
    for (char c : formatBytes) {
        format.push_back(static_cast<Char>(sizeof(Char) == 1 ? c : Texts::WideFrom(static_cast<uint8_t>(c))));
    }
    const uint8_t sizeByte = in.byte();
    const uint8_t countByte = in.byte();
    const std::string_view pool = in.rest();
    FuzzReader values(reinterpret_cast<const uint8_t *>(pool.data()), pool.size());
    std::vector<int32_t> stars;
    FormatModel m = ModelFormat(format, [&] {
        stars.push_back(static_cast<int32_t>(values.value<uint32_t>()));
        return static_cast<long>(stars.back());
    });
    if (m.tooSlow) {
        return;
    }
    // The '*' values were read while walking; the pool is read again in argument order.
    FuzzReader pool2(reinterpret_cast<const uint8_t *>(pool.data()), pool.size());
    for (size_t i = 0; i < stars.size(); ++i) {
        pool2.value<uint32_t>();
    }
    ArgumentList args;
    Texts texts;
    size_t star = 0;
    for (const FormatArg &a : m.args) {
        switch (a.kind) {
        case ArgKind::Star:
            args.word(static_cast<uint64_t>(static_cast<int64_t>(stars[star++])));
            break;
        case ArgKind::Int:
            args.word(pool2.value<uint64_t>());
            break;
        case ArgKind::Double:
            args.word(pool2.value<uint64_t>());
            break;
        case ArgKind::LongDouble: {
            uint64_t bits = pool2.value<uint64_t>();
            double d;
            std::memcpy(&d, &bits, sizeof d);
            args.longDouble(d);
            break;
        }
        case ArgKind::NarrowText:
        case ArgKind::WideText: {
            const uint8_t length = pool2.byte();
            if (length == 0xFF) {
                args.word(0);
                m.platformLike = false; // the platform prints a null text by rules of its own
                break;
            }
            std::string bytes;
            for (uint8_t i = 0; i < length && !pool2.empty(); ++i) {
                bytes.push_back(static_cast<char>(pool2.byte()));
            }
            args.word(a.kind == ArgKind::WideText ? texts.add<wchar_t>(bytes, a.precision)
                                                  : texts.add<char>(bytes, a.precision));
            break;
        }
        }
    }
    args.seal();

    const Outcome<Char> ample = Run<Char>(
        kAmpleRoom, args, [&](Char *d, size_t n, va_list a) { return Engine<Char>::format(d, n, format.c_str(), a); });
    if (m.platformLike && std::strcmp(std::setlocale(LC_CTYPE, nullptr), "C") == 0) {
        CheckPlatform(format, args, ample);
    }
    // Every size up to just past a short text; around the end and the middle of a longer one;
    // and one size drawn from the input.
    const size_t length = ample.result >= 0 ? static_cast<size_t>(ample.result) : 40;
    std::vector<size_t> sizes;
    for (size_t n = 1; n <= length + 2; n = n < 24 || n + 3 > length ? n + 1 : std::max(n + 1, length - 2)) {
        sizes.push_back(n);
    }
    sizes.push_back(1 + length / 2);
    sizes.push_back(1 + (sizeByte * 7 + countByte) % 2048);
    for (size_t n : sizes) {
        if constexpr (sizeof(Char) == 1) {
            CheckEntries(format, args, n, countByte % (n + 2), ample);
        } else {
            const Outcome<Char> engine = CheckEngine(format, args, n, ample);
            Outcome<Char> whole = Run<Char>(
                n, args, [&](Char *d, size_t s, va_list a) { return Engine<Char>::whole(d, s, format.c_str(), a); });
            if (whole.result != (engine.result >= 0 ? engine.result : -1) ||
                (engine.result >= 0 ? !SameCells(whole.arena.data(), engine.arena.data(), engine.result + 1)
                                    : whole.arena.data()[0] != 0)) {
                Fail("vswprintf_s differs from the engine", n, whole.result, engine.result);
            }
        }
    }
}

} // namespace

// The sanitizer's own check of printf arguments reads a text to its zero even under a
// precision; the platform's snprintf is the oracle here, not the subject.
extern "C" const char *__asan_default_options()
{
    return "check_printf=0";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzReader in(data, size);
    const uint8_t flags = in.byte();
    std::setlocale(LC_ALL, (flags & 2) != 0 ? "C.UTF-8" : "C");
    const std::string_view format = in.text();
    if ((flags & 1) != 0) {
        Fuzz<wchar_t>(in, format);
    } else {
        Fuzz<char>(in, format);
    }
    return 0;
}
