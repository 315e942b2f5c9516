#include "format_engine.h"

#include <cstdint>
#include <cstring>

#include "common/text_traits.h"
#include "format_directive.h"
#include "format_float.h"
#include "format_tables.h"
#include "output_sink.h"
#include "text_width.h"

namespace bounded::output {
namespace {

constexpr char decimalPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                "8081828384858687888990919293949596979899";

constexpr bool IsInt64Conversion(int c)
{
    return c == 'X' || c == 'd' || c == 'i' || c == 'o' || c == 'u' || c == 'x';
}

template <typename CharT> class FormatEngine {
public:
    FormatEngine(CharT *dest, int destSize, va_list *args) : sink_(dest, destSize), args_(args) {}

    /* Literal runs and directives alternate: outside a directive only '%' leaves literal text. */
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

    /* Copies the literal text from p up to the next '%' and returns where it ends. */
    const CharT *WriteLiteralRun(const CharT *p)
    {
        const CharT *end = p + 1;
        while (*end != CharT{0} && *end != CharT{'%'}) {
            ++end;
        }
        sink_.Copy(p, static_cast<size_t>(end - p));
        return end;
    }

    /* Reads the directive that starts at the '%' at p through the transition table and formats it.
     * Returns where literal text resumes, or null when the directive is refused, fails, or is cut off
     * by the end of the format. */
    const CharT *RunDirective(const CharT *p)
    {
        directiveStart_ = p;
        lengthStart_ = nullptr;
        dir_.Open();
        ParseState state = ST_PERCENT;
        for (++p; *p != CharT{0}; ++p) {
            ParseState next = NextState(state, ClassOf(*p));
            /* One test per step, commonest first: separate branches predict better than one shared jump. */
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
            } else if (next == ST_LITERAL) { /* "%%" */
                sink_.Put(*p);
                return p + 1;
            } else { /* ST_INVALID */
                return nullptr;
            }
            state = next;
        }
        return nullptr;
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
        /* Digits after a flag start a new width: '%5-3d' is 3 wide. */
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
        default: /* 'N' */
            break;
        }
        return ST_LENGTH;
    }

    /* 'hh' and 'll': consumes the second letter when the first one repeats. */
    static bool ConsumeDouble(const CharT *&p)
    {
        if (p[1] != p[0]) {
            return false;
        }
        ++p;
        return true;
    }

    /* 'I', 'I32' and 'I64'; an 'I' followed by anything else is literal text after all. */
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

