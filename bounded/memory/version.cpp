/*
 * Returns a constant version string; a null versionNumber skips the numeric one.
 */
#include "bounded/bounded.h"

extern "C" const char *GetQuvexVersion(unsigned short *versionNumber)
{
    if (versionNumber != nullptr) {
        *versionNumber = 0x510;
    }
    return "1.1.16";
}
