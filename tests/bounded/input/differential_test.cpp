// Differential check against the C library's sscanf and fscanf on generated formats and inputs,
// restricted to where the two sets of rules coincide: integers that fit their destination,
// strings and sets with ample room, %c, %n, literals, white space and plain decimal floats.
// Not here: %% (a mismatch is a format error for ours) and suppression (it counts as done).
// Three answers are the C library's own, probed once (glibc shares ours, musl does not): a number
// too large for its destination, which another directive's text can be (ours gives the limit), an
// exponent mark without digits ("3e": ours reads 3) and a %Nc that the end of the input cuts short
// (ours counts it). Where the platform departs, inputs with more than 18 digits or 8 hexadecimal
// digits in a row or such a mark are drawn again, and %c reads one character.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bounded/bounded.h"

namespace {

constexpr size_t kSlotBytes = 64;
constexpr unsigned char kUnwritten = 0xCC;

// One assigning directive's destination; text destinations also pass their size to ours.
struct Slot {
    bool sized;
    bool isCount;
};

enum class PieceKind { kInteger, kFloat, kString, kSet, kChars, kCount, kLiteral, kSeparator };

// One directive of a generated format, with what its input is drawn from.
struct Piece {
    PieceKind kind;
    int variant;
    int width;
    std::string format;
};

struct Case {
    std::vector<Piece> pieces;
    std::string format;
    std::string input;
    std::vector<Slot> slots;
};

struct IntegerConv {
    const char *text;
    int digits;
    char base;
};

constexpr IntegerConv kIntegerConvs[] = {{"d", 9, 'd'},   {"i", 9, 'i'},   {"u", 9, 'd'},    {"hd", 4, 'd'},
                                         {"hhd", 2, 'd'}, {"ld", 18, 'd'}, {"lld", 18, 'd'}, {"hu", 4, 'd'},
                                         {"x", 7, 'x'},   {"X", 7, 'x'},   {"llx", 15, 'x'}, {"o", 9, 'o'},
                                         {"lo", 20, 'o'}, {"hhu", 2, 'd'}, {"li", 18, 'i'}};
constexpr const char *kFloatConvs[] = {"f", "e", "g", "G", "lf", "le", "lg", "lE"};
constexpr const char *kSets[] = {"[a-m]", "[^ ,;\t]", "[0-9a-d]", "[]a-c]", "[a-c-]", "[^0-9]"};
constexpr const char *kLiterals[] = {",", ";", "=", "ab", "-"};
constexpr const char *kSeparatorFormats[] = {" ", "\t", "  "};

// Whether the platform stores the limit for a number past its destination, as ours does.
bool PlatformSaturates()
{
    static const bool saturates = [] {
        long long wide = 0;
        unsigned narrow = 0;
        return std::sscanf("99999999999999999999 123456789", "%lld %x", &wide, &narrow) == 2 && wide == LLONG_MAX &&
               narrow == UINT_MAX;
    }();
    return saturates;
}

// Whether the platform reads "3e" as 3, as ours does.
bool PlatformTakesBareExponent()
{
    static const bool takes = [] {
        double value = 0;
        return std::sscanf("3e", "%lf", &value) == 1 && value == 3;
    }();
    return takes;
}

// Whether an input keeps to what the platform answers as ours does.
bool InCommonGround(const std::string &input)
{
    size_t run = 0;
    size_t hexRun = 0;
    for (size_t i = 0; i < input.size(); ++i) {
        const bool digit = input[i] >= '0' && input[i] <= '9';
        run = digit ? run + 1 : 0;
        hexRun = std::isxdigit(static_cast<unsigned char>(input[i])) != 0 ? hexRun + 1 : 0;
        if ((run > 18 || hexRun > 8) && !PlatformSaturates()) {
            return false;
        }
        const bool mark = (input[i] == 'e' || input[i] == 'E') && i > 0 && input[i - 1] >= '0' && input[i - 1] <= '9';
        size_t next = i + 1;
        if (mark && next < input.size() && (input[next] == '+' || input[next] == '-')) {
            ++next;
        }
        if (mark && (next == input.size() || input[next] < '0' || input[next] > '9') && !PlatformTakesBareExponent()) {
            return false;
        }
    }
    return true;
}

// Whether the platform counts a %Nc that the end of the input cuts short, as ours does.
bool PlatformCountsShortChars()
{
    static const bool counts = [] {
        char chars[4];
        return std::sscanf("ab", "%3c", chars) == 1;
    }();
    return counts;
}

// Builds formats piece by piece; each piece draws an input that matches it, and some inputs
// are damaged by one character.
class Generator {
public:
    explicit Generator(unsigned seed) : rng_(seed) {}

