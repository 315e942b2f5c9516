// The groups of the length scan after the first, as two 32-byte vectors each, for x86-64
// processors with AVX2; the same reads and the same result as the 16-byte loop of string_length.h.
#include "string_length.h"

#if defined(BOUNDED_SCAN_SSE2)

#include <immintrin.h>

namespace bounded::string {

// From the aligned group at address at on: the length of the string at start, at most bound.
[[gnu::target("avx2")]] size_t SecScanGroupsAvx2(uintptr_t start, uintptr_t at, size_t bound)
{
    const __m256i zero = _mm256_setzero_si256();
    for (;; at += kScanGroup) {
        const size_t offset = at - start;
        if (offset >= bound) {
            return bound;
        }
        const __m256i low = _mm256_load_si256(reinterpret_cast<const __m256i *>(at));
        const __m256i high = _mm256_load_si256(reinterpret_cast<const __m256i *>(at + 32));
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(low, high), zero)) != 0) {
            const uint64_t bits = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, zero))) |
                                  uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, zero)))}
                                      << 32;
            return std::min<size_t>(offset + std::countr_zero(bits), bound);
        }
    }
}

} // namespace bounded::string

#endif
