// Source and destination buffers shared by every implementation of a row: the speed of a copy
// can depend on where its buffers lie (the distance between them, their page offsets), which
// must not decide a comparison.
#ifndef BENCH_BUFFERS_H
#define BENCH_BUFFERS_H

#include <cstddef>

namespace bench {

struct Buffers {
    unsigned char *src;
    unsigned char *dest;
};

// Two page-aligned areas of at least bytes each, the same two for every call with the same size.
Buffers SharedBuffers(size_t bytes);

} // namespace bench

#endif
