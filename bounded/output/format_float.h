// What the platform formatter is given for a floating-point directive that our own conversion does not
// serve, and the buffer it prints into.
#ifndef BOUNDED_OUTPUT_FORMAT_FLOAT_H
#define BOUNDED_OUTPUT_FORMAT_FLOAT_H

#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "format_digits.h"
#include "format_directive.h"
#include "format_tables.h"

namespace bounded::output {

// Digits a double or a long double may need beyond its precision.
constexpr int SEC_FMT_DOUBLE_RESERVE = 349;
constexpr int SEC_FMT_LDOUBLE_RESERVE = 4972;
// Directives shorter than this are copied on the stack.
constexpr size_t SEC_FMT_DIRECTIVE_STACK_LEN = 16;

// Buffer size for a float directive, or 0 when its precision is out of reach and the directive fails.
inline size_t FloatBufferSize(int precision, int width, bool longDouble)
{
    int reserve = longDouble ? SEC_FMT_LDOUBLE_RESERVE : SEC_FMT_DOUBLE_RESERVE;
    if (precision > SEC_FMT_WIDTH_MAX - reserve) {
        return 0;
    }
    size_t size = static_cast<size_t>(precision) + static_cast<size_t>(reserve) + 2;
    // A text as wide as the buffer would leave no byte for its zero.
    if (width > 0 && static_cast<size_t>(width) >= size) {
        size = static_cast<size_t>(width) + 2;
    }
    return size;
}

// Memory owned for the length of one directive: a caller's area when it is large enough, else the heap.
class DirectiveBuffer {
public:
    DirectiveBuffer(char *local, size_t localSize, size_t size)
        : data_(size <= localSize ? local : static_cast<char *>(std::malloc(size))), owned_(size > localSize)
    {
    }
    ~DirectiveBuffer()
    {
        if (owned_) {
            std::free(data_);
        }
    }
    DirectiveBuffer(const DirectiveBuffer &) = delete;
    DirectiveBuffer &operator=(const DirectiveBuffer &) = delete;

