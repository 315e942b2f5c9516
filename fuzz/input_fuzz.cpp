// Formatted input, narrow and wide, from strings, seekable files and streams
// read one character at a time. Format, input text and destination sizes come
// from the fuzz input; every destination is a heap block of exactly the size
// its directive may fill. The three narrow sources must agree on the result,
// the stored values and what is left unread; the wide string and file sources
// must agree likewise; and where the rules coincide with the platform's
// sscanf, the results and stored values must equal its own.
//
// Input layout: a flag byte (bit 0 wide, bit 1 UTF-8 locale), the format up to
// a zero byte, one parameter byte per destination up to a zero byte, the input.
// A parameter byte of 0 gives a text destination room for the whole input,
// 1-0xEF gives it (byte % 64) elements, 0xF0-0xFD a size beyond the limit,
// 0xFE and 0xFF a null pointer.
#include <algorithm>
#include <array>
#include <cctype>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <unistd.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bounded/bounded.h"
#include "fuzz_reader.h"
#include "scan_model.h"

namespace {

constexpr size_t kSlots = 24;
using Slots = std::array<uintptr_t, kSlots>;

template <typename Fn, size_t... I> int Spread(Fn fn, const Slots &s, std::index_sequence<I...>)
{
    return fn(s[I]...);
}

// Calls fn with the slots as its trailing arguments: every one is passed in a
// general register or stack slot, so the callee reads pointers and unsigned
// sizes from them in order.
template <typename Fn> int WithSlots(Fn fn, const Slots &s)
{
    return Spread(fn, s, std::make_index_sequence<kSlots>{});
}

struct Block {
    std::unique_ptr<uint8_t, decltype(&std::free)> data{nullptr, &std::free};
    size_t size = 0;
};

// The destinations of one call, laid out from the model and the parameter bytes.
class Destinations {
public:
    Destinations(const ScanModel &model, std::string_view params, size_t inputUnits)
    {
        size_t slot = 0;
        for (size_t i = 0; i < model.dests.size(); ++i) {
            const ScanDest &d = model.dests[i];
            const auto p = static_cast<uint8_t>(i < params.size() ? params[i] : 0);
            size_t bytes = d.storeSize;
            unsigned stated = 0;
            if (d.kind == DestKind::Text) {
                const size_t limit = d.unitSize == 4 ? SEC_WIDE_MAX_LEN : SEC_MEM_MAX_LEN;
                // Room for the whole input, also when each character becomes a multibyte sequence,
                // and for any width below 1000 (the sanitizer's check of the platform's sscanf wants it).
                size_t elements = p == 0 ? inputUnits * 8 + 1000 : p < 0xF0 ? p % 64 : 1;
                stated = p < 0xF0 ? static_cast<unsigned>(elements) : static_cast<unsigned>(limit + 1 + (p & 3));
                bytes = elements * d.unitSize;
            }
            Block block;
            if (p < 0xFE) {
                block.data.reset(static_cast<uint8_t *>(std::malloc(bytes)));
                block.size = bytes;
                std::memset(block.data.get(), 0xA5, bytes);
            }
            slots_[slot++] = reinterpret_cast<uintptr_t>(block.data.get());
            if (d.kind == DestKind::Text) {
                slots_[slot++] = stated;
            }
            blocks_.push_back(std::move(block));
        }
    }

    const Slots &slots() const { return slots_; }

    bool operator==(const Destinations &other) const
    {
        for (size_t i = 0; i < blocks_.size(); ++i) {
            const Block &a = blocks_[i];
            const Block &b = other.blocks_[i];
            if (a.size != b.size || (a.size != 0 && std::memcmp(a.data.get(), b.data.get(), a.size) != 0)) {
                return false;
            }
        }
        return true;
    }

