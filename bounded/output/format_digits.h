// Digits of an integer magnitude: how many there are, and writing them backwards into text of either width.
#ifndef BOUNDED_OUTPUT_FORMAT_DIGITS_H
#define BOUNDED_OUTPUT_FORMAT_DIGITS_H

#include <bit>
#include <cstdint>
#include <cstring>

namespace bounded::output {

// Turns an unsigned 64-bit magnitude into octal, decimal or hexadecimal digits without a sign,
// prefix or padding. A caller counts the digits first, places the end pointer that far past the
// start, and the writers fill backwards from there, so count and output must agree. Zero counts as
// no digits and writes none, which leaves a visible "0" to the caller. Decimal output takes its
// digits in pairs from this table, where pair n sits at offset 2n.
inline constexpr char kDecimalPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Entry n is the smallest number with n + 1 digits; the last, 10^19, is the largest power of ten
// that 64 bits hold.
inline constexpr std::uint64_t kPowersOfTen[] = {1u,
                                                 10u,
                                                 100u,
                                                 1000u,
                                                 10000u,
                                                 100000u,
                                                 1000000u,
                                                 10000000u,
                                                 100000000u,
                                                 1000000000u,
                                                 10000000000u,
                                                 100000000000u,
                                                 1000000000000u,
                                                 10000000000000u,
                                                 100000000000000u,
                                                 1000000000000000u,
                                                 10000000000000000u,
                                                 100000000000000000u,
                                                 1000000000000000000u,
                                                 10000000000000000000u};

// Digits of the magnitude in base 8, 10 or 16; none for 0.
constexpr int CountDigits(std::uint64_t magnitude, int base)
{
    // Zero gives 0 bits, and so 0 digits in every base.
    int bits = 64 - std::countl_zero(magnitude);
    if (base == 16) {
        // Rounds up to whole digits: 255 has 8 bits and gives 2, 256 has 9 and gives 3.
        return (bits + 3) / 4;
    }
    if (base == 8) {
        return (bits + 2) / 3;
    }
    // 1233/4096 is just above log10(2): the estimate is the count or one below it.
    int estimate = (bits * 1233) >> 12;
    // 999 and 1000 both have 10 bits and estimate 3; the comparison keeps 3 for 999 and makes 4
    // for 1000. 64 bits estimate 19, the last valid index.
    return estimate + (magnitude >= kPowersOfTen[estimate] ? 1 : 0);
}

// Takes a pair below 100 and a pointer just past its place; returns the new start. 7 becomes "07".
template <typename OutChar> OutChar *WriteTwoDigits(unsigned pair, OutChar *p)
{
    p -= 2;
    if constexpr (sizeof(OutChar) == 1) {
        std::memcpy(p, &kDecimalPairs[pair * 2], 2);
    } else {
        p[0] = static_cast<OutChar>(kDecimalPairs[pair * 2]);
        p[1] = static_cast<OutChar>(kDecimalPairs[pair * 2 + 1]);
    }
    return p;
}

// The low pair is written first, further right; 7 becomes "0007", so a quad needs higher digits
// still to come.
template <typename OutChar> OutChar *WriteFourDigits(unsigned quad, OutChar *p)
{
    return WriteTwoDigits(quad / 100, WriteTwoDigits(quad % 100, p));
}

// Four digits per division, and 32-bit divisions once the value allows them.
template <typename OutChar> OutChar *WriteDecimal(std::uint64_t magnitude, OutChar *p)
{
    for (; magnitude > UINT32_MAX; magnitude /= 10000) {
        p = WriteFourDigits(static_cast<unsigned>(magnitude % 10000), p);
    }
    // For 1234567 the loop below writes "4567" and leaves 123, then come "23" and "1".
    auto small = static_cast<std::uint32_t>(magnitude);
    for (; small >= 10000; small /= 10000) {
        p = WriteFourDigits(small % 10000, p);
    }
    if (small >= 100) {
        p = WriteTwoDigits(small % 100, p);
        small /= 100;
    }
    if (small >= 10) {
        return WriteTwoDigits(small, p);
    }
    // Only a magnitude of 0 arrives here as 0.
    if (small != 0) {
        *--p = static_cast<OutChar>('0' + small);
    }
    return p;
}

// Writes the digits of the magnitude backwards so that they end just before `end`.
template <typename OutChar>
[[gnu::always_inline]] inline void WriteDigits(std::uint64_t magnitude, int base, const char *digits, OutChar *end)
{
    switch (base) {
    case 16:
        for (; magnitude != 0; magnitude >>= 4) {
            *--end = static_cast<OutChar>(digits[magnitude & 15]);
        }
        break;
    case 8:
        for (; magnitude != 0; magnitude >>= 3) {
            *--end = static_cast<OutChar>(digits[magnitude & 7]);
        }
        break;
    default:
        // The returned start is not needed, since the caller derived it from the digit count.
        WriteDecimal(magnitude, end);
        break;
    }
}

} // namespace bounded::output

#endif
