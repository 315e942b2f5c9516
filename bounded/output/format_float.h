/* Floating-point directives go to the platform formatter, bounded by the buffer they are given. */
#ifndef BOUNDED_OUTPUT_FORMAT_FLOAT_H
#define BOUNDED_OUTPUT_FORMAT_FLOAT_H

#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "format_directive.h"

namespace bounded::output {

/* Digits a double or a long double may need beyond its precision. */
constexpr int SEC_FMT_DOUBLE_RESERVE = 349;
constexpr int SEC_FMT_LDOUBLE_RESERVE = 4972;
/* Directives shorter than this are copied on the stack. */
constexpr size_t SEC_FMT_DIRECTIVE_STACK_LEN = 16;

/* The platform formatter, never writing more than `size` bytes. */
template <typename... Args> int SecFormatFloat(char *buffer, size_t size, const char *format, Args... args)
{
    return std::snprintf(buffer, size, format, args...);
}

/* Buffer size for a float directive, or 0 when its precision is out of reach and it is dropped. */
inline size_t FloatBufferSize(int precision, int width, bool longDouble)
{
    int reserve = longDouble ? SEC_FMT_LDOUBLE_RESERVE : SEC_FMT_DOUBLE_RESERVE;
    if (precision > SEC_FMT_WIDTH_MAX - reserve) {
        return 0;
    }
    size_t size = static_cast<size_t>(precision) + static_cast<size_t>(reserve) + 2;
    if (width > 0 && static_cast<size_t>(width) > size) {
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

/* The directive text handed to the platform formatter: the caller's flags, width and precision as
 * written, and only the size letter that matches the value passed with it. */
template <typename CharT> class DirectiveCopy {
public:
    /* `lengthStart` is the first size letter, or null when there is none. */
    DirectiveCopy(const CharT *percent, const CharT *lengthStart, const CharT *letter, bool longDouble)
        : buffer_(local_, sizeof local_, static_cast<size_t>(letter - percent) + 2)
    {
        char *out = buffer_.Data();
        if (out == nullptr) {
            return;
        }
        for (const CharT *c = percent; c != (lengthStart != nullptr ? lengthStart : letter); ++c) {
            *out++ = static_cast<char>(*c);
        }
        if (longDouble) {
            *out++ = 'L';
        }
        *out++ = static_cast<char>(*letter);
        *out = '\0';
    }

    const char *Text() const { return buffer_.Data(); }

private:
    char local_[SEC_FMT_DIRECTIVE_STACK_LEN];
    DirectiveBuffer buffer_;
};

/* Width and precision that came from '*' travel ahead of the value, in this order. */
struct StarArguments {
    bool hasWidth;
    int width;
    bool hasPrecision;
    int precision;
};

template <typename Value>
int FormatFloatValue(char *buffer, size_t size, const char *format, const StarArguments &star, Value value)
{
    if (star.hasWidth && star.hasPrecision) {
        return SecFormatFloat(buffer, size, format, star.width, star.precision, value);
    }
    if (star.hasWidth) {
        return SecFormatFloat(buffer, size, format, star.width, value);
    }
    if (star.hasPrecision) {
        return SecFormatFloat(buffer, size, format, star.precision, value);
    }
    return SecFormatFloat(buffer, size, format, value);
}

} // namespace bounded::output

#endif
