/* Task identity of the calling thread, as the platform's task runtime reports it. */
#ifndef PLATFORM_FFRT_TASK_H
#define PLATFORM_FFRT_TASK_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

uint64_t ffrt_this_task_get_id(void);

#ifdef __cplusplus
}
#endif

#endif
