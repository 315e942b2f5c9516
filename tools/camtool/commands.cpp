#include "commands.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "file_io.h"
#include "host.h"
#include "inspect.h"
#include "module_record.h"
#include "report.h"

namespace camtool {
namespace {

int Fail(int status, const std::string &reason)
{
    std::fprintf(stderr, "camtool: %s\n", reason.c_str());
    return status;
}

// The log stand-in echoes the plug-in's messages to standard error when asked to.
void ShowPluginLog(bool show)
{
    if (show) {
        setenv("HILOG_STDERR", "1", 1);
    } else {
        unsetenv("HILOG_STDERR");
    }
}

// Everything goes to standard output; a full disk or closed pipe is an error too.
int FinishOutput()
{
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        return Fail(kExitBadInput, std::string("cannot write to standard output: ") + std::strerror(errno));
    }
    return kExitOk;
}

} // namespace

int RunInspect(const CommandLine &line)
{
    const std::string &file = line.files[0];
    Bytes record;
    uint64_t size = 0;
    std::string error;
    if (!ReadFilePart(file, {0, kRecordSize}, &record, &size, &error)) {
        return Fail(kExitBadInput, error);
    }
    if (size != kRecordSize) {
        return Fail(kExitBadInput, file + ": module record is " + std::to_string(size) + " bytes, expected " +
                                       std::to_string(kRecordSize));
    }
    ShowPluginLog(line.log);
    Host host;
    if (!host.Load(line.plugin, &error)) {
        return Fail(kExitPlugin, error);
    }
    Report report = Inspect(host.Spec(), host.Param(), record, {file, line.plugin, line.sensorName});
    if (line.json) {
        std::printf("%s\n", ToJson(report).dump(2, ' ', false, Json::error_handler_t::replace).c_str());
    } else {
        PrintText(report, stdout);
    }
    return FinishOutput();
}

int RunImportRaw(const CommandLine &line)
{
    const std::string &input = line.files[0];
    const std::string &output = line.files[1];
    Bytes image;
    uint64_t size = 0;
    std::string error;
    if (!ReadFilePart(input, {0, kRawAreaSize}, &image, &size, &error)) {
        return Fail(kExitBadInput, error);
    }
    if (size > kRawAreaSize) {
        return Fail(kExitBadInput, input + ": EEPROM image is " + std::to_string(size) +
                                       " bytes, a module record holds at most " + std::to_string(kRawAreaSize));
    }
    // Zero-filled to the whole raw area, so even an empty image is handed in as a real buffer.
    image.resize(kRawAreaSize);
    ShowPluginLog(false);
    Host host;
    if (!host.Load(line.plugin, &error)) {
        return Fail(kExitPlugin, error);
    }
    HalCamera::ISensorSpec &spec = host.Spec();
    const int length = static_cast<int>(size);
    int32_t status = spec.SaveOtpRawInfo(image.data(), length);
    if (status != 0) {
        return Fail(kExitBadInput, input + ": the plug-in refused the EEPROM image (SaveOtpRawInfo answered " +
                                       StatusText(status) + ")");
    }
    status = spec.SaveOtpFuseid(image.data(), length);
    if (status != 0) {
        unsigned char offset = 0;
        spec.GetSnOffset(&offset);
        return Fail(kExitBadInput, input + ": EEPROM image is " + std::to_string(size) +
                                       " bytes, too short for the serial number at offset " + std::to_string(offset) +
                                       " (SaveOtpFuseid answered " + StatusText(status) + ")");
    }
    Bytes record(kRecordSize);
    spec.GetOTP(record.data());
    if (line.eepromPresent) {
        record[kEepromPresentOffset] = 1;
    }
    if (!WriteFileWhole(output, record, &error)) {
        return Fail(kExitBadInput, error);
    }
    std::printf("wrote module record %s (%zu bytes) from EEPROM image %s (%llu bytes)\n", output.c_str(), record.size(),
                input.c_str(), static_cast<unsigned long long>(size));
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
    std::printf("wrote sample module record %s (%zu bytes)\n", output.c_str(), record.size());
    return FinishOutput();
}

} // namespace camtool
