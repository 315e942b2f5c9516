/*
 * Runs the byte and wide copy, move and fill functions through the shared case tables, with the
 * arena's unit type chosen per test so that one runner serves bytes and wchar_t alike.
 */
#include <gtest/gtest.h>

#include <cstddef>

#include "bounded/bounded.h"
#include "copy_cases.h"

namespace {

TEST(MemcpyS, Cases)
{
    RunCopyCases<unsigned char>(memcpy_s, kMemcpyCases);
}

TEST(MemmoveS, Cases)
{
    RunCopyCases<unsigned char>(memmove_s, kMemmoveCases);
}

// Wide sizes and counts are in 4-byte units: a reset clears destSize * 4 bytes.
constexpr CopyCase kWideCases[] = {
    {"copies", 16, 4, 64, 4, SEC_OK, Effect::Copy},
    {"size 0", 16, 0, 64, 0, SEC_ERANGE, Effect::None},
    {"size above the wide limit", 16, 0x20000000, 64, 1, SEC_ERANGE, Effect::None},
    {"largest wide size", 16, SEC_WIDE_MAX_LEN, 64, 2, SEC_OK, Effect::Copy},
    {"null dest, count above size", kNull, 4, 64, 5, SEC_ERANGE, Effect::None},
    {"null dest", kNull, 4, 64, 2, SEC_EINVAL, Effect::None},
    {"null src, count above size", 16, 4, kNull, 5, SEC_ERANGE_CLEARED, Effect::Reset},
    {"null src", 16, 4, kNull, 2, SEC_EINVAL_CLEARED, Effect::Reset},
    {"onto itself", 16, 4, 16, 4, SEC_OK, Effect::None},
};

// Source units 18 to 21 lie inside dest units 16 to 23, so the reset wipes the source as well.
constexpr CopyCase kWmemcpyOverlap[] = {
    {"overlap", 16, 8, 18, 4, SEC_EOVERLAP_CLEARED, Effect::Reset},
};

// The same layout is legal for a move: the old 18 to 21 land at 16 to 19, and 20 to 23 stay as
// they were.
constexpr CopyCase kWmemmoveOverlap[] = {
    {"overlap", 16, 8, 18, 4, SEC_OK, Effect::Copy},
};

TEST(WmemcpyS, Cases)
{
    RunCopyCases<wchar_t>(wmemcpy_s, kWideCases);
    RunCopyCases<wchar_t>(wmemcpy_s, kWmemcpyOverlap);
}

TEST(WmemmoveS, Cases)
{
    RunCopyCases<wchar_t>(wmemmove_s, kWideCases);
    RunCopyCases<wchar_t>(wmemmove_s, kWmemmoveOverlap);
}

TEST(MemsetS, Cases)
{
    RunFillCases(memset_s, kMemsetCases);
}

} // namespace
