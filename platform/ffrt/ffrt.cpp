#include "ffrt_task.h"

#include <sys/syscall.h>
#include <unistd.h>

// Outside a task runtime every thread is its own task: its kernel thread id.
extern "C" __attribute__((visibility("default"))) uint64_t ffrt_this_task_get_id(void)
{
    return static_cast<uint64_t>(syscall(SYS_gettid));
}
