// Camera logging. Platform-log messages go through the four CAMERA_LOG_*
// macros; CamLogPrintFile appends a line to the per-minute camera log file.
//
// Every message is one HiLogPrintDict call. Its full format ("T:%{public}u "
// + function + "<" + line + ">: " + the caller's format) is composed at compile
// time and placed in the library's _hilog_ section; the dictionary reference
// names the library by its build id and the format by its offset there.
// A source file defines LOG_TAG before logging; logging statements belong in
// functions defined out of line (a section cannot mix inline and plain data).
#ifndef CAMERA_CAMERA_LOG_H
#define CAMERA_CAMERA_LOG_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "ffrt_task.h"
#include "hilog_dict.h"

#define CAMERA_LOG_API __attribute__((visibility("default")))

extern "C" {
// The host's verbosity: 1 errors, 2 warnings, 3 info, 4 debug; 0 or below silences all.
CAMERA_LOG_API extern int32_t gHalLogLevel;

// printf-style line appended to /data/vendor/camera/camera_MM_DD_hh_mm.log.
CAMERA_LOG_API int CamLogPrintFile(const char *format, ...) __attribute__((format(printf, 1, 2)));
}

namespace HalCamera {

constexpr unsigned int kLogDomainEven = 0xD002BA0;
constexpr unsigned int kLogDomainOdd = 0xD002BA5;

// The full format of one logging statement, as stored in the _hilog_ section.
template <size_t N> struct LogFormat {
    char text[N];
};

consteval size_t LogTextLength(const char *text)
{
    size_t n = 0;
    while (text[n] != '\0') {
        ++n;
    }
    return n;
}

constexpr const char *kLogPrefix = "T:%{public}u ";

consteval size_t LogFormatSize(const char *function, const char *line, const char *format)
{
    return LogTextLength(kLogPrefix) + LogTextLength(function) + 1 + LogTextLength(line) + 3 + LogTextLength(format) +
           1;
}

template <size_t N> consteval LogFormat<N> ComposeLogFormat(const char *function, const char *line, const char *format)
{
    LogFormat<N> out{};
    size_t at = 0;
    for (const char *part : {kLogPrefix, function, "<", line, ">: ", format}) {
        for (const char *p = part; *p != '\0'; ++p) {
            out.text[at++] = *p;
        }
    }
    return out;
}

inline bool LogLevelEnabled(int32_t threshold)
{
    return __atomic_load_n(&gHalLogLevel, __ATOMIC_ACQUIRE) >= threshold;
}

// Successive messages of one source file alternate between the two domains.
inline unsigned int NextLogDomain(std::atomic<uint8_t> &toggle)
{
    return toggle.fetch_xor(1, std::memory_order_relaxed) == 0 ? kLogDomainEven : kLogDomainOdd;
}

// The dictionary reference of a format that lies in this library's _hilog_ section.
LogDictRef LogDictionaryRef(const char *format);

inline unsigned int LogTaskId()
{
    return static_cast<unsigned int>(ffrt_this_task_get_id());
}

namespace {
// One toggle per source file.
[[maybe_unused]] std::atomic<uint8_t> logDomainToggle{0};
} // namespace

} // namespace HalCamera

#define CAMERA_LOG_STRINGIFY2(x) #x
#define CAMERA_LOG_STRINGIFY(x) CAMERA_LOG_STRINGIFY2(x)

#define CAMERA_LOG_AT(hilogLevel, threshold, format, ...)                                                              \
    do {                                                                                                               \
        if (::HalCamera::LogLevelEnabled(threshold)) {                                                                 \
            constexpr const char *camLogFunction = __builtin_FUNCTION();                                               \
            static constexpr auto camLogFormat __attribute__((section("_hilog_"), used)) =                             \
                ::HalCamera::ComposeLogFormat<::HalCamera::LogFormatSize(                                              \
                    camLogFunction, CAMERA_LOG_STRINGIFY(__LINE__), format)>(camLogFunction,                           \
                                                                             CAMERA_LOG_STRINGIFY(__LINE__), format);  \
            const LogDictRef camLogRef = ::HalCamera::LogDictionaryRef(camLogFormat.text);                             \
            HiLogPrintDict(LOG_CORE, hilogLevel, ::HalCamera::NextLogDomain(::HalCamera::logDomainToggle), LOG_TAG,    \
                           &camLogRef, camLogFormat.text, ::HalCamera::LogTaskId() __VA_OPT__(, ) __VA_ARGS__);        \
        }                                                                                                              \
    } while (0)

#define CAMERA_LOG_ERROR(format, ...) CAMERA_LOG_AT(LOG_ERROR, 1, format __VA_OPT__(, ) __VA_ARGS__)
#define CAMERA_LOG_WARN(format, ...) CAMERA_LOG_AT(LOG_WARN, 2, format __VA_OPT__(, ) __VA_ARGS__)
#define CAMERA_LOG_INFO(format, ...) CAMERA_LOG_AT(LOG_INFO, 3, format __VA_OPT__(, ) __VA_ARGS__)
#define CAMERA_LOG_DEBUG(format, ...) CAMERA_LOG_AT(LOG_DEBUG, 4, format __VA_OPT__(, ) __VA_ARGS__)

#endif