    // The same blocks without the size arguments, for the platform's sscanf.
    Slots pointersOnly() const
    {
        Slots s{};
        for (size_t i = 0; i < blocks_.size(); ++i) {
            s[i] = reinterpret_cast<uintptr_t>(blocks_[i].data.get());
        }
        return s;
    }

private:
    Slots slots_{};
    std::vector<Block> blocks_;
};

[[noreturn]] void Fail(const char *what, int a, int b)
{
    std::fprintf(stderr, "%s: %d versus %d\n", what, a, b);
    std::abort();
}

struct Stream {
    FILE *file = nullptr;
    ~Stream()
    {
        if (file != nullptr) {
            std::fclose(file);
        }
    }
};

// A pipe holding bytes: its position cannot be read, so the engine reads it one character at a time.
FILE *OpenPipe(std::string_view bytes)
{
    int ends[2];
    if (pipe(ends) != 0) {
        return nullptr;
    }
    // The inputs are far below a pipe's capacity, so the write completes at once.
    const bool written = write(ends[1], bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    close(ends[1]);
    FILE *file = written ? fdopen(ends[0], "r") : nullptr;
    if (file == nullptr) {
        close(ends[0]);
    }
    return file;
}

std::string Unread(FILE *file)
{
    std::string rest;
    char buffer[256];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        rest.append(buffer, n);
    }
    return rest;
}

struct Outcome {
    int result;
    std::string unread;
};

// The platform's rules coincide with ours only on plain numbers, texts and scansets.
bool PlatformComparable(const ScanModel &m, std::string_view params, std::string_view input)
{
    // An empty input is refused before any directive runs, and its first text destination emptied.
    if (!m.platformLike || m.dests.empty() || input.empty() || input.find('\0') != std::string_view::npos) {
        return false;
    }
    for (char p : params) {
        if (p != 0) {
            return false;
        }
    }
    size_t digits = 0;
    for (char c : input) {
        digits = (c >= '0' && c <= '9') || (m.usesHex && std::isxdigit(static_cast<unsigned char>(c))) ? digits + 1 : 0;
        // Beyond 64 bits the two clamp differently, and so beyond 32 bits a negative unsigned int; a
        // lone "0x" prefix and the words inf, nan and exponents are read differently too.
        if (digits > (m.unsignedInt ? 8u : 15u) || (m.usesHex && (c == 'x' || c == 'X')) ||
            (m.usesFloat && std::strchr("eEiInNxXpP", c) != nullptr && c != 0)) {
            return false;
        }
    }
    return true;
}

void FuzzNarrow(const std::string &format, const ScanModel &m, std::string_view params, const std::string &input,
                bool cLocale)
{
    const bool hasMark = input.compare(0, 3, "\xEF\xBB\xBF") == 0;
    const bool hasZero = input.find('\0') != std::string::npos;

    Destinations fromString(m, params, input.size());
    const int stringResult =
        WithSlots([&](auto... a) { return sscanf_s(input.c_str(), format.c_str(), a...); }, fromString.slots());

    Outcome file{-1, {}};
    Destinations fromFile(m, params, input.size());
    std::string bytes = input;
    Stream seekable;
    if (!input.empty()) {
        seekable.file = fmemopen(bytes.data(), bytes.size(), "r");
    }
    if (seekable.file != nullptr) {
        file.result =
            WithSlots([&](auto... a) { return fscanf_s(seekable.file, format.c_str(), a...); }, fromFile.slots());
        file.unread = Unread(seekable.file);
    }

    Stream direct{OpenPipe(input)};
    if (direct.file == nullptr) {
        return;
    }
    Destinations fromPipe(m, params, input.size());
    Outcome stream{WithSlots([&](auto... a) { return fscanf_s(direct.file, format.c_str(), a...); }, fromPipe.slots()),
                   {}};
    stream.unread = Unread(direct.file);

    if (seekable.file != nullptr && !hasMark) {
        if (file.result != stream.result || !(fromFile == fromPipe)) {
            Fail("file and stream differ", file.result, stream.result);
        }
        if (file.unread != stream.unread) {
            Fail("file and stream leave different input", static_cast<int>(file.unread.size()),
                 static_cast<int>(stream.unread.size()));
        }
        if (!hasZero && (stringResult != file.result || !(fromString == fromFile))) {
            Fail("string and file differ", stringResult, file.result);
        }
    }

    if (cLocale && PlatformComparable(m, params, input)) {
        Destinations platform(m, params, input.size());
        const int want = WithSlots([&](auto... a) { return std::sscanf(input.c_str(), format.c_str(), a...); },
                                   platform.pointersOnly());
        // With nothing assigned the two tell end of input from a mismatch by different rules
        // (a completed directive that stored nothing counts here; a sign at the end does there).
        const bool sameResult = stringResult == want || (stringResult <= 0 && want <= 0);
        if (!sameResult || !(fromString == platform)) {
            Fail("differs from the platform's sscanf", stringResult, want);
        }
    }
}

// Wide format and input units: bytes, and for the top bytes characters beyond 8 bits.
wchar_t WideFrom(uint8_t byte)
{
    static constexpr uint32_t kWide[] = {0xE9, 0x100, 0x3000, 0xFFFF, 0x10000, 0x1F600, 0x7FFFFFFF, 0xFFFFFFFF};
    return static_cast<wchar_t>(byte < 0xF8 ? byte : kWide[byte - 0xF8]);
}

std::wstring Widen(std::string_view bytes)
{
    std::wstring s;
    for (char c : bytes) {
        s.push_back(WideFrom(static_cast<uint8_t>(c)));
    }
    return s;
}

void FuzzWide(const std::string_view formatBytes, std::string_view params, std::string_view inputBytes)
{
    const std::wstring format = Widen(formatBytes);
    const std::wstring input = Widen(inputBytes);
    ScanModel m = ModelScanFormat(format, kSlots);
    const std::wstring modelled = format.substr(0, m.formatLength);

    Destinations fromString(m, params, input.size());
    const int stringResult =
        WithSlots([&](auto... a) { return swscanf_s(input.c_str(), modelled.c_str(), a...); }, fromString.slots());

    // A wide file holds the raw units; a first unit U+FEFF is dropped as a byte-order mark.
    std::string units(reinterpret_cast<const char *>(input.data()), input.size() * sizeof(wchar_t));
    const bool hasMark = !input.empty() && input[0] == 0xFEFF;
    // A zero unit ends the string but not the file; an all-ones unit ends the file for the rest of
    // the call but is stepped over in a string.
    const bool endsDiffer =
        input.find(L'\0') != std::wstring::npos || input.find(static_cast<wchar_t>(0xFFFFFFFF)) != std::wstring::npos;
    Stream seekable;
    if (!units.empty()) {
        seekable.file = fmemopen(units.data(), units.size(), "r");
    }
    if (seekable.file != nullptr) {
        Destinations fromFile(m, params, input.size());
        const int fileResult =
            WithSlots([&](auto... a) { return fwscanf_s(seekable.file, modelled.c_str(), a...); }, fromFile.slots());
        if (!hasMark && !endsDiffer && (fileResult != stringResult || !(fromFile == fromString))) {
            Fail("wide string and file differ", stringResult, fileResult);
        }
    }

    // Read through the locale's conversion; run for its memory safety alone.
    Stream direct{OpenPipe(inputBytes)};
    if (direct.file != nullptr) {
        Destinations fromPipe(m, params, inputBytes.size());
        WithSlots([&](auto... a) { return fwscanf_s(direct.file, modelled.c_str(), a...); }, fromPipe.slots());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzReader in(data, size);
    const uint8_t flags = in.byte();
    const std::string_view formatBytes = in.text();
    const std::string_view params = in.text();
    const std::string_view input = in.rest();
    const bool cLocale = (flags & 2) == 0;
    std::setlocale(LC_ALL, cLocale ? "C" : "C.UTF-8");
    if ((flags & 1) != 0) {
        FuzzWide(formatBytes, params, input);
        return 0;
    }
    const std::string fullFormat(formatBytes);
    ScanModel m = ModelScanFormat(fullFormat, kSlots);
    FuzzNarrow(fullFormat.substr(0, m.formatLength), m, params, std::string(input), cLocale);
    return 0;
}
