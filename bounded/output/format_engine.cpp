#include "format_engine.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "common/text_traits.h"
#include "format_digits.h"
#include "format_directive.h"
#include "float_decimal.h"
#include "format_float.h"
#include "format_tables.h"
#include "output_sink.h"
#include "text_width.h"

namespace bounded::output {
namespace {

constexpr bool IsInt64Conversion(int c)
{
    return c == 'X' || c == 'd' || c == 'i' || c == 'o' || c == 'u' || c == 'x';
}

template <typename CharT> class FormatEngine {
public:
    FormatEngine(CharT *dest, int destSize, va_list *args) : sink_(dest, destSize), args_(args) {}

    // Literal runs and directives alternate: outside a directive only '%' leaves literal text.
    int Run(const CharT *format)
    {
        const CharT *p = format;
        while (*p != CharT{0} && !sink_.Refused()) {
            p = *p == CharT{'%'} ? RunDirective(p) : WriteLiteralRun(p);
            if (p == nullptr) {
                return sink_.Finish(false);
            }
        }
        return sink_.Finish(true);
    }

private:
    using Width = TextWidth<CharT>;

    // Copies the literal text from p up to the next '%' and returns where it ends.
    const CharT *WriteLiteralRun(const CharT *p)
    {
        const CharT *end = p + 1;
        while (*end != CharT{0} && *end != CharT{'%'}) {
            ++end;
        }
        sink_.Copy(p, static_cast<size_t>(end - p));
        return end;
    }

    // Reads the directive that starts at the '%' at p through the transition table and formats it.
    // Returns where literal text resumes, or null when the directive is refused, fails, or is cut off
    // by the end of the format.
    const CharT *RunDirective(const CharT *p)
    {
        directiveStart_ = p;
        lengthStart_ = nullptr;
        dir_.Open();
        if (const CharT *letter = DecodeCommonShape(p + 1)) {
            return Convert(letter) ? letter + 1 : nullptr;
        }
        ParseState state = ST_PERCENT;
        for (++p; *p != CharT{0}; ++p) {
            ParseState next = NextState(state, ClassOf(*p));
            // One test per step, commonest first: separate branches predict better than one shared jump.
            if (next == ST_CONVERSION) {
                return Convert(p) ? p + 1 : nullptr;
            }
            if (next == ST_FLAG) {
                ParseFlag(*p);
            } else if (next == ST_WIDTH) {
                if (!ParseWidth(state, *p)) {
                    return nullptr;
                }
            } else if (next == ST_LENGTH) {
                if (ParseLength(p) == ST_LITERAL) {
                    return p + 1;
                }
            } else if (next == ST_DOT) {
                dir_.precision = 0;
            } else if (next == ST_PRECISION) {
                if (!ParsePrecision(*p)) {
                    return nullptr;
                }
            } else if (next == ST_LITERAL) { // "%%"
                sink_.Put(*p);
                return p + 1;
            } else { // ST_INVALID
                return nullptr;
            }
            state = next;
        }
        return nullptr;
    }

    // The commonest directives, read without the tables: at most one '-' or '0' flag, a width below 100,
    // 'l' or 'll', then d i u x X s c p. Returns the conversion letter with the directive record set as
    // the tables would set it, or null, the record untouched, for every other shape.
    const CharT *DecodeCommonShape(const CharT *p)
    {
        if (IsCommonConversion(*p)) {
            return p;
        }
        unsigned flags = 0;
        if (*p == CharT{'-'} || *p == CharT{'0'}) {
            flags = *p++ == CharT{'-'} ? FMT_LEFT : FMT_ZERO;
        }
        int width = 0;
        if (*p >= CharT{'1'} && *p <= CharT{'9'}) {
            width = static_cast<int>(*p++ - CharT{'0'});
            if (*p >= CharT{'0'} && *p <= CharT{'9'}) {
                width = width * 10 + static_cast<int>(*p++ - CharT{'0'});
            }
        }
        const CharT *length = nullptr;
        if (*p == CharT{'l'}) {
            length = p++;
            flags |= *p == CharT{'l'} ? FMT_LONG_LONG : FMT_LONG;
            p += *p == CharT{'l'} ? 1 : 0;
        }
        if (!IsCommonConversion(*p)) {
            return nullptr;
        }
        dir_.flags = flags;
        dir_.width = width;
        lengthStart_ = length;
        return p;
    }

    static constexpr std::uint64_t LetterBit(char c) { return std::uint64_t{1} << (c - 'X'); }

    static constexpr bool IsCommonConversion(CharT c)
    {
        constexpr std::uint64_t kLetters = LetterBit('X') | LetterBit('c') | LetterBit('d') | LetterBit('i') |
                                           LetterBit('p') | LetterBit('s') | LetterBit('u') | LetterBit('x');
        auto offset = static_cast<std::uint64_t>(c) - std::uint64_t{'X'};
        return offset < 64 && ((kLetters >> offset) & 1) != 0;
    }

    void ParseFlag(CharT c)
    {
        switch (c) {
        case ' ':
            dir_.flags |= FMT_SPACE;
            break;
        case '#':
            dir_.flags |= FMT_ALT;
            break;
        case '+':
            dir_.flags |= FMT_PLUS;
            break;
        case '-':
            dir_.flags |= FMT_LEFT;
            break;
        default:
            dir_.flags |= FMT_ZERO;
            break;
        }
    }

    bool ParseWidth(ParseState prev, CharT c)
    {
        if (c == CharT{'*'}) {
            int value = va_arg(*args_, int);
            dir_.widthFromArgs = true;
            unsigned magnitude = static_cast<unsigned>(value);
            if (value < 0) {
                dir_.flags |= FMT_LEFT;
                magnitude = 0u - magnitude;
            }
            if (magnitude > static_cast<unsigned>(SEC_FMT_WIDTH_MAX)) {
                return false;
            }
            dir_.width = static_cast<int>(magnitude);
            return true;
        }
        if (dir_.widthFromArgs) {
            return true;
        }
        int digit = static_cast<int>(c - CharT{'0'});
        // Digits after a flag start a new width: '%5-3d' is 3 wide.
        if (prev != ST_WIDTH) {
            dir_.width = digit;
            return true;
        }
        return AppendDigit(dir_.width, digit);
    }

    bool ParsePrecision(CharT c)
    {
        if (c == CharT{'*'}) {
            int value = va_arg(*args_, int);
            dir_.precisionFromArgs = true;
            if (value > SEC_FMT_WIDTH_MAX) {
                return false;
            }
            dir_.precision = value < 0 ? -1 : value;
            return true;
        }
        if (dir_.precisionFromArgs) {
            return true;
        }
        return AppendDigit(dir_.precision, static_cast<int>(c - CharT{'0'}));
    }

    static bool AppendDigit(int &number, int digit)
    {
        if (number > SEC_FMT_WIDTH_DIGIT_MAX) {
            return false;
        }
        number = number * 10 + digit;
        return true;
    }

    ParseState ParseLength(const CharT *&p)
    {
        if (lengthStart_ == nullptr) {
            lengthStart_ = p;
        }
        switch (*p) {
        case 'h':
            dir_.flags |= ConsumeDouble(p) ? FMT_CHAR : FMT_SHORT;
            break;
        case 'l':
            dir_.flags |= ConsumeDouble(p) ? FMT_LONG_LONG : FMT_LONG;
            break;
        case 'L':
        case 'q':
            dir_.flags |= FMT_LONG_DOUBLE | FMT_LONG_LONG;
            break;
        case 'z':
        case 'Z':
            dir_.flags |= FMT_SIZE;
            break;
        case 'j':
            dir_.flags |= FMT_INTMAX;
            break;
        case 't':
            dir_.flags |= FMT_PTRDIFF;
            break;
        case 'w':
            dir_.flags |= FMT_WIDE;
            break;
        case 'I':
            return ParseInt64Modifier(p);
        default: // 'N'
            break;
        }
        return ST_LENGTH;
    }

    // 'hh' and 'll': consumes the second letter when the first one repeats.
    static bool ConsumeDouble(const CharT *&p)
    {
        if (p[1] != p[0]) {
            return false;
        }
        ++p;
        return true;
    }

    // 'I', 'I32' and 'I64'; an 'I' followed by anything else is literal text after all.
    ParseState ParseInt64Modifier(const CharT *&p)
    {
        dir_.flags |= FMT_INT64;
        if (p[1] == CharT{'3'} && p[2] == CharT{'2'}) {
            dir_.flags &= ~FMT_INT64;
            p += 2;
            return ST_LENGTH;
        }
        if (p[1] == CharT{'6'} && p[2] == CharT{'4'}) {
            p += 2;
            return ST_LENGTH;
        }
        if (IsInt64Conversion(static_cast<int>(p[1]))) {
            return ST_LENGTH;
        }
        sink_.Put(CharT{'I'});
        return ST_LITERAL;
    }

    [[gnu::always_inline]] bool Convert(const CharT *p)
    {
        switch (*p) {
        case 'd':
        case 'i':
            dir_.flags |= FMT_SIGNED;
            return ConvertInteger(10, lowerDigits);
        case 'u':
            return ConvertInteger(10, lowerDigits);
        case 'o':
            if (dir_.Has(FMT_ALT)) {
                dir_.flags |= FMT_OCTAL_ZERO;
            }
            return ConvertInteger(8, lowerDigits);
        case 'x':
        case 'X':
            return ConvertHex(*p == CharT{'x'} ? lowerDigits : upperDigits);
        case 'p':
            dir_.precision = 0;
            dir_.flags |= FMT_INT64 | FMT_POINTER | FMT_ALT;
            dir_.SetLead(CharT{'0'}, CharT{'x'}, 2);
            return ConvertInteger(16, lowerDigits);
        case 'C':
            Width::DefaultUpperCase(dir_.flags);
            return ConvertCharacter();
        case 'c':
            return ConvertCharacter();
        case 'S':
            Width::DefaultUpperCase(dir_.flags);
            return ConvertString();
        case 's':
            return ConvertString();
        default: // e E f F g G
            return ConvertFloat(p);
        }
    }

    bool ConvertHex(const char *digits)
    {
        if (dir_.Has(FMT_ALT)) {
            dir_.SetLead(CharT{'0'}, static_cast<CharT>(digits[16]), 2);
        }
        return ConvertInteger(16, digits);
    }

    // l, ll and I64 take 64 bits before hh and h do; t, z and j only after them.
    bool TakesWideInteger() const
    {
        return dir_.Has(FMT_INT64 | FMT_LONG_LONG | FMT_LONG) ||
               (!dir_.Has(FMT_CHAR | FMT_SHORT) && dir_.Has(FMT_PTRDIFF | FMT_SIZE | FMT_INTMAX));
    }

    std::uint64_t TakeMagnitude()
    {
        bool isSigned = dir_.Has(FMT_SIGNED);
        std::int64_t value;
        if (!dir_.Has(FMT_POINTER | FMT_ANY_64BIT | FMT_CHAR | FMT_SHORT)) {
            value = isSigned ? va_arg(*args_, int) : static_cast<std::int64_t>(va_arg(*args_, unsigned));
        } else if (dir_.Has(FMT_POINTER)) {
            value = static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(va_arg(*args_, void *)));
        } else if (TakesWideInteger()) {
            value = TakeWide(isSigned);
        } else if (dir_.Has(FMT_CHAR)) {
            int arg = va_arg(*args_, int);
            value = isSigned ? static_cast<signed char>(arg) : static_cast<unsigned char>(arg);
        } else {
            int arg = va_arg(*args_, int);
            value = isSigned ? static_cast<short>(arg) : static_cast<unsigned short>(arg);
        }
        auto magnitude = static_cast<std::uint64_t>(value);
        if (isSigned && value < 0) {
            dir_.flags |= FMT_NEG;
            magnitude = 0 - magnitude;
        }
        if (!dir_.Has(FMT_ANY_64BIT)) {
            magnitude = static_cast<std::uint32_t>(magnitude);
        }
        return magnitude;
    }

