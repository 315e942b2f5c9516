#include "hilog_dict.h"
#include "hilog_stub.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>

namespace {

struct Recorded {
    std::mutex lock;
    std::vector<hilog_stub::Record> records;
};

// A host's static destructors may log after this library's own have run, so
// the records are not a static object: they are made on first use and
// released only when the library is finalised, after every exit handler.
Recorded *g_recorded = nullptr;

Recorded *MakeRecorded()
{
    g_recorded = new Recorded;
    return g_recorded;
}

Recorded &Seen()
{
    static Recorded *const kSeen = MakeRecorded();
    return *kSeen;
}

__attribute__((destructor)) void ReleaseRecorded()
{
    delete g_recorded;
}

char LevelLetter(int level)
{
    static const char kLetters[] = "???DIWEF";
    return level >= 0 && level < 8 ? kLetters[level] : '?';
}

// HILOG_STDERR=1 shows every message on standard error as one readable line.
bool EchoToStderr()
{
    const char *value = std::getenv("HILOG_STDERR");
    return value != nullptr && value[0] != '\0' && value[0] != '0';
}

// How a byte that is not plain printable ASCII is shown: the backslash,
// newline and tab by their C escapes, any other as \xHH.
std::string EscapeOf(unsigned char c)
{
    switch (c) {
    case '\\':
        return "\\\\";
    case '\n':
        return "\\n";
    case '\t':
        return "\\t";
    default:
        break;
    }
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\x%02X", c);
    return escape;
}

// A message's text as one line that is safe for a terminal: its trailing
// newlines dropped, control characters, bytes outside ASCII and the
// backslash escaped.
std::string OneSafeLine(std::string text)
{
    while (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    std::string line;
    for (unsigned char c : text) {
        const bool plain = c >= 0x20 && c < 0x7F && c != '\\';
        line += plain ? std::string(1, static_cast<char>(c)) : EscapeOf(c);
    }
    return line;
}

void Echo(const hilog_stub::Record &r)
{
    std::fprintf(stderr, "%c %05X %s: %s\n", LevelLetter(r.level), r.domain, r.tag.c_str(),
                 OneSafeLine(r.text).c_str());
}

} // namespace

namespace hilog_stub {

std::vector<Record> TakeRecords()
{
    Recorded &seen = Seen();
    std::lock_guard<std::mutex> guard(seen.lock);
    std::vector<Record> taken;
    taken.swap(seen.records);
    return taken;
}

} // namespace hilog_stub

namespace {

void Keep(LogType type, LogLevel level, unsigned int domain, const char *tag, const LogDictRef *dict, const char *fmt,
          va_list ap)
{
    hilog_stub::Record r;
    r.type = type;
    r.level = level;
    r.domain = domain;
    r.tag = tag != nullptr ? tag : "";
    if (dict != nullptr) {
        r.dictBuildId = dict->buildId;
        r.dictFormatOffset = dict->formatOffset;
    }
    r.format = fmt;
    r.formatText = fmt != nullptr ? fmt : "";
    r.text = hilog_stub::Render(fmt, ap, &r.args);
    if (EchoToStderr()) {
        Echo(r);
    }
    Recorded &seen = Seen();
    std::lock_guard<std::mutex> guard(seen.lock);
    seen.records.push_back(std::move(r));
}

} // namespace

// A C entry point lets no exception out: a message there is no memory for is dropped.
extern "C" __attribute__((visibility("default"))) int HiLogPrintDict(LogType type, LogLevel level, unsigned int domain,
                                                                     const char *tag, const LogDictRef *dict,
                                                                     const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    int result = 0;
    try {
        Keep(type, level, domain, tag, dict, fmt, ap);
    } catch (const std::bad_alloc &) {
        result = -1;
    }
    va_end(ap);
    return result;
}
