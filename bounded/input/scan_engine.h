// The input engine shared by the narrow and wide entry points.
#ifndef BOUNDED_INPUT_SCAN_ENGINE_H
#define BOUNDED_INPUT_SCAN_ENGINE_H

#include <cstdarg>

#include "scan_source.h"

namespace bounded::scan {

// Engine result for a format error or a null destination met before the end of input.
inline constexpr int SEC_SCAN_ERROR = -2;

// Fields assigned, -1 at end of input with nothing done, or SEC_SCAN_ERROR.
// Arguments are taken from *args, which the caller started and ends.
template <typename Char> int SecScan(SecInputSource *source, const Char *format, va_list *args);

} // namespace bounded::scan

#endif
