// camtool compare: a module record beside its golden record, field by field
// over the record layout, with the bytes of each differing field side by side.
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "camera/otp_record.h"
#include "commands.h"
#include "file_io.h"
#include "record_run.h"
#include "report.h"

namespace camtool {
namespace {

using namespace HalCamera;

struct Field {
    const char *name;
    const char *key;
    size_t offset;
    size_t size;
};

// The named fields of the record layout; some lie inside others (module and
// vendor id in the debug header, the AWB bytes in the raw serial number), and
// each is compared whole.
constexpr size_t kDebugWordsSize = 8; // four 16-bit words

constexpr Field kFields[] = {
    {"module id", "module_id", kOtpModuleIdOffset, 1},
    {"vendor id", "vendor_id", kOtpVendorIdOffset, 1},
    {"checksum", "checksum", kOtpChecksumOffset, kOtpChecksumSize},
    {"serial number", "serial_number", kOtpSerialOffset, kOtpSerialSize},
    {"serial number in raw image", "raw_serial_number", kOtpRawSerialOffset, kOtpRawSerialSize},
    {"fuse ID", "fuse_id", kOtpFuseIdOffset, kOtpFuseIdSize},
    {"debug header", "debug_header", 0, kOtpDebugHeaderSize},
    {"debug words", "debug_words", kOtpDebugWordsOffset, kDebugWordsSize},
    {"AWB bytes", "awb", kOtpAwbOffset, kOtpAwbSize},
    {"EEPROM-present byte", "eeprom_present", kOtpEepromPresentOffset, 1},
};

// The bytes outside every named field, compared as runs of differing bytes.
struct Area {
    const char *name;
    const char *key;
    size_t offset;
    size_t size;
};

constexpr Area kAreas[] = {
    {"raw area, other bytes", "raw_area", 0, kOtpRawAreaSize},
    {"rest of the record", "rest", kOtpRawAreaSize, kOtpRecordSize - kOtpRawAreaSize},
};

// Differences closer than a dump line are shown as one run.
constexpr size_t kRunGap = kDumpWidth;

struct Run {
    size_t offset = 0;
    size_t size = 0;
    size_t differing = 0; // bytes of the run that differ
};

bool InNamedField(size_t at)
{
    return std::any_of(std::begin(kFields), std::end(kFields),
                       [&](const Field &f) { return at >= f.offset && at < f.offset + f.size; });
}

std::vector<Run> DifferingRuns(const Bytes &a, const Bytes &b, const Area &area)
{
    std::vector<Run> runs;
    for (size_t at = area.offset; at < area.offset + area.size; ++at) {
        if (a[at] == b[at] || InNamedField(at)) {
            continue;
        }
        if (runs.empty() || at - (runs.back().offset + runs.back().size) >= kRunGap) {
            runs.push_back({at, 0, 0});
        }
        runs.back().size = at + 1 - runs.back().offset;
        ++runs.back().differing;
    }
    return runs;
}

bool Same(const Bytes &a, const Bytes &b, size_t offset, size_t size)
{
    return std::equal(a.begin() + offset, a.begin() + offset + size, b.begin() + offset);
}

Bytes Slice(const Bytes &bytes, size_t offset, size_t size)
{
    return Bytes(bytes.begin() + offset, bytes.begin() + offset + size);
}

// The dump's column of a byte's first hex digit, after the "  record " label.
size_t DumpColumn(size_t index)
{
    constexpr size_t kFirst = 19; // the label, 8 offset digits and two spaces
    return kFirst + 3 * index + (index >= kDumpWidth / 2 ? 1 : 0);
}

// Each dump line of the record above the golden record's, and a line that
// marks the bytes that differ.
std::string SideBySide(const Bytes &a, const Bytes &b, size_t offset, size_t size)
{
    std::string out;
    for (size_t line = offset; line < offset + size; line += kDumpWidth) {
        const size_t count = std::min(kDumpWidth, offset + size - line);
        std::string marks(DumpColumn(count), ' ');
        for (size_t i = 0; i < count; ++i) {
            if (a[line + i] != b[line + i]) {
                marks.replace(DumpColumn(i), 2, "^^");
            }
        }
        out += "  record " + HexDump(Slice(a, line, count), line).substr(4);
        out += "  golden " + HexDump(Slice(b, line, count), line).substr(4);
        if (marks.find('^') != std::string::npos) {
            out += marks.substr(0, marks.find_last_not_of(' ') + 1) + "\n";
        }
    }
    return out;
}

std::string Count(size_t count, const char *noun)
{
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

std::string Range(size_t offset, size_t size)
{
    return size == 1 ? "offset " + std::to_string(offset)
                     : "offsets " + std::to_string(offset) + "-" + std::to_string(offset + size - 1);
}

struct Sides {
    std::string recordName;
    std::string goldenName;
    Bytes record;
    Bytes golden;
    std::string recordVerdict;
    std::string goldenVerdict;
};

void PrintLine(const std::string &label, const std::string &text)
{
    std::printf("  %-28s %s\n", label.c_str(), text.c_str());
}

// The text form; the names of the fields and areas that differ are returned.
std::vector<std::string> PrintText(const Sides &s)
{
    std::printf("Comparison of %s with the golden record %s\n", Escaped(s.recordName).c_str(),
                Escaped(s.goldenName).c_str());
    PrintLine("checksum verdict",
              "record " + s.recordVerdict + ", golden " + s.goldenVerdict + " (each from a freshly loaded module)");
    std::vector<std::string> differing;
    for (const Field &f : kFields) {
        const bool same = Same(s.record, s.golden, f.offset, f.size);
        PrintLine(f.name, std::string(same ? "same" : "differs") + " (" + Range(f.offset, f.size) + ")");
        if (!same) {
            differing.emplace_back(f.name);
            std::fputs(SideBySide(s.record, s.golden, f.offset, f.size).c_str(), stdout);
        }
    }
    for (const Area &area : kAreas) {
        const std::vector<Run> runs = DifferingRuns(s.record, s.golden, area);
        PrintLine(area.name, runs.empty() ? "same (" + Range(area.offset, area.size) + ")"
                                          : "differs in " + Count(runs.size(), "run"));
        for (const Run &run : runs) {
            std::printf("    %s: %zu of %s differ\n", Range(run.offset, run.size).c_str(), run.differing,
                        Count(run.size, "byte").c_str());
            std::fputs(SideBySide(s.record, s.golden, run.offset, run.size).c_str(), stdout);
        }
        if (!runs.empty()) {
            differing.emplace_back(area.name);
        }
    }
    return differing;
}

Json BytesJson(const Sides &s, size_t offset, size_t size)
{
    return {{"record", Hex(Slice(s.record, offset, size), "")}, {"golden", Hex(Slice(s.golden, offset, size), "")}};
}

// The JSON form; the same result as the text form.
std::vector<std::string> PrintJson(const Sides &s)
{
    Json fields = Json::array();
    std::vector<std::string> differing;
    for (const Field &f : kFields) {
        const bool same = Same(s.record, s.golden, f.offset, f.size);
        Json field = {{"field", f.key}, {"offset", f.offset}, {"length", f.size}, {"same", same}};
        if (!same) {
            differing.emplace_back(f.key);
            field["bytes"] = BytesJson(s, f.offset, f.size);
        }
        fields.push_back(field);
    }
    for (const Area &area : kAreas) {
        const std::vector<Run> runs = DifferingRuns(s.record, s.golden, area);
        Json json = {{"field", area.key}, {"offset", area.offset}, {"length", area.size}, {"same", runs.empty()}};
        json["runs"] = Json::array();
        for (const Run &run : runs) {
            json["runs"].push_back({{"offset", run.offset},
                                    {"length", run.size},
                                    {"differing", run.differing},
                                    {"bytes", BytesJson(s, run.offset, run.size)}});
        }
        if (!runs.empty()) {
            differing.emplace_back(area.key);
        }
        fields.push_back(json);
    }
    PrintJsonLine({{"schema_version", kSchemaVersion},
                   {"record", s.recordName},
                   {"golden", s.goldenName},
                   {"equal", differing.empty()},
                   {"differing", differing},
                   {"checksum_verdicts", {{"record", s.recordVerdict}, {"golden", s.goldenVerdict}}},
                   {"fields", fields}});
    return differing;
}

// Runs in each record's own process: the module's checksum verdict, as inspect reaches it.
int ChecksumVerdict(const CommandLine &line, Host &host, const Bytes &record, const std::string &name)
{
    const Report report = Inspect(host.Spec(), host.Param(), record, {name, line.plugin, std::nullopt});
    std::fputs(Verdict(report.checksum), stdout);
    return kExitOk;
}

} // namespace

// Both files are read and checked as records, and each is handed to a
// freshly loaded module, before anything is compared.
int RunCompare(const CommandLine &line)
{
    ShowPluginLog(false);
    auto work = [&](Host &host, const Bytes &record, const std::string &name) {
        return ChecksumVerdict(line, host, record, name);
    };
    std::vector<RecordRun> runs;
    int status = kExitOk;
    RunRecords(line, line.files, work, [&](const std::string &, RecordRun &run) {
        if (run.end == RecordEnd::kPluginFailed) {
            status = Fail(kExitPlugin, run.error);
            return false;
        }
        if (run.end == RecordEnd::kUnusable) {
            status = Fail(kExitBadInput, run.error);
        }
        runs.push_back(std::move(run));
        return true;
    });
    if (status != kExitOk) {
        return FinishOutput(status);
    }
    const Sides sides{InputName(line.files[0]), InputName(line.files[1]), runs[0].record,
                      runs[1].record,           runs[0].output,           runs[1].output};
    const std::vector<std::string> differing = line.json ? PrintJson(sides) : PrintText(sides);
    if (!line.json) {
        const size_t all = std::size(kFields) + std::size(kAreas);
        std::printf(
            "%s\n",
            differing.empty()
                ? "The records are equal."
                : (std::to_string(differing.size()) + " of " + std::to_string(all) + " fields differ.").c_str());
    }
    return FinishOutput(differing.empty() ? kExitOk : kExitFinding);
}

} // namespace camtool