    std::int64_t TakeWide(bool isSigned)
    {
        return isSigned ? va_arg(*args_, std::int64_t) : static_cast<std::int64_t>(va_arg(*args_, std::uint64_t));
    }

    bool ConvertInteger(int base, const char *digits)
    {
        dir_.base = base;
        dir_.digitTable = digits;
        std::uint64_t magnitude = TakeMagnitude();
        if (magnitude == 0) {
            dir_.leadLen = 0;
            if (dir_.Has(FMT_POINTER)) {
                return SecNumberCompatZero();
            }
        }
        int digitCount = CountDigits(magnitude, base);
        int zeros = LeadingZeros(digitCount);
        if (dir_.Has(FMT_SIGNED)) {
            ApplySign();
        }
        return EmitNumber(magnitude, digitCount, zeros);
    }

    // Zeros ahead of the digits: those of the precision (or the one digit of a 0 without one), and the
    // '0' that '%#o' puts in front of a number that does not begin with one.
    int LeadingZeros(int digitCount)
    {
        int zeros = digitCount == 0 ? 1 : 0;
        if (dir_.precision >= 0) {
            if (!dir_.Has(FMT_POINTER)) {
                dir_.flags &= ~FMT_ZERO;
            }
            if (dir_.precision > SEC_FMT_SCRATCH_LEN) {
                dir_.precision = SEC_FMT_SCRATCH_LEN;
            }
            zeros = dir_.precision > digitCount ? dir_.precision - digitCount : 0;
        }
        if (dir_.Has(FMT_OCTAL_ZERO) && zeros == 0) {
            zeros = 1;
        }
        return zeros;
    }

