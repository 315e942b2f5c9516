// Counts the heap blocks taken by the code under test. The test executable is linked with
// --wrap=malloc and --wrap=free, so every call from statically linked code comes through here.
#ifndef TESTS_BOUNDED_OUTPUT_ALLOCATION_COUNT_H
#define TESTS_BOUNDED_OUTPUT_ALLOCATION_COUNT_H

#include <cstddef>
#include <vector>

namespace output_test {

struct Allocations {
    std::vector<size_t> sizes;
    int frees = 0;
};

// Records the allocations made while it lives; with failFrom = n, the n-th and later ones fail.
class AllocationRecorder {
public:
    explicit AllocationRecorder(int failFrom = 0);
    ~AllocationRecorder();
    AllocationRecorder(const AllocationRecorder &) = delete;
    AllocationRecorder &operator=(const AllocationRecorder &) = delete;

    Allocations Result() const;
};

} // namespace output_test

#endif
