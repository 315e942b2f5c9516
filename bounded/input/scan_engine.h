/* The input engine shared by the narrow and wide entry points. */
#ifndef BOUNDED_INPUT_SCAN_ENGINE_H
#define BOUNDED_INPUT_SCAN_ENGINE_H

#include <cstdarg>

#include "scan_source.h"

namespace bounded::scan {

/* Engine result for a format error or a null destination met before the end of input. */
inline constexpr int SEC_SCAN_ERROR = -2;

/* Fields assigned, -1 at end of input with nothing done, or SEC_SCAN_ERROR. */
/* Arguments are taken from *args, which the caller started and ends. */
template <typename Char> int SecScan(SecInputSource *source, const Char *format, va_list *args);

/* Runs scan on a copy of a list handed in by value: the original stays the caller's to end. */
template <typename Scan> int SecWithOwnCopy(va_list args, Scan scan)
{
    va_list own;
    va_copy(own, args);
    const int result = scan(&own);
    va_end(own);
    return result;
}

} // namespace bounded::scan

#endif
