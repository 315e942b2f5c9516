/*
 * Hands out one zeroed allocation per requested size and keeps it until the program ends, so later
 * calls with that size get the same addresses.
 */
#include "buffers.h"

#include <cstdint>
#include <map>
#include <memory>

namespace bench {

Buffers SharedBuffers(size_t bytes)
{
    static std::map<size_t, std::unique_ptr<unsigned char[]>> arenas;
    constexpr size_t kPage = 4096;
    const size_t span = (bytes + kPage - 1) / kPage * kPage;
    auto &arena = arenas[bytes];
    if (arena == nullptr) {
        // The two extra pages cover rounding src up and the half-page gap before dest.
        arena.reset(new unsigned char[2 * span + 2 * kPage]());
    }
    auto base = reinterpret_cast<uintptr_t>(arena.get());
    auto *src = reinterpret_cast<unsigned char *>((base + kPage - 1) / kPage * kPage);
    return {src, src + span + kPage / 2};
}

} // namespace bench