    // The number goes straight into the destination when the whole field fits; otherwise it is built
    // in scratch and stored as far as it goes.
    bool EmitNumber(std::uint64_t magnitude, int digitCount, int zeros)
    {
        dir_.outLen = zeros + digitCount;
        size_t pad = PadLength();
        if (CharT *at = sink_.Claim(pad + static_cast<size_t>(dir_.leadLen + dir_.outLen))) {
            ClaimedOutput<CharT> out{at};
            return WriteField(out, pad, [&](ClaimedOutput<CharT> &o) {
                o.Fill(CharT{'0'}, static_cast<size_t>(zeros));
                o.next += digitCount;
                WriteDigits(magnitude, dir_.base, dir_.digitTable, o.next);
                return true;
            });
        }
        char *end = dir_.scratch.text + SEC_FMT_SCRATCH_LEN;
        WriteDigits(magnitude, dir_.base, dir_.digitTable, end);
        char *first = end - dir_.outLen;
        std::memset(first, '0', static_cast<size_t>(zeros));
        dir_.SetNarrowText(first, dir_.outLen);
        return WriteField(sink_, pad, [this](OutputSink<CharT> &sink) { return WriteText(sink); });
    }

    void ApplySign()
    {
        if (dir_.Has(FMT_NEG)) {
            dir_.SetLead(CharT{'-'}, CharT{0}, 1);
        } else if (dir_.Has(FMT_PLUS)) {
            dir_.SetLead(CharT{'+'}, CharT{0}, 1);
        } else if (dir_.Has(FMT_SPACE)) {
            dir_.SetLead(CharT{' '}, CharT{0}, 1);
        }
    }

