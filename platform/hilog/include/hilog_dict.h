/* The platform log's dictionary entry point: a message is identified by the
 * build id of the library that holds its format and the format's offset. */
#ifndef PLATFORM_HILOG_DICT_H
#define PLATFORM_HILOG_DICT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef enum { LOG_APP = 0, LOG_INIT = 1, LOG_CORE = 3, LOG_KMSG = 4 } LogType;

typedef enum { LOG_DEBUG = 3, LOG_INFO = 4, LOG_WARN = 5, LOG_ERROR = 6, LOG_FATAL = 7 } LogLevel;

typedef struct LogDictRef {
    uint32_t buildId;      /* first 32-bit word of the library's GNU build-id */
    uint32_t formatOffset; /* offset of the format inside the library's format section */
} LogDictRef;

int HiLogPrintDict(LogType type, LogLevel level, unsigned int domain, const char *tag, const LogDictRef *dict,
                   const char *fmt, ...);

#ifdef __cplusplus
}
#endif

#endif
