// What the log stand-in saw: tests read every call back from here.
#ifndef PLATFORM_HILOG_STUB_H
#define PLATFORM_HILOG_STUB_H

#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

namespace hilog_stub {

struct Record {
    int type = 0;
    int level = 0;
    unsigned int domain = 0;
    std::string tag;
    uint32_t dictBuildId = 0;
    uint32_t dictFormatOffset = 0;
    const char *format = nullptr; // the caller's pointer, valid while its library is loaded
    std::string formatText;
    std::vector<std::string> args; // each argument rendered by its own directive
    std::string text;              // the whole message rendered
};

// Returns the calls recorded so far and forgets them.
__attribute__((visibility("default"))) std::vector<Record> TakeRecords();

// Renders a platform-log format: privacy markers are dropped, the rest is printf.
__attribute__((visibility("default"))) std::string Render(const char *format, va_list args,
                                                          std::vector<std::string> *rendered);

} // namespace hilog_stub

#endif
