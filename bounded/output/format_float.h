/* Floating-point directives go to the platform formatter, bounded by the buffer they are given. */
#ifndef BOUNDED_OUTPUT_FORMAT_FLOAT_H
#define BOUNDED_OUTPUT_FORMAT_FLOAT_H

#include <array>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "format_directive.h"
#include "format_tables.h"
#include "output_sink.h"

namespace bounded::output {

/* Digits a double or a long double may need beyond its precision. */
constexpr int SEC_FMT_DOUBLE_RESERVE = 349;
constexpr int SEC_FMT_LDOUBLE_RESERVE = 4972;
/* Directives shorter than this are copied on the stack. */
constexpr size_t SEC_FMT_DIRECTIVE_STACK_LEN = 16;

/* Buffer size for a float directive, or 0 when its precision is out of reach and the directive fails. */
inline size_t FloatBufferSize(int precision, int width, bool longDouble)
{
    int reserve = longDouble ? SEC_FMT_LDOUBLE_RESERVE : SEC_FMT_DOUBLE_RESERVE;
    if (precision > SEC_FMT_WIDTH_MAX - reserve) {
        return 0;
    }
    size_t size = static_cast<size_t>(precision) + static_cast<size_t>(reserve) + 2;
    /* A text as wide as the buffer would leave no byte for its zero. */
    if (width > 0 && static_cast<size_t>(width) >= size) {
        size = static_cast<size_t>(width) + 2;
    }
    return size;
}

/* Memory owned for the length of one directive: a caller's area when it is large enough, else the heap. */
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

/* Characters needed for n in decimal. */
constexpr size_t DecimalLength(int n)
{
    size_t len = 1;
    for (; n >= 10; n /= 10) {
        ++len;
    }
    return len;
}

/* Writes n in decimal and returns the end. */
inline char *AppendDecimal(char *out, int n)
{
    char *end = out + DecimalLength(n);
    for (char *p = end; p != out; n /= 10) {
        *--p = static_cast<char>('0' + n % 10);
    }
    return end;
}

/* Calls fn with each flag character of a directive's text, wherever it stands between width digits. */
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

/* The directive text handed to the platform formatter: the caller's flag characters, then the width and
 * precision the engine decided (digits it ignored, or a width it restarted, never reach the platform),
 * and only the size letter that matches the value passed with it. */
template <typename CharT> class DirectiveCopy {
public:
    /* The flags stand between `percent` and `flagsEnd` (the first size letter, or the conversion letter);
     * `dir` holds what the engine made of the directive, its precision already defaulted. */
    DirectiveCopy(const CharT *percent, const CharT *flagsEnd, const CharT *letter, const FormatDirective<CharT> &dir)
        : flagsBegin_(percent + 1), flagsEnd_(flagsEnd), buffer_(local_, sizeof local_, Length(dir) + 1)
    {
        char *out = buffer_.Data();
        if (out == nullptr) {
            return;
        }
        *out++ = '%';
        ForEachFlag(flagsBegin_, flagsEnd_, [&out](CharT c) { *out++ = static_cast<char>(c); });
        if (leftFromWidth_) {
            *out++ = '-';
        }
        if (dir.width > 0) {
            out = AppendDecimal(out, dir.width);
        }
        *out++ = '.';
        out = AppendDecimal(out, dir.precision);
        if (dir.Has(FMT_LONG_DOUBLE)) {
            *out++ = 'L';
        }
        *out++ = static_cast<char>(*letter);
        *out = '\0';
    }

    const char *Text() const { return buffer_.Data(); }

private:
    /* Characters of the copy without its zero; notes a left justification that no '-' flag spells. */
    size_t Length(const FormatDirective<CharT> &dir)
    {
        size_t flags = 0;
        bool minus = false;
        ForEachFlag(flagsBegin_, flagsEnd_, [&](CharT c) {
            ++flags;
            minus = minus || c == CharT{'-'};
        });
        leftFromWidth_ = dir.Has(FMT_LEFT) && !minus;
        return 1 + flags + (leftFromWidth_ ? 1 : 0) + (dir.width > 0 ? DecimalLength(dir.width) : 0) + 1 +
               DecimalLength(dir.precision) + (dir.Has(FMT_LONG_DOUBLE) ? 1 : 0) + 1;
    }

    const CharT *flagsBegin_;
    const CharT *flagsEnd_;
    bool leftFromWidth_ = false;
    char local_[SEC_FMT_DIRECTIVE_STACK_LEN];
    DirectiveBuffer buffer_;
};

/* The platform formatter, never writing more than `size` bytes. */
template <typename Value> int SecFormatFloat(char *buffer, size_t size, const char *format, Value value)
{
    return std::snprintf(buffer, size, format, value);
}

/* Reads up to `most` decimal digits; false when a further digit follows. */
inline bool SkipShortNumber(const char *&p, int most)
{
    for (int n = 0; n < most && *p >= '0' && *p <= '9'; ++n) {
        ++p;
    }
    return !(*p >= '0' && *p <= '9');
}

/* A format that is one double directive (after its '%': at most four flags, a width and a precision of
 * at most two digits, no size letter but 'l') reads the same to the platform as to the engine, and the
 * engine would format it in scratch from a copy on the stack. */
inline bool IsLoneDouble(const char *format)
{
    /* One lookup turns away the formats of other conversions (their first character cannot follow). */
    static constexpr auto mayFollowPercent = [] {
        std::array<bool, 256> table{};
        for (const char *c = "-+ #0123456789.leEfFgG"; *c != '\0'; ++c) {
            table[static_cast<unsigned char>(*c)] = true;
        }
        return table;
    }();
    if (format[0] != '%' || !mayFollowPercent[static_cast<unsigned char>(format[1])]) {
        return false;
    }
    const char *p = format + 1;
    for (int n = 0; n < 4 && (*p == '-' || *p == '+' || *p == ' ' || *p == '#' || *p == '0'); ++n) {
        ++p;
    }
    if (!SkipShortNumber(p, 2) || (*p == '.' && !SkipShortNumber(++p, 2))) {
        return false;
    }
    p += *p == 'l' ? 1 : 0;
    return (*p == 'e' || *p == 'E' || *p == 'f' || *p == 'F' || *p == 'g' || *p == 'G') && p[1] == '\0';
}

/* The platform prints straight into the destination the text the engine would copy from it, and cuts it
 * where the engine would. A platform failure prints nothing, as in the engine. */
inline int FormatLoneDouble(char *dest, int destSize, const char *format, va_list *args)
{
    int len = std::vsnprintf(dest, static_cast<size_t>(destSize), format, *args);
    if (len < 0) {
        dest[0] = '\0';
        return 0;
    }
    return len < destSize ? len : SEC_FMT_TRUNCATED;
}

} // namespace bounded::output

#endif
