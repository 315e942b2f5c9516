/*
 * Builds one log line on the stack, a time, process and thread prefix followed by the caller's
 * message, and appends it to a file named after the current local time.
 */
#include <sys/syscall.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "bounded/bounded.h"
#include "camera/camera_log.h"

namespace {

constexpr size_t kLineSize = 512; // the whole line, prefix included, holds at most 511 characters
constexpr const char *kLinePrefix = "\n%02d-%02d %02d:%02d:%02d.%06ld  %d %d ";
constexpr const char *kFileName = "/data/vendor/camera/camera_%02d_%02d_%02d_%02d.log";

} // namespace

extern "C" int CamLogPrintFile(const char *format, ...)
{
    char line[kLineSize] = {};
    char path[kLineSize] = {};
    struct timeval now {};
    struct tm local {};
    const bool clockRead = gettimeofday(&now, nullptr) == 0;
    time_t seconds = now.tv_sec;
    localtime_r(&seconds, &local);
    // Without a clock reading line stays empty, used is 0 and the message starts at the front with
    // no prefix.
    if (clockRead) {
        int ret = snprintf_s(line, sizeof line, sizeof line - 1, kLinePrefix, local.tm_mon + 1, local.tm_mday,
                             local.tm_hour, local.tm_min, local.tm_sec, static_cast<long>(now.tv_usec),
                             static_cast<int>(getpid()), static_cast<int>(syscall(SYS_gettid)));
        if (ret < 0) {
            return ret;
        }
    }
    const size_t used = strlen(line);
    va_list args;
    va_start(args, format);
    int ret = vsnprintf_truncated_s(line + used, sizeof line - used, format, args);
    va_end(args);
    if (ret < 0) {
        return ret;
    }
    // The name stops at the minute, so lines logged within the same minute share a file and the
    // next minute starts another.
    snprintf_s(path, sizeof path, sizeof path - 1, kFileName, local.tm_mon + 1, local.tm_mday, local.tm_hour,
               local.tm_min);
    FILE *file = fopen(path, "ab+");
    // A file that cannot be opened drops the line and still returns 0.
    if (file == nullptr) {
        return 0;
    }
    fwrite(line, 1, strlen(line), file);
    return fclose(file);
}