    char *Data() const { return data_; }

private:
    char *data_;
    bool owned_;
};

// Decimal digits of a width or precision, none for 0 (a '.' alone is precision 0).
inline size_t DecimalLength(int n)
{
    return static_cast<size_t>(CountDigits(static_cast<unsigned>(n), 10));
}

inline char *AppendDecimal(char *out, int n)
{
    char *end = out + DecimalLength(n);
    WriteDecimal(static_cast<std::uint64_t>(n), end);
    return end;
}

// Calls fn with each flag character of a directive's text, wherever it stands between width digits.
template <typename CharT, typename Fn> void ForEachFlag(const CharT *begin, const CharT *end, Fn &&fn)
{
    ParseState state = ST_PERCENT;
    for (const CharT *c = begin; c != end; ++c) {
        state = NextState(state, ClassOf(*c));
        if (state == ST_FLAG) {
            fn(*c);
        }
    }
}

// True when a flag stands after a width digit: the engine then starts the width afresh ('%5-3f' is 3
// wide), where the platform would not read the directive at all.
template <typename CharT> bool FlagAfterDigit(const CharT *begin, const CharT *end)
{
    bool digit = false;
    for (const CharT *c = begin; c != end; ++c) {
        CharClass cls = ClassOf(*c);
        if (cls == CL_FLAG && digit) {
            return true;
        }
        digit = cls == CL_DIGIT || (digit && cls == CL_ZERO);
    }
    return false;
}

// The directive text handed to the platform formatter, with only the size letter that matches the
// value passed with it. The caller's flags, width and precision go as written when the platform reads
// them as the engine did; after a '*' or a restarted width they are the caller's flag characters and
// the width and precision the engine decided, so digits it ignored never reach the platform.
template <typename CharT> class DirectiveCopy {
public:
    // The flags, width and precision stand between `percent` and `flagsEnd` (the first size letter, or
    // the conversion letter); `dir` holds what the engine made of them, its precision defaulted.
    DirectiveCopy(const CharT *percent, const CharT *flagsEnd, const CharT *letter, const FormatDirective<CharT> &dir)
        : flagsBegin_(percent + 1), flagsEnd_(flagsEnd), asWritten_(AsWritten(flagsBegin_, flagsEnd_, dir)),
          leftFromWidth_(LeftFromWidth(flagsBegin_, flagsEnd_, asWritten_, dir)),
          buffer_(local_, sizeof local_, Length(flagsBegin_, flagsEnd_, asWritten_, leftFromWidth_, dir) + 1)
    {
        char *out = buffer_.Data();
        if (out == nullptr) {
            return;
        }
        *out++ = '%';
        out = asWritten_ ? CopyAsWritten(out) : WriteDecided(out, dir);
        if (dir.Has(FMT_LONG_DOUBLE)) {
            *out++ = 'L';
        }
        *out++ = static_cast<char>(*letter);
        *out = '\0';
    }

    const char *Text() const { return buffer_.Data(); }

    // The copy fits the area on the stack, so making it takes no heap memory.
    static bool FitsOnStack(const CharT *percent, const CharT *flagsEnd, const FormatDirective<CharT> &dir)
    {
        const CharT *flagsBegin = percent + 1;
        bool asWritten = AsWritten(flagsBegin, flagsEnd, dir);
        bool left = LeftFromWidth(flagsBegin, flagsEnd, asWritten, dir);
        return Length(flagsBegin, flagsEnd, asWritten, left, dir) < SEC_FMT_DIRECTIVE_STACK_LEN;
    }

private:
    static bool AsWritten(const CharT *flagsBegin, const CharT *flagsEnd, const FormatDirective<CharT> &dir)
    {
        return !dir.widthFromArgs && !dir.precisionFromArgs && !FlagAfterDigit(flagsBegin, flagsEnd);
    }

    // A left justification that no '-' flag spells, in a copy written from the engine's decisions.
    static bool LeftFromWidth(const CharT *flagsBegin, const CharT *flagsEnd, bool asWritten,
                              const FormatDirective<CharT> &dir)
    {
        bool minus = false;
        if (!asWritten) {
            ForEachFlag(flagsBegin, flagsEnd, [&minus](CharT c) { minus = minus || c == CharT{'-'}; });
        }
        return !asWritten && dir.Has(FMT_LEFT) && !minus;
    }

    // Characters of the copy without its zero.
    static size_t Length(const CharT *flagsBegin, const CharT *flagsEnd, bool asWritten, bool leftFromWidth,
                         const FormatDirective<CharT> &dir)
    {
        size_t ends = 1 + (dir.Has(FMT_LONG_DOUBLE) ? 1 : 0) + 1;
        if (asWritten) {
            return static_cast<size_t>(flagsEnd - flagsBegin) + ends;
        }
        size_t flags = 0;
        ForEachFlag(flagsBegin, flagsEnd, [&flags](CharT) { ++flags; });
        return flags + (leftFromWidth ? 1 : 0) + DecimalLength(dir.width) + 1 + DecimalLength(dir.precision) + ends;
    }

    char *CopyAsWritten(char *out) const
    {
        for (const CharT *c = flagsBegin_; c != flagsEnd_; ++c) {
            *out++ = static_cast<char>(*c);
        }
        return out;
    }

    char *WriteDecided(char *out, const FormatDirective<CharT> &dir) const
    {
        ForEachFlag(flagsBegin_, flagsEnd_, [&out](CharT c) { *out++ = static_cast<char>(c); });
        if (leftFromWidth_) {
            *out++ = '-';
        }
        out = AppendDecimal(out, dir.width);
        *out++ = '.';
        return AppendDecimal(out, dir.precision);
    }

    const CharT *flagsBegin_;
    const CharT *flagsEnd_;
    bool asWritten_;
    bool leftFromWidth_;
    char local_[SEC_FMT_DIRECTIVE_STACK_LEN];
    DirectiveBuffer buffer_;
};

// The platform formatter, never writing more than `size` bytes.
template <typename Value> int SecFormatFloat(char *buffer, size_t size, const char *format, Value value)
{
    return std::snprintf(buffer, size, format, value);
}

} // namespace bounded::output

#endif