    Case Next()
    {
        Case c = Draw();
        while (!InCommonGround(c.input)) {
            c = Draw();
        }
        return c;
    }

    // Several records of one format, for reading a file call after call.
    Case NextFileCase()
    {
        Case c = Next();
        const int records = Pick(2, 6);
        for (int i = 1; i < records; ++i) {
            const std::string record = InputFor(c);
            if (InCommonGround(c.input + "\n" + record)) {
                c.input += "\n" + record;
            }
        }
        return c;
    }

    Case Draw()
    {
        Case c;
        const int pieces = Pick(1, 6);
        for (int i = 0; i < pieces && c.slots.size() < kMaxSlots; ++i) {
            AddPiece(c);
        }
        for (const Piece &piece : c.pieces) {
            c.format += piece.format;
        }
        c.input = InputFor(c);
        return c;
    }

    std::string InputFor(const Case &c)
    {
        // A float directive that meets a "0x" reads a hexadecimal float in the C library only.
        prefixes_ = std::none_of(c.pieces.begin(), c.pieces.end(),
                                 [](const Piece &piece) { return piece.kind == PieceKind::kFloat; });
        std::string input;
        for (const Piece &piece : c.pieces) {
            input += InputFor(piece);
        }
        return input.empty() ? "z" : input;
    }

private:
    static constexpr size_t kMaxSlots = 5;
    // No 'e', 'i', 'n' or 'x': those would start exponents, inf, nan or hex prefixes.
    static constexpr const char *kLetters = "abcdfghjklmopqrstuvwyz";
    static constexpr const char *kDamage = "abcz019 ,;-+\t";
    static constexpr const char *kDigits = "0123456789";

    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool Chance(int percent) { return Pick(1, 100) <= percent; }
    char From(const char *set) { return set[Pick(0, static_cast<int>(strlen(set)) - 1)]; }
    template <typename T, size_t N> int Index(const T (&)[N]) { return Pick(0, static_cast<int>(N) - 1); }

    std::string Word(const char *set, int lo, int hi)
    {
        std::string w;
        for (int n = Pick(lo, hi); n > 0; --n) {
            w += From(set);
        }
        return w;
    }

    std::string Damaged(std::string text)
    {
        if (!text.empty() && Chance(25)) {
            text[static_cast<size_t>(Pick(0, static_cast<int>(text.size()) - 1))] = From(kDamage);
        }
        return text;
    }

    void Push(Case &c, PieceKind kind, int variant, int width, std::string format)
    {
        c.pieces.push_back({kind, variant, width, std::move(format)});
    }

    void AddSeparator(Case &c)
    {
        const int v = Index(kSeparatorFormats);
        Push(c, PieceKind::kSeparator, v, 0, kSeparatorFormats[v]);
    }

    void AddInteger(Case &c)
    {
        const int v = Index(kIntegerConvs);
        const IntegerConv &conv = kIntegerConvs[v];
        // A width may cut a decimal number; digits plus a sign never exceed digits + 1.
        const int width = conv.base == 'd' && Chance(30) ? Pick(1, conv.digits + 2) : 0;
        Push(c, PieceKind::kInteger, v, width, "%" + (width != 0 ? std::to_string(width) : "") + conv.text);
        c.slots.push_back({false, false});
        AddSeparator(c);
    }

    void AddPiece(Case &c)
    {
        switch (Pick(0, 8)) {
        case 0:
        case 1:
            AddInteger(c);
            return;
        case 2: {
            const int v = Index(kFloatConvs);
            Push(c, PieceKind::kFloat, v, 0, std::string("%") + kFloatConvs[v]);
            c.slots.push_back({false, false});
            AddSeparator(c);
            return;
        }
        case 3: {
            const int width = Chance(30) ? Pick(1, 14) : 0;
            Push(c, PieceKind::kString, 0, width, "%" + (width != 0 ? std::to_string(width) : "") + "s");
            break;
        }
        case 4: {
            const int v = Index(kSets);
            Push(c, PieceKind::kSet, v, 0, std::string("%") + kSets[v]);
            break;
        }
        case 5: {
            // A wider %c may be cut short by the end of the input, where the platform may depart.
            const int width = PlatformCountsShortChars() ? Pick(1, 5) : 1;
            Push(c, PieceKind::kChars, 0, width, width == 1 && Chance(50) ? "%c" : "%" + std::to_string(width) + "c");
            break;
        }
        case 6:
            Push(c, PieceKind::kCount, 0, 0, "%n");
            c.slots.push_back({false, true});
            return;
        case 7: {
            const int v = Index(kLiterals);
            Push(c, PieceKind::kLiteral, v, 0, kLiterals[v]);
            return;
        }
        default:
            AddSeparator(c);
            return;
        }
        c.slots.push_back({true, false});
        if (Chance(50)) {
            AddSeparator(c);
        }
    }