    // A null pointer prints as "(nil)".
    bool SecNumberCompatZero()
    {
        dir_.SetNarrowText(strNullPointer, 5);
        dir_.flags &= ~FMT_ZERO;
        return EmitField();
    }

    bool ConvertCharacter()
    {
        int value = va_arg(*args_, int);
        dir_.flags &= ~FMT_ZERO;
        if (Width::CharacterIsWide(dir_.flags)) {
            dir_.scratch.wide = static_cast<wchar_t>(value);
            dir_.SetWideText(&dir_.scratch.wide, 1);
        } else {
            dir_.scratch.text[0] = static_cast<char>(value);
            dir_.SetNarrowText(dir_.scratch.text, 1);
        }
        return EmitField();
    }

    bool ConvertString()
    {
        dir_.flags &= ~FMT_ZERO;
        if (Width::StringIsWide(dir_.flags)) {
            SecDecodeTypeSwchar(va_arg(*args_, const wchar_t *));
        } else {
            SecDecodeTypeSchar(va_arg(*args_, const char *));
        }
        return EmitField();
    }

    void SecDecodeTypeSchar(const char *text)
    {
        if (text == nullptr) {
            text = strNullString;
        }
        size_t len = 0;
        if (dir_.precision < 0) {
            len = TextTraits<char>::Length(text);
        } else if (dir_.precision > 0) {
            len = TextTraits<char>::Length(text, static_cast<size_t>(dir_.precision));
        }
        dir_.SetNarrowText(text, TextLength(len));
    }

    void SecDecodeTypeSwchar(const wchar_t *text)
    {
        if (text == nullptr) {
            text = wStrNullString;
        }
        size_t len = 0;
        if (dir_.precision != 0) {
            // No precision reads as the largest unsigned 32-bit bound.
            len = TextTraits<wchar_t>::Length(text, static_cast<std::uint32_t>(dir_.precision));
        }
        dir_.SetWideText(text, TextLength(len));
    }

    // A text longer than any destination is cut to a length that still overflows every one of them, so
    // it ends the call as a text that does not fit.
    static int TextLength(size_t len) { return len > INT32_MAX ? INT32_MAX : static_cast<int>(len); }

    size_t PadLength()
    {
        dir_.padLen = dir_.width - (dir_.outLen + dir_.leadLen);
        return dir_.padLen > 0 ? static_cast<size_t>(dir_.padLen) : 0;
    }

    // A text field of the engine's own width is stored under one claim of room when it fits whole.
    bool EmitField()
    {
        size_t pad = PadLength();
        if (dir_.outIsWide == (sizeof(CharT) != 1)) {
            if (CharT *at = sink_.Claim(pad + static_cast<size_t>(dir_.leadLen + dir_.outLen))) {
                ClaimedOutput<CharT> out{at};
                return WriteField(out, pad, [this](ClaimedOutput<CharT> &o) { return CopyText(o); });
            }
        }
        return WriteField(sink_, pad, [this](OutputSink<CharT> &sink) { return WriteText(sink); });
    }

