// The exported formatted-output functions: argument checks and the contract of each family.
#include <cstdarg>

#include "bounded/bounded.h"
#include "common/args_copy.h"
#include "common/checks.h"
#include "format_engine.h"
#include "output_sink.h"

namespace bounded::output {
namespace {

// Largest count of vsnprintf_s, so that count + 1 is still a usable capacity.
constexpr size_t SEC_FMT_COUNT_MAX = SEC_MEM_MAX_LEN - 1;

// A usable destination is emptied when another argument is not usable.
template <typename CharT>
bool ArgumentsUsable(CharT *dest, size_t destSize, const CharT *format, bool othersUsable = true)
{
    if (dest == nullptr || !IsUsableSize<CharT>(destSize)) {
        return false;
    }
    if (format == nullptr || !othersUsable) {
        dest[0] = CharT{0};
        return false;
    }
    return true;
}

// Outside their preconditions the engines refuse as the entry points do.
template <typename CharT> int FormatChecked(CharT *dest, size_t destSize, const CharT *format, va_list *args)
{
    if (!ArgumentsUsable(dest, destSize, format)) {
        return SEC_FMT_REFUSED;
    }
    return FormatText(dest, static_cast<int>(destSize), format, args);
}

// The whole text or nothing: a text that does not fit empties the destination.
template <typename CharT> int FormatWhole(CharT *dest, size_t destSize, const CharT *format, va_list *args)
{
    if (!ArgumentsUsable(dest, destSize, format)) {
        return -1;
    }
    int result = FormatText(dest, static_cast<int>(destSize), format, args);
    if (result < 0) {
        dest[0] = CharT{0};
        return -1;
    }
    return result;
}

// At most count characters; a text cut by count is kept, though reported as -1.
int FormatCounted(char *dest, size_t destSize, size_t count, const char *format, va_list *args)
{
    if (!ArgumentsUsable(dest, destSize, format, count <= SEC_FMT_COUNT_MAX)) {
        return -1;
    }
    if (destSize <= count) {
        return FormatWhole(dest, destSize, format, args);
    }
    // A refused text was emptied by the engine, a cut one is kept.
    int result = FormatText(dest, static_cast<int>(count + 1), format, args);
    return result < 0 ? -1 : result;
}

// A text that does not fit is cut to the destination and counts as success.
int FormatTruncated(char *dest, size_t destSize, const char *format, va_list *args)
{
    if (!ArgumentsUsable(dest, destSize, format)) {
        return -1;
    }
    // A refused text was emptied by the engine.
    int result = FormatText(dest, static_cast<int>(destSize), format, args);
    return result == SEC_FMT_TRUNCATED ? static_cast<int>(destSize - 1) : result;
}

} // namespace
} // namespace bounded::output

namespace out = bounded::output;

// The va_list forms leave the caller's list where it is; the variadic forms hand over their own.

extern "C" int SecVsnprintfImpl(char *dest, size_t destSize, const char *format, va_list args)
{
    return out::FormatChecked(dest, destSize, format, bounded::ArgsCopy(args).List());
}

extern "C" int SecVswprintfImpl(wchar_t *dest, size_t destSize, const wchar_t *format, va_list args)
{
    return out::FormatChecked(dest, destSize, format, bounded::ArgsCopy(args).List());
}

extern "C" int vsprintf_s(char *dest, size_t destSize, const char *format, va_list args)
{
    return out::FormatWhole(dest, destSize, format, bounded::ArgsCopy(args).List());
}

extern "C" int vswprintf_s(wchar_t *dest, size_t destSize, const wchar_t *format, va_list args)
{
    return out::FormatWhole(dest, destSize, format, bounded::ArgsCopy(args).List());
}

extern "C" int vsnprintf_s(char *dest, size_t destSize, size_t count, const char *format, va_list args)
{
    return out::FormatCounted(dest, destSize, count, format, bounded::ArgsCopy(args).List());
}

extern "C" int vsnprintf_truncated_s(char *dest, size_t destSize, const char *format, va_list args)
{
    return out::FormatTruncated(dest, destSize, format, bounded::ArgsCopy(args).List());
}

extern "C" int sprintf_s(char *dest, size_t destSize, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int result = out::FormatWhole(dest, destSize, format, &args);
    va_end(args);
    return result;
}

extern "C" int swprintf_s(wchar_t *dest, size_t destSize, const wchar_t *format, ...)
{
    va_list args;
    va_start(args, format);
    int result = out::FormatWhole(dest, destSize, format, &args);
    va_end(args);
    return result;
}

extern "C" int snprintf_s(char *dest, size_t destSize, size_t count, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int result = out::FormatCounted(dest, destSize, count, format, &args);
    va_end(args);
    return result;
}

extern "C" int snprintf_truncated_s(char *dest, size_t destSize, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int result = out::FormatTruncated(dest, destSize, format, &args);
    va_end(args);
    return result;
}
