#include "allocation_count.h"

#include <cstdlib>

namespace {

constexpr int kMaxRecorded = 16;

// Plain storage: the hooks must not allocate.
struct Log {
    bool active;
    int failFrom;
    int count;
    size_t sizes[kMaxRecorded];
    int frees;
} g_log;

} // namespace

extern "C" void *__real_malloc(size_t size);
extern "C" void __real_free(void *block);

// Exported: the linker binds a shared library's unversioned references (musl's symbols carry no
// versions) to a wrapper too, and refuses a hidden one.
extern "C" __attribute__((visibility("default"))) void *__wrap_malloc(size_t size)
{
    if (g_log.active) {
        if (g_log.count < kMaxRecorded) {
            g_log.sizes[g_log.count] = size;
        }
        ++g_log.count;
        if (g_log.failFrom > 0 && g_log.count >= g_log.failFrom) {
            return nullptr;
        }
    }
    return __real_malloc(size);
}

extern "C" __attribute__((visibility("default"))) void __wrap_free(void *block)
{
    if (g_log.active && block != nullptr) {
        ++g_log.frees;
    }
    __real_free(block);
}

namespace output_test {

AllocationRecorder::AllocationRecorder(int failFrom)
{
    g_log = Log{true, failFrom, 0, {}, 0};
}

AllocationRecorder::~AllocationRecorder()
{
    g_log.active = false;
}

Allocations AllocationRecorder::Result() const
{
    Allocations result;
    for (int i = 0; i < g_log.count && i < kMaxRecorded; ++i) {
        result.sizes.push_back(g_log.sizes[i]);
    }
    result.frees = g_log.frees;
    return result;
}

} // namespace output_test
