#include "commands.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "file_io.h"
#include "help.h"
#include "host.h"
#include "inspect.h"
#include "module_record.h"
#include "record_run.h"
#include "report.h"

namespace camtool {
namespace {

// The shortest raw image that holds the module's serial number.
constexpr size_t kSerialEnd = HalCamera::kOtpRawSerialOffset + HalCamera::kOtpRawSerialSize;

// What makes an input's size right for a command: empty, or the reason it is not.
using SizeCheck = std::string (*)(const CommandLine &line, const std::string &name, uint64_t size);

// The input of a command and the plug-in, read, checked and loaded by Prepare.
struct Prepared {
    Bytes bytes;
    uint64_t size = 0;
    Host host;
};

int LoadPlugin(const CommandLine &line, Host *host)
{
    ShowPluginLog(line.log);
    std::string error;
    return host->Load(line.plugin, &error) ? kExitOk : Fail(kExitPlugin, error);
}

// The steps every command that reads an input begins with: read the part of
// it that can be used, check its size, then load a fresh plug-in.
int Prepare(const CommandLine &line, const std::string &input, const ReadLimit &limit, SizeCheck check, Prepared *out)
{
    std::string error;
    if (!ReadFilePart(input, limit, &out->bytes, &out->size, &error)) {
        return Fail(kExitBadInput, error);
    }
    const std::string problem = check(line, InputName(input), out->size);
    if (!problem.empty()) {
        return Fail(kExitBadInput, problem);
    }
    return LoadPlugin(line, &out->host);
}

std::string CheckRecord(const CommandLine &, const std::string &name, uint64_t size)
{
    if (size == HalCamera::kOtpRecordSize) {
        return "";
    }
    const std::string problem = name + ": module record is " + std::to_string(size) + " bytes, expected " +
                                std::to_string(HalCamera::kOtpRecordSize);
    // As import-raw points a record at inspect, inspect points what could be a raw image at import-raw.
    const bool couldBeImage = size >= kSerialEnd && size <= HalCamera::kOtpRawAreaSize;
    return couldBeImage
               ? problem + "; if it is a raw EEPROM image (at most " + std::to_string(HalCamera::kOtpRawAreaSize) +
                     " bytes), camtool import-raw builds a record from it"
               : problem;
}

constexpr const char *kTakeThePart = "take the module's image out of a larger dump with --offset and --length";

// For an input read through that runs past a whole record: it is refused before its size is known.
std::string ImageTooLong()
{
    return "an EEPROM image is at most " + std::to_string(HalCamera::kOtpRawAreaSize) + " bytes; " + kTakeThePart;
}

std::string CheckImage(const CommandLine &line, const std::string &name, uint64_t size)
{
    const std::string dump = name + ": dump is " + std::to_string(size) + " bytes, ";
    const std::string offset = "--offset " + std::to_string(line.offset);
    if (line.length.has_value()) {
        const bool fits = line.offset <= size && *line.length <= size - line.offset;
        return fits ? "" : dump + "too short for " + offset + " --length " + std::to_string(*line.length);
    }
    if (line.offset > size) {
        return dump + "shorter than " + offset;
    }
    if (size == HalCamera::kOtpRecordSize && line.offset == 0) {
        return name + " is " + std::to_string(size) +
               " bytes, the size of a module record, not of an EEPROM image: camtool inspect reads it";
    }
    if (size - line.offset > HalCamera::kOtpRawAreaSize) {
        return name + ": EEPROM image is " + std::to_string(size - line.offset) +
               " bytes, a module record holds at most " + std::to_string(HalCamera::kOtpRawAreaSize) + "; " +
               kTakeThePart;
    }
    return "";
}

void PrintReport(const Report &report, bool json)
{
    if (json) {
        PrintJsonLine(ToJson(report));
    } else {
        PrintText(report, stdout);
    }
}

} // namespace

void ShowPluginLog(bool show)
{
    if (show) {
        setenv("HILOG_STDERR", "1", 1);
    } else {
        unsetenv("HILOG_STDERR");
    }
}

int Fail(int status, const std::string &reason)
{
    std::fprintf(stderr, "camtool: %s\n", reason.c_str());
    return status;
}

// Reports go to standard output; a full disk or closed pipe is an error too.
int FinishOutput(int status)
{
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        return Fail(kExitBadInput, std::string("cannot write to standard output: ") + std::strerror(errno));
    }
    return status;
}

bool ReadRecord(const std::string &input, Bytes *record, std::string *error)
{
    uint64_t size = 0;
    if (!ReadFilePart(input, {0, HalCamera::kOtpRecordSize, false, ""}, record, &size, error)) {
        return false;
    }
    *error = CheckRecord(CommandLine(), InputName(input), size);
    return error->empty();
}

