// String functions, narrow and wide, on random sizes, counts, null pointers and
// overlaps inside one guarded arena whose last cell ends every string. After
// each call the whole arena must equal what the result code allows: nothing
// for a refusal, one zero at dest[0] for a reset, the copied or appended text
// for success; tokenising must split the text exactly at its delimiters.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "bounded/bounded.h"
#include "fuzz_reader.h"
#include "guarded_arena.h"

namespace {

// Each input is decoded in a fixed order: a selector byte, the arena size, the layout, for
// tokenising the delimiters, and last the text that fills the arena. Exercise settles the arena
// before any call, and the checkers then edit its expected image to what the result permits and
// compare. A copy or append makes one call in CheckCopies, and the narrow copies are repeated
// through their check-only counterparts on a twin arena. Tokenising goes to CheckTokens, which
// works out the split itself before calling the tokeniser. Any disagreement ends in Fail, whose
// abort makes the fuzzer keep the input.
constexpr size_t kMaxArena = 300;

// Count is the modulus that maps the selector byte to an operation, so a new operation belongs
// before it.
enum class Op { Copy, NCopy, Cat, NCat, Token, Count };

// Gives both widths the same member names so that each check is written once. kLimit is the
// largest destSize with which CheckCopies accepts a reset.
template <typename Char> struct Api;

template <> struct Api<char> {
    static constexpr size_t kLimit = SEC_MEM_MAX_LEN;
    static int copy(char *d, size_t n, const char *s) { return strcpy_s(d, n, s); }
    static int ncopy(char *d, size_t n, const char *s, size_t c) { return strncpy_s(d, n, s, c); }
    static int cat(char *d, size_t n, const char *s) { return strcat_s(d, n, s); }
    static int ncat(char *d, size_t n, const char *s, size_t c) { return strncat_s(d, n, s, c); }
    static char *token(char *t, const char *d, char **next) { return strtok_s(t, d, next); }
};

template <> struct Api<wchar_t> {
    static constexpr size_t kLimit = SEC_WIDE_MAX_LEN;
    static int copy(wchar_t *d, size_t n, const wchar_t *s) { return wcscpy_s(d, n, s); }
    static int ncopy(wchar_t *d, size_t n, const wchar_t *s, size_t c) { return wcsncpy_s(d, n, s, c); }
    static int cat(wchar_t *d, size_t n, const wchar_t *s) { return wcscat_s(d, n, s); }
    static int ncat(wchar_t *d, size_t n, const wchar_t *s, size_t c) { return wcsncat_s(d, n, s, c); }
    static wchar_t *token(wchar_t *t, const wchar_t *d, wchar_t **next) { return wcstok_s(t, d, next); }
};

// The token checks reuse the numbers: destSize carries the text length, count the tokens found
// and, when the tokens differ, result the number expected.
[[noreturn]] void Fail(const char *what, int op, size_t destSize, size_t count, int result)
{
    std::fprintf(stderr, "%s: op %d destSize %zu count %zu result %d\n", what, op, destSize, count, result);
    std::abort();
}

// Length of s within n cells.
template <typename Char> size_t LengthWithin(const Char *s, size_t n)
{
    size_t i = 0;
    while (i < n && s[i] != 0) {
        ++i;
    }
    return i;
}

template <typename Char> size_t Length(const Char *s)
{
    // No bound is needed because the strings measured end at a zero: the arena's last cell, or the
    // one CheckTokens puts at the end of the delimiters.
    return LengthWithin(s, SIZE_MAX);
}

// Characters mostly from a small alphabet, so that delimiters and zeros occur often.
template <typename Char> Char CellFrom(uint8_t byte)
{
    if (byte < 0xF0) {
        // Seven equally spaced choices, the first being the zero: byte 10 gives 10 % 7 = 3, which
        // is 'c'.
        return static_cast<Char>("\0abc,;-"[byte % 7]);
    }
    // A wide cell gets bits above the low 16 as well: byte 0xF1 becomes 0xF100F1, so code that
    // handled only half of a four-byte cell would be noticed.
    return static_cast<Char>(sizeof(Char) == 1 ? byte : 0x10000u * byte + byte);
}

// Offsets and sizes are in cells, not bytes. The two offsets are drawn independently, so source
// and destination may overlap or coincide.
struct Layout {
    size_t destAt;
    size_t srcAt;
    size_t destSize;
    size_t count;
    bool nullDest;
    bool nullSrc;
};

// Two of the eight residues test the limit itself and one past it; the others stay in the range of
// the arena's size, where a count can cut a string short.
size_t Count(FuzzReader &in, size_t cells, size_t limit)
{
    switch (in.byte() % 8) {
    case 0:
        return limit + 1;
    case 1:
        return limit;
    default:
        return in.upTo(cells + 2);
    }
}

// What a successful copy or append leaves in the expected image.
template <typename Char>
void ExpectSuccess(Op op, const Layout &l, GuardedArena<Char> &arena, const Char *dest, const Char *src)
{
    // The source is read from the expected image because the call has already run and, with
    // overlap, may have changed the arena's own copy.
    const Char *before = arena.expectedData();
    const Char *s = before + (src - arena.data());
    Char *d = &arena.expected(l.destAt);
    // The text is gathered here before anything is written, since s and d point into the same
    // image and writing directly could alter source cells still to be read.
    std::vector<Char> text;
    size_t at = 0;
    switch (op) {
    case Op::Copy:
        text.assign(s, s + Length(s));
        break;
    case Op::NCopy:
        // The text stays empty, so only the terminator is expected, at dest[0].
        if (l.count == 0) {
            break;
        }
        if (dest == src && sizeof(Char) != 1) {
            return; // the wide copy onto itself writes nothing
        }
        // Stopping at destSize still exposes a false success: with destSize 4, count 10 and source
        // "abcab", four cells plus the zero make 5, which fails the fit check below.
        text.assign(s, s + LengthWithin(s, l.count < l.destSize ? l.count : l.destSize));
        break;
    case Op::Cat:
        // A destination with no zero within destSize gives at == destSize, so a reported success
        // fails the fit check even for an empty source.
        at = LengthWithin(d, l.destSize);
        text.assign(s, s + Length(s));
        break;
    case Op::NCat:
        at = LengthWithin(d, l.destSize);
        text.assign(s, s + LengthWithin(s, l.count));
        break;
    default:
        return;
    }
    text.push_back(0);
    // The terminator is already counted: "ab" plus "abc" needs 2 + 4 = 6 cells, so destSize 6
    // passes and 5 fails.
    if (at + text.size() > l.destSize) {
        Fail("success reported for text that does not fit", static_cast<int>(op), l.destSize, l.count, SEC_OK);
    }
    for (size_t i = 0; i < text.size(); ++i) {
        d[at + i] = text[i];
    }
}

// Returns the call's result so that CheckErrorTwins can compare with it. A refusal leaves the
// expected image as settled, so any write then shows up as a difference.
template <typename Char> int CheckCopies(Op op, const Layout &l, GuardedArena<Char> &arena)
{
    using A = Api<Char>;
    Char *dest = l.nullDest ? nullptr : arena.data() + l.destAt;
    const Char *src = l.nullSrc ? nullptr : arena.data() + l.srcAt;
    int r = -1;
    switch (op) {
    case Op::Copy:
        r = A::copy(dest, l.destSize, src);
        break;
    case Op::NCopy:
        r = A::ncopy(dest, l.destSize, src, l.count);
        break;
    case Op::Cat:
        r = A::cat(dest, l.destSize, src);
        break;
    case Op::NCat:
        r = A::ncat(dest, l.destSize, src, l.count);
        break;
    default:
        return r;
    }
    switch (r) {
    case SEC_OK:
        ExpectSuccess(op, l, arena, dest, src);
        break;
    case SEC_EINVAL:
    case SEC_ERANGE:
        break;
    case SEC_EINVAL_CLEARED:
    case SEC_ERANGE_CLEARED:
    case SEC_EOVERLAP_CLEARED:
        // A reset writes dest[0], so it is legitimate only for a non-null destination with a size
        // from 1 to kLimit.
        if (dest == nullptr || l.destSize == 0 || l.destSize > A::kLimit) {
            Fail("reset without a usable destination", static_cast<int>(op), l.destSize, l.count, r);
        }
        arena.expected(l.destAt) = 0;
        break;
    default:
        Fail("unknown result code", static_cast<int>(op), l.destSize, l.count, r);
    }
    if (!arena.matches()) {
        Fail("memory differs", static_cast<int>(op), l.destSize, l.count, r);
    }
    return r;
}

// The checks alone must classify exactly like the copies, except that they do not look for overlap.
// twin holds the arena as it was before the copy that returned copy.
void CheckErrorTwins(Op op, const Layout &l, GuardedArena<char> &twin, int copy)
{
    if (op != Op::Copy && op != Op::NCopy) {
        return;
    }
    char *twinDest = l.nullDest ? nullptr : twin.data() + l.destAt;
    const char *twinSrc = l.nullSrc ? nullptr : twin.data() + l.srcAt;
    const int check = op == Op::Copy ? strcpy_error(twinDest, l.destSize, twinSrc)
                                     : strncpy_error(twinDest, l.destSize, twinSrc, l.count);
    // After an overlap the check may return any code; what it did to memory is still compared
    // below.
    if (copy != SEC_EOVERLAP_CLEARED && check != copy) {
        Fail("check differs from copy", static_cast<int>(op), l.destSize, l.count, check);
    }
    // Bit 0x80 is taken as the mark of a reset, for which the check must also have zeroed dest[0].
    if ((check & 0x80) != 0) {
        twin.expected(l.destAt) = 0;
    } else if (op == Op::NCopy && check == SEC_OK && l.count == 0 && twinDest != nullptr) {
        twin.expected(l.destAt) = 0; // a count of 0 leaves an empty string
    }
    if (!twin.matches()) {
        Fail("check wrote memory", static_cast<int>(op), l.destSize, l.count, check);
    }
}

// Splits the text at offset at into tokens and compares with a plain split.
// The delimiter set: a count, that many cells, a byte choosing null arguments.
template <typename Char> std::vector<Char> Delimiters(FuzzReader &in)
{
    std::vector<Char> delimiters;
    for (size_t n = in.byte() % 5; n > 0; --n) {
        delimiters.push_back(CellFrom<Char>(in.byte()));
    }
    // Stored without CellFrom so that CheckTokens gets the same byte back when it casts to
    // uint8_t.
    delimiters.push_back(static_cast<Char>(in.byte()));
    return delimiters;
}

// The last cell of delimiters (not part of the set) chooses null arguments.
template <typename Char> void CheckTokens(std::vector<Char> delimiters, GuardedArena<Char> &arena, size_t at)
{
    const auto nulls = static_cast<uint8_t>(delimiters.back());
    // The selector's cell becomes the terminator of the delimiter string. A zero drawn earlier
    // ends the set sooner.
    delimiters.back() = 0;
    const Char *delims = nulls % 13 == 0 ? nullptr : delimiters.data();
    Char *start = arena.data() + at;
    // Measured before the first call, because the tokeniser writes zeros into the text.
    const size_t length = Length(start);
    auto isDelimiter = [&](Char c) {
        return delims != nullptr && c != 0 && std::char_traits<Char>::find(delims, Length(delims), c) != nullptr;
    };

    std::vector<std::basic_string<Char>> want;
    // With a null delimiter set or position, want stays empty and the first call must return null.
    // Selector values 0 and 221 make both null.
    if (delims != nullptr && nulls % 17 != 0) {
        std::basic_string<Char> piece;
        // The extra step at i == length flushes the last piece. For "a,,b" split at ',' the pieces
        // are "a" and "b", and only index 1 is expected to become zero: the second comma finds an
        // empty piece.
        for (size_t i = 0; i <= length; ++i) {
            if (i == length || isDelimiter(start[i])) {
                if (!piece.empty()) {
                    want.push_back(piece);
                    // The delimiter after a token becomes its terminator.
                    if (i < length) {
                        arena.expected(at + i) = 0;
                    }
                }
                piece.clear();
            } else {
                piece.push_back(start[i]);
            }
        }
    }

    Char *next = nullptr;
    Char **nextPos = nulls % 17 == 0 ? nullptr : &next;
    std::vector<std::basic_string<Char>> got;
    // The first call passes the text; the later ones pass null and continue from the saved
    // position.
    for (Char *token = start;; token = nullptr) {
        Char *piece = Api<Char>::token(token, delims, nextPos);
        if (piece == nullptr) {
            break;
        }
        // Tokens are not empty, so they cannot outnumber the characters; this also stops a
        // tokeniser that never finishes.
        if (piece < start || piece >= start + length || got.size() > length) {
            Fail("token outside the text", static_cast<int>(Op::Token), length, got.size(), 0);
        }
        got.emplace_back(piece);
    }
    if (got != want) {
        Fail("tokens differ", static_cast<int>(Op::Token), length, got.size(), static_cast<int>(want.size()));
    }
    if (nextPos != nullptr && delims != nullptr && next != start + length) {
        Fail("position not at the end", static_cast<int>(Op::Token), length, got.size(), 0);
    }
    if (!arena.matches()) {
        Fail("memory differs", static_cast<int>(Op::Token), length, got.size(), 0);
    }
}

template <typename Char> void Exercise(FuzzReader &in, Op op)
{
    GuardedArena<Char> arena(1 + in.upTo(kMaxArena));
    const size_t cells = arena.size();
    Layout l{};
    l.destAt = in.upTo(cells - 1);
    l.srcAt = in.upTo(cells - 1);
    // One byte decides both pointers; 0 and 143 are divisible by 11 and 13 and make both null.
    const uint8_t pointers = in.byte();
    l.nullDest = pointers % 11 == 0;
    l.nullSrc = pointers % 13 == 0;
    l.destSize = in.statedSize(cells - l.destAt, Api<Char>::kLimit);
    l.count = Count(in, cells, Api<Char>::kLimit);
    const std::vector<Char> delimiters = op == Op::Token ? Delimiters<Char>(in) : std::vector<Char>{};
    // Takes what is left of the input, so every other read has to come before it.
    std::string_view bytes = in.rest();
    // Short input is repeated to fill the arena, leaving the last cell for the terminator.
    for (size_t i = 0; i + 1 < cells && !bytes.empty(); ++i) {
        arena.data()[i] = CellFrom<Char>(static_cast<uint8_t>(bytes[i % bytes.size()]));
    }
    arena.data()[cells - 1] = 0;
    arena.settle();
    if (op == Op::Token) {
        CheckTokens(delimiters, arena, l.srcAt);
        return;
    }
    // Copied after settling and before CheckCopies changes the arena, so the checks see the same
    // starting text.
    GuardedArena<Char> twin = arena;
    const int copy = CheckCopies(op, l, arena);
    if constexpr (sizeof(Char) == 1) {
        CheckErrorTwins(op, l, twin, copy);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzReader in(data, size);
    const uint8_t selector = in.byte();
    // The same byte gives operation and width: 0x82 is 130, 130 % 5 = 0 selects Copy, and its top
    // bit selects wchar_t.
    const auto op = static_cast<Op>(selector % static_cast<int>(Op::Count));
    if ((selector & 0x80) != 0) {
        Exercise<wchar_t>(in, op);
    } else {
        Exercise<char>(in, op);
    }
    return 0;
}