    // Pads and lead around the text that `text` writes.
    template <typename Out, typename Text> bool WriteField(Out &out, size_t pad, Text &&text)
    {
        if (pad > 0 && !dir_.Has(FMT_LEFT | FMT_ZERO)) {
            out.Fill(CharT{' '}, pad);
        }
        if (dir_.leadLen > 0) {
            out.Copy(dir_.lead, static_cast<size_t>(dir_.leadLen));
        }
        // '-' wins over '0'.
        if (pad > 0 && (dir_.flags & (FMT_LEFT | FMT_ZERO)) == FMT_ZERO) {
            out.Fill(CharT{'0'}, pad);
        }
        if (!text(out)) {
            return false;
        }
        if (pad > 0 && dir_.Has(FMT_LEFT)) {
            out.Fill(CharT{' '}, pad);
        }
        return true;
    }

    bool WriteText(OutputSink<CharT> &sink)
    {
        return dir_.outIsWide ? Width::WriteWide(sink, dir_.outText.wide, dir_.outLen)
                              : Width::WriteNarrow(sink, dir_.outText.narrow, dir_.outLen);
    }

    // Claimed room holds text of the engine's own width.
    bool CopyText(ClaimedOutput<CharT> &out)
    {
        if constexpr (sizeof(CharT) == 1) {
            out.Copy(dir_.outText.narrow, static_cast<size_t>(dir_.outLen));
        } else {
            out.Copy(dir_.outText.wide, static_cast<size_t>(dir_.outLen));
        }
        return true;
    }

    // A double is formatted by our own conversion where it gives the platform's text, otherwise the
    // platform formats the value from a copy of the directive as the engine read it; the text is copied
    // as it is.
    bool ConvertFloat(const CharT *letter)
    {
        if (dir_.precision < 0) {
            dir_.precision = 6;
        }
        return dir_.Has(FMT_LONG_DOUBLE) ? FormatFloat<long double>(letter) : FormatFloat<double>(letter);
    }

    // The value is taken before anything can fail, so a directive that cannot be served leaves later
    // directives their own arguments; it fails the call rather than vanish from the text.
    template <typename Value> bool FormatFloat(const CharT *letter)
    {
        Value value = va_arg(*args_, Value);
        size_t size = FloatBufferSize(dir_.precision, dir_.width, dir_.Has(FMT_LONG_DOUBLE));
        if (size == 0) {
            return false;
        }
        DirectiveBuffer buffer(dir_.scratch.text, SEC_FMT_SCRATCH_LEN, size);
        if (buffer.Data() == nullptr) {
            return false;
        }
        const CharT *flagsEnd = lengthStart_ != nullptr ? lengthStart_ : letter;
        if constexpr (std::is_same_v<Value, double>) {
            // Only where the platform's path takes no heap memory, so that no outcome can differ.
            if (size <= SEC_FMT_SCRATCH_LEN && DirectiveCopy<CharT>::FitsOnStack(directiveStart_, flagsEnd, dir_)) {
                FloatField field{dir_.flags, dir_.width, dir_.precision, static_cast<char>(*letter)};
                int len = FormatOwnDouble(buffer.Data(), field, value);
                if (len >= 0) {
                    return Width::WriteNarrow(sink_, buffer.Data(), len);
                }
            }
        }
        DirectiveCopy<CharT> directive(directiveStart_, flagsEnd, letter, dir_);
        if (directive.Text() == nullptr) {
            return false;
        }
        int len = SecFormatFloat(buffer.Data(), size, directive.Text(), value);
        if (len <= 0 || static_cast<size_t>(len) >= size) {
            return true;
        }
        return Width::WriteNarrow(sink_, buffer.Data(), len);
    }

    OutputSink<CharT> sink_;
    FormatDirective<CharT> dir_;
    va_list *args_;
    const CharT *directiveStart_ = nullptr;
    const CharT *lengthStart_ = nullptr;
};

} // namespace

template <typename CharT> int RunEngine(CharT *dest, int destSize, const CharT *format, va_list *args)
{
    FormatEngine<CharT> engine(dest, destSize, args);
    return engine.Run(format);
}

template int RunEngine<char>(char *, int, const char *, va_list *);
template int RunEngine<wchar_t>(wchar_t *, int, const wchar_t *, va_list *);

} // namespace bounded::output