// Each record meets a freshly loaded module in a process of its own, as a
// host that loads the plug-in for it would; the reports come out in order.
int RunInspect(const CommandLine &line)
{
    ShowPluginLog(line.log);
    auto work = [&](Host &host, const Bytes &record, const std::string &name) {
        PrintReport(Inspect(host.Spec(), host.Param(), record, {name, line.plugin, line.sensorName}), line.json);
        return kExitOk;
    };
    int status = kExitOk;
    size_t index = 0;
    RunRecords(line, line.files, work, [&](const std::string &input, const RecordRun &run) {
        if (run.end == RecordEnd::kPluginFailed) {
            status = Fail(kExitPlugin, run.error);
            return false;
        }
        if (run.end == RecordEnd::kUnusable) {
            status = Fail(kExitBadInput, run.error);
            if (line.json) { // every input has its object, so a consumer can count them
                PrintJsonLine(ErrorJson(InputName(input), run.error));
            }
        } else {
            if (index > 0 && !line.json) {
                std::fputc('\n', stdout);
            }
            std::fwrite(run.output.data(), 1, run.output.size(), stdout);
        }
        ++index;
        return true;
    });
    return FinishOutput(status);
}

int RunImportRaw(const CommandLine &line)
{
    const std::string &input = line.files[0];
    const std::string &output = line.files[1];
    Prepared prepared;
    // Without --length, up to a whole record is read, so that an input read through (not
    // measured) is still told apart as a record or an image too long.
    const ReadLimit limit{line.offset, line.length.value_or(HalCamera::kOtpRecordSize), line.length.has_value(),
                          line.length.has_value() ? "" : ImageTooLong()};
    if (const int status = Prepare(line, input, limit, CheckImage, &prepared); status != kExitOk) {
        return status;
    }
    Bytes &image = prepared.bytes;
    const size_t size = image.size();
    // Zero-filled to the whole raw area, so even an empty image is handed in as a real buffer.
    image.resize(HalCamera::kOtpRawAreaSize);
    HalCamera::ISensorSpec &spec = prepared.host.Spec();
    const int length = static_cast<int>(size);
    int32_t status = spec.SaveOtpRawInfo(image.data(), length);
    if (status != 0) {
        return Fail(kExitBadInput, InputName(input) +
                                       ": the plug-in refused the EEPROM image (SaveOtpRawInfo answered " +
                                       StatusText(status) + ")");
    }
    status = spec.SaveOtpFuseid(image.data(), length);
    if (status != 0) {
        unsigned char offset = 0;
        spec.GetSnOffset(&offset);
        return Fail(kExitBadInput, InputName(input) + ": EEPROM image is " + std::to_string(size) +
                                       " bytes, too short for the serial number at offset " + std::to_string(offset) +
                                       " (SaveOtpFuseid answered " + StatusText(status) + ")");
    }
    Bytes record(HalCamera::kOtpRecordSize);
    spec.GetOTP(record.data());
    if (line.eepromPresent) {
        record[HalCamera::kOtpEepromPresentOffset] = HalCamera::kOtpEepromPresent;
    }
    std::string error;
    if (!WriteFileWhole(output, record, &error)) {
        return Fail(kExitBadInput, error);
    }
    std::fprintf(
        stderr, "camtool: wrote module record %s (%zu bytes) from EEPROM image %s (%zu bytes at offset %llu)\n",
        output.c_str(), record.size(), InputName(input).c_str(), size, static_cast<unsigned long long>(line.offset));
    return FinishOutput();
}

int RunSample(const CommandLine &line)
{
    const std::string &output = line.files[0];
    Bytes record = MakeSampleRecord();
    std::string error;
    if (!WriteFileWhole(output, record, &error)) {
        return Fail(kExitBadInput, error);
    }
    std::fprintf(stderr, "camtool: wrote sample module record %s (%zu bytes)\n", output.c_str(), record.size());
    return FinishOutput();
}

int RunHelp(const CommandLine &line)
{
    const CommandSpec *command = line.files.empty() ? nullptr : FindCommand(line.files[0]);
    std::fputs((command != nullptr ? CommandHelpText(*command) : HelpText()).c_str(), stdout);
    return FinishOutput();
}

int RunVersion(const CommandLine &line)
{
    std::printf("camtool %s\n", CAMTOOL_VERSION);
    Host host;
    int status = LoadPlugin(line, &host);
    std::string error;
    using VersionFn = const char *(*)(unsigned short *);
    auto version = status == kExitOk ? reinterpret_cast<VersionFn>(host.Function("GetQuvexVersion", &error)) : nullptr;
    if (version != nullptr) {
        std::printf("plug-in %s: runtime %s (GetQuvexVersion)\n", line.plugin.c_str(), version(nullptr));
    } else if (status == kExitOk) {
        status = Fail(kExitPlugin, error);
    }
    return FinishOutput(status);
}

} // namespace camtool
