#include "lone_double.h"

namespace bounded::output {
namespace {

/* Reads up to `most` decimal digits; false when a further digit follows. */
bool SkipShortNumber(const char *&p, int most)
{
    for (int n = 0; n < most && *p >= '0' && *p <= '9'; ++n) {
        ++p;
    }
    return !(*p >= '0' && *p <= '9');
}

} // namespace

bool IsLoneDoubleAfterPercent(const char *p)
{
    for (int n = 0; n < 4 && (*p == '-' || *p == '+' || *p == ' ' || *p == '#' || *p == '0'); ++n) {
        ++p;
    }
    if (!SkipShortNumber(p, 2) || (*p == '.' && !SkipShortNumber(++p, 2))) {
        return false;
    }
    p += *p == 'l' ? 1 : 0;
    /* e, f, g in either case. */
    return static_cast<unsigned char>((*p | 0x20) - 'e') < 3 && p[1] == '\0';
}

} // namespace bounded::output