    std::string IntegerInput(const IntegerConv &conv)
    {
        if (conv.base == 'x') {
            // A prefix must be followed by a digit: the rules differ on a bare "0x".
            return prefixes_ && Chance(30) ? "0x" + Word("0123456789abcdefABCDEF", 1, conv.digits - 1)
                                           : Damaged(Word("0123456789abcdefABCDEF", 1, conv.digits));
        }
        if (conv.base == 'o') {
            return Damaged(Word("01234567", 1, conv.digits));
        }
        if (conv.base == 'i' && Chance(40)) {
            return prefixes_ && Chance(50) ? "0x" + Word("0123456789abcdef", 1, 7)
                                           : Damaged("0" + Word("01234567", 1, 9));
        }
        const int sign = Pick(0, 3);
        return Damaged((sign == 0 ? "-" : sign == 1 ? "+" : "") + Word(kDigits, 1, conv.digits));
    }

    // Plain decimal text; short mantissas for float so that its rounding matches.
    std::string FloatInput(bool isDouble)
    {
        const int maxDigits = isDouble ? 8 : 3;
        std::string text = (Chance(30) ? "-" : "") + Word(kDigits, 1, maxDigits);
        if (Chance(60)) {
            text += "." + Word(kDigits, 1, maxDigits);
        }
        if (Chance(30)) {
            text += std::string(Chance(50) ? "e" : "E") +
                    (Chance(30)   ? "-"
                     : Chance(30) ? "+"
                                  : "") +
                    Word(kDigits, 1, 2);
        }
        return text;
    }

    std::string InputFor(const Piece &piece)
    {
        static const char *const kSeparatorInputs[] = {" ", "\n", "  \t", " \r\n "};
        switch (piece.kind) {
        case PieceKind::kInteger:
            return IntegerInput(kIntegerConvs[piece.variant]);
        case PieceKind::kFloat:
            return FloatInput(kFloatConvs[piece.variant][0] == 'l');
        case PieceKind::kString:
            return Damaged(Word(kDigits, 0, 1) + Word(kLetters, 1, 12));
        case PieceKind::kSet:
            return Damaged(Word("abcdjklm0129-]", 1, 10));
        case PieceKind::kChars: {
            std::string chars;
            for (int i = 0; i < piece.width; ++i) {
                chars += Chance(20) ? ' ' : From(kLetters);
            }
            return Damaged(chars);
        }
        case PieceKind::kLiteral:
            return Damaged(kLiterals[piece.variant]);
        case PieceKind::kSeparator:
            return kSeparatorInputs[Index(kSeparatorInputs)];
        case PieceKind::kCount:
            break;
        }
        return "";
    }