    bool Convert(const CharT *p)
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
        default: /* e E f F g G */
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
        if (dir_.Has(FMT_POINTER)) {
            value = static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(va_arg(*args_, void *)));
        } else if (TakesWideInteger()) {
            value = TakeWide(isSigned);
        } else if (dir_.Has(FMT_CHAR)) {
            int arg = va_arg(*args_, int);
            value = isSigned ? static_cast<signed char>(arg) : static_cast<unsigned char>(arg);
        } else if (dir_.Has(FMT_SHORT)) {
            int arg = va_arg(*args_, int);
            value = isSigned ? static_cast<short>(arg) : static_cast<unsigned short>(arg);
        } else {
            value = isSigned ? va_arg(*args_, int) : static_cast<std::int64_t>(va_arg(*args_, unsigned));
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
        char *end = dir_.scratch.text + SEC_FMT_SCRATCH_LEN;
        char *first = WriteDigits(magnitude, end);
        if (magnitude == 0) {
            dir_.leadLen = 0;
        }
        first = ApplyPrecision(first, end);
        if (dir_.Has(FMT_OCTAL_ZERO) && (first == end || *first != '0')) {
            *--first = '0';
        }
        dir_.SetNarrowText(first, static_cast<int>(end - first));
        if (dir_.Has(FMT_SIGNED)) {
            ApplySign();
        }
        SecNumberCompatZero(magnitude);
        return EmitField();
    }

    /* Digits of the magnitude, backwards from end; none for 0. */
    char *WriteDigits(std::uint64_t magnitude, char *end) const
    {
        char *p = end;
        const char *digits = dir_.digitTable;
        switch (dir_.base) {
        case 16:
            for (; magnitude != 0; magnitude >>= 4) {
                *--p = digits[magnitude & 15];
            }
            break;
        case 8:
            for (; magnitude != 0; magnitude >>= 3) {
                *--p = digits[magnitude & 7];
            }
            break;
        default:
            p = WriteDecimal(magnitude, p);
            break;
        }
        return p;
    }

    /* Two digits per division, and 32-bit divisions once the value allows them. */
    static char *WriteDecimal(std::uint64_t magnitude, char *p)
    {
        for (; magnitude > UINT32_MAX; magnitude /= 100) {
            p = WriteTwoDigits(static_cast<unsigned>(magnitude % 100), p);
        }
        auto small = static_cast<std::uint32_t>(magnitude);
        for (; small >= 100; small /= 100) {
            p = WriteTwoDigits(small % 100, p);
        }
        if (small >= 10) {
            return WriteTwoDigits(small, p);
        }
        if (small != 0) {
            *--p = static_cast<char>('0' + small);
        }
        return p;
    }

    static char *WriteTwoDigits(unsigned pair, char *p)
    {
        p -= 2;
        std::memcpy(p, &decimalPairs[pair * 2], 2);
        return p;
    }

    char *ApplyPrecision(char *first, const char *end)
    {
        if (dir_.precision < 0) {
            if (first == end) {
                *--first = '0';
            }
            return first;
        }
        if (!dir_.Has(FMT_POINTER)) {
            dir_.flags &= ~FMT_ZERO;
        }
        if (dir_.precision > SEC_FMT_SCRATCH_LEN) {
            dir_.precision = SEC_FMT_SCRATCH_LEN;
        }
        while (end - first < dir_.precision) {
            *--first = '0';
        }
        return first;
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

    /* A null pointer prints as "(nil)". */
    void SecNumberCompatZero(std::uint64_t magnitude)
    {
        if (dir_.Has(FMT_POINTER) && magnitude == 0) {
            dir_.SetNarrowText(strNullPointer, 5);
            dir_.flags &= ~FMT_ZERO;
        }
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
            /* No precision reads as the largest unsigned 32-bit bound. */
            len = TextTraits<wchar_t>::Length(text, static_cast<std::uint32_t>(dir_.precision));
        }
        dir_.SetWideText(text, TextLength(len));
    }

    /* A text longer than any destination is cut to a length that still overflows every one of them, so
     * it ends the call as a text that does not fit. */
    static int TextLength(size_t len) { return len > INT32_MAX ? INT32_MAX : static_cast<int>(len); }

    /* A field that fits whole and needs no conversion is stored under one claim of room. */
    bool EmitField()
    {
        dir_.padLen = dir_.width - (dir_.outLen + dir_.leadLen);
        size_t pad = dir_.padLen > 0 ? static_cast<size_t>(dir_.padLen) : 0;
        if (dir_.outIsWide == (sizeof(CharT) != 1)) {
            CharT *at = sink_.Claim(pad + static_cast<size_t>(dir_.leadLen + dir_.outLen));
            if (at != nullptr) {
                ClaimedOutput<CharT> out{at};
                return WriteField(out, pad);
            }
        }
        return WriteField(sink_, pad);
    }

    template <typename Out> bool WriteField(Out &out, size_t pad)
    {
        if (pad > 0 && !dir_.Has(FMT_LEFT | FMT_ZERO)) {
            out.Fill(CharT{' '}, pad);
        }
        if (dir_.leadLen > 0) {
            out.Copy(dir_.lead, static_cast<size_t>(dir_.leadLen));
        }
        /* '-' wins over '0'. */
        if (pad > 0 && (dir_.flags & (FMT_LEFT | FMT_ZERO)) == FMT_ZERO) {
            out.Fill(CharT{'0'}, pad);
        }
        if (!WriteText(out)) {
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

    /* Claimed room holds text of the engine's own width. */
    bool WriteText(ClaimedOutput<CharT> &out)
    {
        if constexpr (sizeof(CharT) == 1) {
            out.Copy(dir_.outText.narrow, static_cast<size_t>(dir_.outLen));
        } else {
            out.Copy(dir_.outText.wide, static_cast<size_t>(dir_.outLen));
        }
        return true;
    }

    /* The platform formats the value with the caller's flags and the engine's width and precision; its
     * text is copied as it is. */
    bool ConvertFloat(const CharT *letter)
    {
        if (dir_.precision < 0) {
            dir_.precision = 6;
        }
        return dir_.Has(FMT_LONG_DOUBLE) ? FormatFloat(letter, va_arg(*args_, long double))
                                         : FormatFloat(letter, va_arg(*args_, double));
    }

    /* The value is taken before anything can fail, so a directive that cannot be served leaves later
     * directives their own arguments; it fails the call rather than vanish from the text. */
    template <typename Value> bool FormatFloat(const CharT *letter, Value value)
    {
        size_t size = FloatBufferSize(dir_.precision, dir_.width, dir_.Has(FMT_LONG_DOUBLE));
        if (size == 0) {
            return false;
        }
        DirectiveBuffer buffer(dir_.scratch.text, SEC_FMT_SCRATCH_LEN, size);
        if (buffer.Data() == nullptr) {
            return false;
        }
        DirectiveCopy<CharT> directive(directiveStart_, lengthStart_ != nullptr ? lengthStart_ : letter, letter, dir_);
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

template <typename CharT> int FormatText(CharT *dest, int destSize, const CharT *format, va_list *args)
{
    if constexpr (sizeof(CharT) == 1) {
        if (IsLoneDouble(format)) {
            return FormatLoneDouble(dest, destSize, format, args);
        }
    }
    FormatEngine<CharT> engine(dest, destSize, args);
    return engine.Run(format);
}

template int FormatText<char>(char *, int, const char *, va_list *);
template int FormatText<wchar_t>(wchar_t *, int, const wchar_t *, va_list *);

} // namespace bounded::output
