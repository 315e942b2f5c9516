// The length of a narrow string within a bound, 64 bytes at a time in 16-byte vectors (and, past
// the first 64 on x86-64 processors with AVX2, 32-byte ones). Every read is of a whole aligned
// group of 64 bytes that starts before the bound and after no zero, so it never reaches a page the
// string does not: the scan may look at bytes before the string and after its zero, inside the
// groups that hold them, never at the next page. AddressSanitizer reports those bytes as overflows
// of the string's object, and ThreadSanitizer as races with threads writing beside it, so under
// either, and on targets without 16-byte vectors, the length comes from the platform's strnlen,
// which the sanitizers check byte-exact against the object. Include as "string_length.h";
// namespace bounded::string.
#ifndef BOUNDED_STRING_STRING_LENGTH_H
#define BOUNDED_STRING_STRING_LENGTH_H

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define BOUNDED_SCAN_BYTES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define BOUNDED_SCAN_BYTES 1
#endif
#endif

#if !defined(BOUNDED_SCAN_BYTES) && defined(__SSE2__)
#include <emmintrin.h>
#define BOUNDED_SCAN_SSE2 1
#elif !defined(BOUNDED_SCAN_BYTES) && defined(__ARM_NEON)
#include <arm_neon.h>
#define BOUNDED_SCAN_NEON 1
#endif

namespace bounded::string {

#if defined(BOUNDED_SCAN_SSE2) || defined(BOUNDED_SCAN_NEON)

// The scan reads aligned groups of 64 bytes, as two halves in the first: none crosses a page.
inline constexpr uintptr_t kScanGroup = 64;
inline constexpr uintptr_t kScanHalf = 32;

#if defined(BOUNDED_SCAN_SSE2)

// True when the aligned group at address at holds a zero: the least of its byte lanes is zero.
inline bool SecGroupHasZero(uintptr_t at)
{
    const auto *v = reinterpret_cast<const __m128i *>(at);
    const __m128i least = _mm_min_epu8(_mm_min_epu8(_mm_load_si128(v), _mm_load_si128(v + 1)),
                                       _mm_min_epu8(_mm_load_si128(v + 2), _mm_load_si128(v + 3)));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(least, _mm_setzero_si128())) != 0;
}

// The same for the aligned half group at address at.
inline bool SecHalfHasZero(uintptr_t at)
{
    const auto *v = reinterpret_cast<const __m128i *>(at);
    const __m128i least = _mm_min_epu8(_mm_load_si128(v), _mm_load_si128(v + 1));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(least, _mm_setzero_si128())) != 0;
}

// One bit per byte of the aligned block, set for the zeros.
inline uint64_t SecZeroBits(const __m128i *block)
{
    return static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_load_si128(block), _mm_setzero_si128())));
}

// One bit per byte of the aligned half group at address at, set for the zeros, the first byte lowest.
inline uint64_t SecHalfZeroBits(uintptr_t at)
{
    const auto *v = reinterpret_cast<const __m128i *>(at);
    return SecZeroBits(v) | SecZeroBits(v + 1) << 16;
}

// The groups after the first as 32-byte vectors (in string_length_avx2.cpp), on processors with AVX2.
size_t SecScanGroupsAvx2(uintptr_t start, uintptr_t at, size_t bound);

#else // NEON

static_assert(std::endian::native == std::endian::little, "the lane masks are read as little-endian words");

inline bool SecGroupHasZero(uintptr_t at)
{
    const auto *p = reinterpret_cast<const uint8_t *>(at);
    const uint8x16_t least =
        vminq_u8(vminq_u8(vld1q_u8(p), vld1q_u8(p + 16)), vminq_u8(vld1q_u8(p + 32), vld1q_u8(p + 48)));
    return vminvq_u8(least) == 0;
}

inline bool SecHalfHasZero(uintptr_t at)
{
    const auto *p = reinterpret_cast<const uint8_t *>(at);
    return vminvq_u8(vminq_u8(vld1q_u8(p), vld1q_u8(p + 16))) == 0;
}

// Each zero lane keeps its bit of its byte's place in 8, and three pairwise additions gather the
// 32 lanes into the 32 low bits of one word.
inline uint64_t SecHalfZeroBits(uintptr_t at)
{
    const auto *p = reinterpret_cast<const uint8_t *>(at);
    const uint8x16_t weights = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
    auto lanes = [&](unsigned block) { return vandq_u8(vceqzq_u8(vld1q_u8(p + 16 * block)), weights); };
    const uint8x16_t pairs = vpaddq_u8(lanes(0), lanes(1));
    const uint8x16_t quads = vpaddq_u8(pairs, pairs);
    return vgetq_lane_u32(vreinterpretq_u32_u8(vpaddq_u8(quads, quads)), 0);
}

#endif

// One bit per byte of the aligned group at address at, set for the zeros, the first byte lowest.
inline uint64_t SecGroupZeroBits(uintptr_t at)
{
    return SecHalfZeroBits(at) | SecHalfZeroBits(at + kScanHalf) << 32;
}

// The number of bytes before the first zero among the first bound bytes of s. The first group is
// read a half at a time, so that a short string costs one half; after it, only a group that
// starts before the bound and after no zero is read.
inline size_t SecScanLength(const char *s, size_t bound)
{
    if (bound == 0) {
        return 0;
    }
    const auto start = reinterpret_cast<uintptr_t>(s);
    uintptr_t at = start & ~(kScanGroup - 1);
    // The first group may begin before s: the bits of those bytes are shifted out. When the first
    // half has no zero from s on, only the second half's bits are left to find.
    uint64_t zeros = SecHalfZeroBits(at) >> (start - at);
    if (zeros == 0 && SecHalfHasZero(at + kScanHalf)) {
        zeros = (SecHalfZeroBits(at + kScanHalf) << 32) >> (start - at);
    }
    if (zeros != 0) {
        return std::min<size_t>(std::countr_zero(zeros), bound);
    }
    at += kScanGroup;
#if defined(BOUNDED_SCAN_SSE2)
    // A string longer than its first group: with AVX2 the rest goes two vectors at a time.
    if (__builtin_cpu_supports("avx2")) {
        return SecScanGroupsAvx2(start, at, bound);
    }
#endif
    for (;; at += kScanGroup) {
        const size_t offset = at - start;
        if (offset >= bound) {
            return bound;
        }
        if (SecGroupHasZero(at)) {
            return std::min<size_t>(offset + std::countr_zero(SecGroupZeroBits(at)), bound);
        }
    }
}

#else

inline size_t SecScanLength(const char *s, size_t bound)
{
    return strnlen(s, bound);
}

#endif

} // namespace bounded::string

#endif