    std::mt19937 rng_;
    bool prefixes_ = true;
};

// Destinations of one call, filled with a marker so that unwritten bytes compare too.
struct Destinations {
    explicit Destinations(size_t n) : bytes(n, std::vector<unsigned char>(kSlotBytes, kUnwritten)) {}
    std::vector<std::vector<unsigned char>> bytes;
};

constexpr size_t kMaxArgs = 10;

// Calls call(args...) with one pointer per slot and, for ours, the size after each text pointer.
template <bool WithSizes, typename Call, typename... A>
int Dispatch(const Call &call, const std::vector<Slot> &slots, Destinations &d, size_t i, A... pack)
{
    if constexpr (sizeof...(A) + 2 <= kMaxArgs) {
        if (i < slots.size()) {
            void *p = d.bytes[i].data();
            if (WithSizes && slots[i].sized) {
                return Dispatch<WithSizes>(call, slots, d, i + 1, pack..., p, static_cast<unsigned>(kSlotBytes));
            }
            return Dispatch<WithSizes>(call, slots, d, i + 1, pack..., p);
        }
    }
    return call(pack...);
}

// The known difference inside the common ground: when nothing was assigned and the input ran
// out, ours answers -1 exactly when no directive completed (a %n or a white-space directive at
// the end decides), the C library exactly when a conversion met the end.
void ExpectSameResult(int ourResult, int theirResult, bool reachedEnd)
{
    if (reachedEnd && ourResult <= 0 && theirResult <= 0 && ourResult >= -1 && theirResult >= -1) {
        return;
    }
    EXPECT_EQ(ourResult, theirResult);
}

void ExpectSameDestinations(const Destinations &ours, const Destinations &theirs)
{
    for (size_t i = 0; i < ours.bytes.size(); ++i) {
        EXPECT_EQ(ours.bytes[i], theirs.bytes[i]) << "slot " << i;
    }
}

std::string Describe(const Case &c)
{
    return "format \"" + c.format + "\" input \"" + c.input + "\"";
}

FILE *FileHolding(const std::string &text)
{
    FILE *f = tmpfile();
    if (f != nullptr) {
        fwrite(text.data(), 1, text.size(), f);
        rewind(f);
    }
    return f;
}

// Whether ours reads the whole input with this format, seen from the position it leaves.
bool ReachedEnd(const Case &c)
{
    FILE *f = FileHolding(c.input);
    Destinations scratch(c.slots.size());
    Dispatch<true>([&](auto... p) { return fscanf_s(f, c.format.c_str(), p...); }, c.slots, scratch, 0);
    const bool atEnd = ftell(f) == static_cast<long>(c.input.size());
    fclose(f);
    return atEnd;
}

TEST(Differential, SscanfAgreesWithTheCLibrary)
{
    Generator gen(20240611);
    int dummy = 0;
    for (int n = 0; n < 4000; ++n) {
        const Case c = gen.Next();
        SCOPED_TRACE(Describe(c));
        Destinations ours(c.slots.size());
        Destinations theirs(c.slots.size());
        const int ourResult = Dispatch<true>(
            [&](auto... p) { return sscanf_s(c.input.c_str(), c.format.c_str(), p...); }, c.slots, ours, 0);
        const int theirResult = Dispatch<false>(
            [&](auto... p) { return sscanf(c.input.c_str(), c.format.c_str(), p..., &dummy); }, c.slots, theirs, 0);
        ExpectSameResult(ourResult, theirResult, ourResult != theirResult && ReachedEnd(c));
        ExpectSameDestinations(ours, theirs);
        if (testing::Test::HasFailure()) {
            break;
        }
    }
}

// A caller's own reading between calls: one character taken and put back on both files.
void PeekBoth(FILE *ourFile, FILE *theirFile)
{
    const int ourPeek = fgetc(ourFile);
    const int theirPeek = fgetc(theirFile);
    EXPECT_EQ(ourPeek, theirPeek);
    if (ourPeek != EOF) {
        ungetc(ourPeek, ourFile);
        ungetc(theirPeek, theirFile);
    }
}

// Reads generated files call after call with ours and with the C library's fscanf: results,
// values, the position and the stream's end and error flags agree after every call.
void ExpectFilesAgree(unsigned seed, int cases, bool peekBetweenCalls)
{
    Generator gen(seed);
    int dummy = 0;
    for (int n = 0; n < cases; ++n) {
        const Case c = gen.NextFileCase();
        SCOPED_TRACE(Describe(c));
        FILE *ourFile = FileHolding(c.input);
        FILE *theirFile = FileHolding(c.input);
        ASSERT_TRUE(ourFile != nullptr && theirFile != nullptr);
        const long fileSize = static_cast<long>(c.input.size());
        for (int call = 0; call < 12; ++call) {
            SCOPED_TRACE("after call " + std::to_string(call));
            Destinations ours(c.slots.size());
            Destinations theirs(c.slots.size());
            const int ourResult =
                Dispatch<true>([&](auto... p) { return fscanf_s(ourFile, c.format.c_str(), p...); }, c.slots, ours, 0);
            const int theirResult = Dispatch<false>(
                [&](auto... p) { return fscanf(theirFile, c.format.c_str(), p..., &dummy); }, c.slots, theirs, 0);
            ExpectSameResult(ourResult, theirResult, feof(ourFile) != 0 || ftell(ourFile) == fileSize);
            ExpectSameDestinations(ours, theirs);
            EXPECT_EQ(feof(ourFile) != 0, feof(theirFile) != 0);
            EXPECT_EQ(ferror(ourFile) != 0, ferror(theirFile) != 0);
            if (peekBetweenCalls) {
                PeekBoth(ourFile, theirFile);
            }
            EXPECT_EQ(ftell(ourFile), ftell(theirFile));
            if (theirResult <= 0 || testing::Test::HasFailure()) {
                break;
            }
        }
        fclose(ourFile);
        fclose(theirFile);
        if (testing::Test::HasFailure()) {
            break;
        }
    }
}

TEST(Differential, FscanfAgreesCallAfterCallIncludingThePosition)
{
    ExpectFilesAgree(77031, 400, false);
}

TEST(Differential, FscanfAgreesWithACallerReadingBetweenCalls)
{
    ExpectFilesAgree(31337, 200, true);
}

} // namespace
