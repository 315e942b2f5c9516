// %c, %s and %[ conversions: characters are stored into a destination of a given
// element count, and a field that does not fit leaves it holding an empty text.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "scan_context.h"

namespace bounded::scan {
namespace {

enum class StoreResult { kStored, kDropped, kTooSmall };
enum class FieldKind { kChars, kString, kScanSet };

void WriteWide(unsigned char *target, int ch)
{
    const auto unit = static_cast<uint32_t>(ch);
    memcpy(target, &unit, sizeof unit);
}

// A suppressed conversion has no destination to clear.
void ClearStart(unsigned char *start, signed char charKind)
{
    if (start != nullptr) {
        SecClearElement(start, charKind);
    }
}

enum class Decoded { kChar, kInvalid, kIncomplete };

// The first length bytes of seq as one wide character; a local state keeps this thread-safe.
Decoded DecodeMultibyte(const char *seq, size_t length, wchar_t *wc)
{
    mbstate_t state{};
    const size_t used = mbrtowc(wc, seq, length, &state);
    if (used == static_cast<size_t>(-2)) {
        return Decoded::kIncomplete;
    }
    return used != 0 && used != static_cast<size_t>(-1) ? Decoded::kChar : Decoded::kInvalid;
}

// Narrow engine into a wide destination: the accepted byte starts a multibyte sequence whose
// continuation bytes are read without counting against the width. '?' stands for a sequence
// that does not decode: a byte that cannot continue it is pushed back and read again as the
// field's next character; the end of input, or a sequence longer than the locale allows, ends it.
template <typename Reader> wchar_t ReadWideFromMultibyte(Reader &reader, SecDirectiveState *st)
{
    constexpr size_t kMaxLength = 6;
    char seq[kMaxLength + 1] = {};
    seq[0] = static_cast<char>(st->curChar);
    wchar_t wc = L'?';
    if (st->curChar < 0x80) {
        return DecodeMultibyte(seq, 1, &wc) == Decoded::kChar ? wc : L'?';
    }
    const size_t maxLength = MB_CUR_MAX;
    if (maxLength <= 1) {
        return L'?';
    }
    for (size_t length = 1;; ++length) {
        switch (DecodeMultibyte(seq, length, &wc)) {
        case Decoded::kChar:
            return wc;
        case Decoded::kInvalid:
            if (length > 1) {
                SecUnreadCharWith(reader, st);
            }
            return L'?';
        case Decoded::kIncomplete:
            break;
        }
        if (length >= kMaxLength || length >= maxLength) {
            return L'?';
        }
        // The end of input ends the sequence; it is no character, so it is not counted.
        if (SecReadCharWith(reader, st) == -1) {
            SecUnreadCharWith(reader, st);
            return L'?';
        }
        seq[length] = static_cast<char>(st->curChar);
    }
}

// A destination of the engine's own width takes the character as it is.
template <typename Char> void StoreDirect(SecDirectiveState *st)
{
    if constexpr (!TextTraits<Char>::kWide) {
        *st->target = static_cast<unsigned char>(st->curChar);
    } else {
        WriteWide(st->target, st->curChar);
    }
    st->target += TextTraits<Char>::kUnitSize;
    --st->targetRoom;
}

// Narrow engine into a wide destination.
template <typename Reader> StoreResult StoreConverted(char, Reader &reader, SecDirectiveState *st)
{
    WriteWide(st->target, ReadWideFromMultibyte(reader, st));
    st->target += sizeof(wchar_t);
    --st->targetRoom;
    return StoreResult::kStored;
}

// Wide engine into a narrow destination: the character's multibyte form, or nothing if it has none.
template <typename Reader> StoreResult StoreConverted(wchar_t, Reader &, SecDirectiveState *st)
{
    constexpr size_t kBufferSize = 17;
    char buffer[kBufferSize] = {};
    mbstate_t state{};
    const size_t n = wcrtomb(buffer, static_cast<wchar_t>(st->curChar), &state);
    if (n < 1 || n > kBufferSize) {
        return StoreResult::kDropped;
    }
    if (st->targetRoom < n) {
        return StoreResult::kTooSmall;
    }
    memcpy_s(st->target, st->targetRoom, buffer, n);
    st->target += n;
    st->targetRoom -= n;
    return StoreResult::kStored;
}

template <typename Char, bool Direct, typename Reader> StoreResult StoreChar(Reader &reader, SecDirectiveState *st)
{
    if constexpr (Direct) {
        StoreDirect<Char>(st);
        return StoreResult::kStored;
    } else {
        return StoreConverted(Char{}, reader, st);
    }
}

template <typename Char> class ScanSet {
public:
    explicit ScanSet(uint8_t *bits) : bits_(bits) {}

    // Parses the set after the '[' at *format; leaves *format at its ']' or at the terminator
    // (unterminated, false).
    bool Build(const Char **format)
    {
        memset(bits_, 0, kBytes);
        const Char *p = *format + 1;
        const bool complement = *p == '^';
        if (complement) {
            ++p;
        }
        uint32_t prev = 0;
        if (*p == ']') {
            Mark(']');
            prev = ']';
            ++p;
        }
        while (*p != 0 && *p != ']') {
            const uint32_t c = Code(*p);
            // A '-' after a range, at the start, before ']' or before the terminator is a member.
            if (c != '-' || prev == 0 || p[1] == ']' || p[1] == 0) {
                Mark(c);
                prev = c;
                ++p;
                continue;
            }
            const uint32_t next = Code(p[1]);
            p += 2;
            if (prev < next) {
                MarkRange(prev, next);
            } else if (prev > next) {
                Mark('-');
            }
            Mark(next);
            prev = 0;
        }
        *format = p;
        // The complement goes into the table, so that a lookup is one bit test.
        if (complement) {
            for (size_t i = 0; i < kBytes; ++i) {
                bits_[i] = static_cast<uint8_t>(~bits_[i]);
            }
        }
        return *p != 0;
    }

    // Characters beyond the table never belong, whatever the complement.
    bool Contains(int ch) const
    {
        const auto u = static_cast<uint32_t>(ch);
        if (u > SecScanTraits<Char>::kScanSetTop) {
            return false;
        }
        return ((bits_[u >> 3] >> (u & 7)) & 1) != 0;
    }

private:
    static constexpr size_t kBytes = SecScanTraits<Char>::kScanSetBytes;
    static constexpr uint32_t kBits = static_cast<uint32_t>(kBytes * CHAR_BIT);

    static uint32_t Code(Char c) { return SecScanTraits<Char>::Code(c); }

    // Values above the table mark the bit of their value modulo its size.
    void Mark(uint32_t v) { bits_[(v >> 3) & (kBytes - 1)] |= static_cast<uint8_t>(1U << (v & 7)); }

    // A range marks its values modulo the table size: one span, or two when it wraps.
    void MarkRange(uint32_t lo, uint32_t hi)
    {
        if (hi - lo >= kBits - 1) {
            memset(bits_, 0xFF, kBytes);
            return;
        }
        const uint32_t last = hi & (kBits - 1);
        const uint32_t first = lo & (kBits - 1);
        if (first > last) {
            MarkSpan(first, kBits - 1);
            MarkSpan(0, last);
        } else {
            MarkSpan(first, last);
        }
    }

    // Values lo..hi of the table (lo <= hi), whole bytes at a time in between.
    void MarkSpan(uint32_t lo, uint32_t hi)
    {
        const uint32_t firstByte = lo >> 3;
        const uint32_t lastByte = hi >> 3;
        const auto head = static_cast<uint8_t>(0xFFU << (lo & 7));
        const auto tail = static_cast<uint8_t>(0xFFU >> (7 - (hi & 7)));
        if (firstByte == lastByte) {
            bits_[firstByte] |= head & tail;
            return;
        }
        bits_[firstByte] |= head;
        memset(bits_ + firstByte + 1, 0xFF, lastByte - firstByte - 1);
        bits_[lastByte] |= tail;
    }

    uint8_t *bits_;
};

template <FieldKind Kind, typename Char> bool Accepts(const ScanSet<Char> &set, int ch)
{
    if constexpr (Kind == FieldKind::kChars) {
        return true;
    } else if constexpr (Kind == FieldKind::kString) {
        return !SecIsFieldEnd(ch);
    } else {
        return set.Contains(ch);
    }
}

// What a field loop changes.
void CopyFieldFields(SecDirectiveState *to, const SecDirectiveState &from)
{
    using S = SecDirectiveState;
    SecCopyFields<&S::curChar, &S::charsRead, &S::target, &S::targetRoom, &S::fieldWidth, &S::widthGiven, &S::charKind>(
        to, from);
}

enum class FieldEnd { kNothing, kMatched, kTooSmall };

// Reads the field's characters, storing them unless suppressed (target null).
template <typename Char, FieldKind Kind, bool Direct, typename Reader>
FieldEnd ReadField(SecInputSource *source, SecDirectiveState *st, const ScanSet<Char> &set)
{
    Reader reader(source);
    SecDirectiveState work{};
    CopyFieldFields(&work, *st);
    FieldEnd end = FieldEnd::kNothing;
    for (;;) {
        if (work.widthGiven != 0) {
            if (work.fieldWidth < 1) {
                break;
            }
            --work.fieldWidth;
        }
        const int ch = SecReadCharWith(reader, &work);
        if (ch == -1 || !Accepts<Kind>(set, ch)) {
            SecUnreadCharWith(reader, &work);
            break;
        }
        if (work.target != nullptr &&
            (work.targetRoom == 0 || StoreChar<Char, Direct>(reader, &work) == StoreResult::kTooSmall)) {
            end = FieldEnd::kTooSmall;
            break;
        }
        end = FieldEnd::kMatched;
    }
    CopyFieldFields(st, work);
    return end;
}

// A string source without a width, into a destination of the engine's own width: the run of
// accepted characters is found on a local cursor and copied at once, with the reads and
// push-backs of the character loop folded into the counts.
// Skips the whole 8-byte words from p on that hold no byte below 0x21, none of which can end a
// narrow %s field: a word has such a byte exactly when (w - 0x21..21) & ~w & 0x80..80 is not 0.
const unsigned char *SkipWordsWithoutSpace(const unsigned char *p, const unsigned char *end)
{
    constexpr uint64_t kEach = 0x0101010101010101ULL;
    constexpr uint64_t kHighBits = 0x8080808080808080ULL;
    while (end - p >= static_cast<ptrdiff_t>(sizeof(uint64_t))) {
        uint64_t word;
        memcpy(&word, p, sizeof word);
        if (((word - kEach * 0x21) & ~word & kHighBits) != 0) {
            break;
        }
        p += sizeof word;
    }
    return p;
}

template <typename Char, FieldKind Kind>
FieldEnd ReadFieldInPlace(SecInputSource *source, SecDirectiveState *st, const ScanSet<Char> &set)
{
    constexpr size_t kUnit = TextTraits<Char>::kUnitSize;
    const unsigned char *const start = source->cursor;
    const unsigned char *const end = start + source->remaining;
    const unsigned char *p = start;
    if constexpr (Kind == FieldKind::kString && !TextTraits<Char>::kWide) {
        p = SkipWordsWithoutSpace(p, end);
    }
    while (p < end) {
        const int ch = SecLoadUnit<Char>(p);
        if (SecIsEndUnit<Char>(ch) || !Accepts<Kind>(set, ch)) {
            break;
        }
        p += kUnit;
    }
    size_t taken = static_cast<size_t>(p - start) / kUnit;
    FieldEnd fieldEnd = taken != 0 ? FieldEnd::kMatched : FieldEnd::kNothing;
    size_t stored = taken;
    if (st->target != nullptr && taken > st->targetRoom) {
        // The character that finds no room is taken too; the destination is cleared after.
        stored = st->targetRoom;
        taken = stored + 1;
        fieldEnd = FieldEnd::kTooSmall;
    }
    if (st->target != nullptr) {
        memcpy(st->target, start, stored * kUnit);
        st->target += stored * kUnit;
        st->targetRoom -= stored;
    }
    SecAdvanceString(source, start + taken * kUnit);
    SecCountUpBy(&st->charsRead, taken);
    st->curChar =
        fieldEnd == FieldEnd::kTooSmall ? SecLoadUnit<Char>(source->cursor - kUnit) : SecPeekStringUnit<Char>(source);
    return fieldEnd;
}

// Destinations of the engine's own width get the short store; the others convert each character.
template <typename Char, FieldKind Kind> FieldEnd ReadFieldOf(SecScanContext<Char> &ctx, const ScanSet<Char> &set)
{
    const bool direct = ctx.state.charKind == (TextTraits<Char>::kWide ? kSecWideDest : kSecNarrowDest);
    if (direct && ctx.state.widthGiven == 0 && (ctx.source->sourceFlags & SEC_SRC_STRING) != 0) {
        return ReadFieldInPlace<Char, Kind>(ctx.source, &ctx.state, set);
    }
    return SecWithReader<Char>(ctx.source, [&](auto *kind) {
        using Reader = SecReaderOf<decltype(kind)>;
        return direct ? ReadField<Char, Kind, true, Reader>(ctx.source, &ctx.state, set)
                      : ReadField<Char, Kind, false, Reader>(ctx.source, &ctx.state, set);
    });
}

template <typename Char> FieldEnd ReadFieldOfKind(SecScanContext<Char> &ctx, FieldKind kind, const ScanSet<Char> &set)
{
    switch (kind) {
    case FieldKind::kChars:
        return ReadFieldOf<Char, FieldKind::kChars>(ctx, set);
    case FieldKind::kString:
        return ReadFieldOf<Char, FieldKind::kString>(ctx, set);
    case FieldKind::kScanSet:
        break;
    }
    return ReadFieldOf<Char, FieldKind::kScanSet>(ctx, set);
}

// Takes the destination and its element count; false when the directive must stop the call.
template <typename Char> bool TakeDestination(SecScanContext<Char> &ctx, FieldKind kind, unsigned char **start)
{
    SecDirectiveState &st = ctx.state;
    *start = static_cast<unsigned char *>(ctx.TakeDest());
    if (*start == nullptr) {
        return false;
    }
    const unsigned size = va_arg(*ctx.args, unsigned);
    if (!IsUsableSize(size, MaxLen(st.charKind == kSecWideDest))) {
        return false;
    }
    // Strings keep one element for the terminator.
    st.targetRoom = kind == FieldKind::kChars ? size : size - 1;
    st.target = *start;
    return true;
}

} // namespace

template <typename Char> SecStep SecScanTextField(SecScanContext<Char> &ctx, const Char **format)
{
    SecDirectiveState &st = ctx.state;
    const FieldKind kind = st.origConv == 'c'   ? FieldKind::kChars
                           : st.origConv == 's' ? FieldKind::kString
                                                : FieldKind::kScanSet;
    unsigned char *start = nullptr;
    if (st.suppress == 0 && !TakeDestination(ctx, kind, &start)) {
        return SecStep::kStop;
    }
    ScanSet<Char> set(nullptr);
    if (kind == FieldKind::kScanSet) {
        uint8_t *bits = **format == '{' ? nullptr : ctx.scanset.Acquire();
        if (bits == nullptr) {
            return SecStep::kStop;
        }
        set = ScanSet<Char>(bits);
        if (!set.Build(format)) {
            ClearStart(start, st.charKind);
            return SecStep::kStop;
        }
    }
    const FieldEnd end = ReadFieldOfKind(ctx, kind, set);
    if (end == FieldEnd::kTooSmall) {
        ClearStart(start, st.charKind);
        return SecStep::kStop;
    }
    if (start == nullptr) {
        return end == FieldEnd::kMatched ? SecStep::kDone : SecStep::kStop;
    }
    if (st.target == start) {
        return SecStep::kStop;
    }
    if (kind != FieldKind::kChars) {
        ClearStart(st.target, st.charKind);
    }
    ++ctx.assigned;
    return SecStep::kDone;
}

template SecStep SecScanTextField<char>(SecScanContext<char> &, const char **);
template SecStep SecScanTextField<wchar_t>(SecScanContext<wchar_t> &, const wchar_t **);

} // namespace bounded::scan
