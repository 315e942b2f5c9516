#include <cinttypes>
#include <string>

#include "module_record.h"
#include "report.h"

namespace camtool {
namespace {

template <typename... Args> std::string Format(const char *format, Args... args)
{
    char text[256];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

std::string Failed(const char *operation, int32_t status)
{
    return std::string(operation) + " failed (" + StatusText(status) + ")";
}

const char *YesNo(bool value)
{
    return value ? "yes" : "no";
}

class Printer {
public:
    explicit Printer(FILE *out) : out_(out) {}
    void Section(const char *title) { std::fprintf(out_, "\n%s\n", title); }
    void Line(const char *label, const std::string &text) { std::fprintf(out_, "  %-24s %s\n", label, text.c_str()); }

private:
    FILE *out_;
};

std::string ChecksumText(const ChecksumReport &checksum, uint8_t moduleId)
{
    std::string text = Verdict(checksum);
    if (!checksum.checked) {
        text += Format(", not checked: module id 0x%02X is not 0x%02X", moduleId, kChecksummedModuleId);
    }
    return text + Format(" (stored 0x%04X, computed 0x%04X)", checksum.stored, checksum.computed);
}

std::string RetestText(const ChecksumReport &checksum)
{
    if (checksum.answers.size() == 1) {
        return "not needed, GetOTPTestResult answered " + StatusText(checksum.answers[0]);
    }
    return "first answer " + StatusText(checksum.answers[0]) +
           " (checksum failed, one re-test allowed); record handed in again, second answer " +
           StatusText(checksum.answers[1]);
}

std::string SerialText(const SerialReport &serial)
{
    if (serial.status != 0) {
        return Failed("GetSN", serial.status);
    }
    std::optional<std::string> text = PrintableText(serial.bytes);
    return (text.has_value() ? "\"" + *text + "\"" : std::string("not printable")) +
           Format(" (%zu bytes)", serial.bytes.size());
}

std::string FuseIdText(const FuseIdReport &fuseId)
{
    if (fuseId.status != 0) {
        return Failed("GetFuseidData", fuseId.status);
    }
    return Format("%zu bytes: ", fuseId.bytes.size()) + Hex(fuseId.bytes, " ");
}

std::string DebugInfoText(const DebugInfoReport &debug)
{
    if (debug.status != 0) {
        return Failed("GetOtpDebugInfo", debug.status);
    }
    std::string text = "header " + Hex(debug.header, " ") + ", words";
    for (uint16_t word : debug.words) {
        text += Format(" 0x%04X", word);
    }
    return text;
}

void PrintFresh(Printer &p, const FreshModule &fresh)
{
    p.Section("Freshly loaded module");
    p.Line("OTP set", YesNo(fresh.otpFlag));
    p.Line("OTP length", Format("%" PRIu32 " (type 4: %" PRIu32 ")", fresh.otpLength, fresh.otpLengthType4));
    p.Line("sensor index", std::to_string(fresh.sensorIndex));
    p.Line("sensor name", fresh.sensorName);
}

void PrintRecord(Printer &p, const Report &r)
{
    p.Section("Module record");
    p.Line("SetOTP", StatusText(r.setOtpStatus));
    p.Line("module id", Format("0x%02X", r.moduleId));
    p.Line("vendor id", Format("0x%02X", r.vendorId));
    p.Line("checksum", ChecksumText(r.checksum, r.moduleId));
    p.Line("re-test", RetestText(r.checksum));
    p.Line("sensor index", std::to_string(r.checksum.sensorIndexAfter));
    p.Line("EEPROM status", StatusText(r.e2promStatus) + (r.e2promStatus == 0 ? " (EEPROM present)" : " (no EEPROM)"));
    p.Line("serial number", SerialText(r.serial));
    p.Line("serial number hex", Hex(r.serial.bytes, " "));
    p.Line("serial offset in raw", r.serial.offsetStatus == 0 ? std::to_string(r.serial.rawOffset)
                                                              : Failed("GetSnOffset", r.serial.offsetStatus));
    p.Line("fuse ID location", r.fuseId.infoStatus == 0
                                   ? Format("offset %u, length %u", r.fuseId.offset, r.fuseId.length)
                                   : Failed("GetFuseIdInfo", r.fuseId.infoStatus));
    p.Line("fuse ID", FuseIdText(r.fuseId));
    p.Line("OTP debug info", DebugInfoText(r.debugInfo));
    p.Line("awb", Hex(r.awb, " "));
    p.Line("fuseid", Hex(r.fuseidValue, " "));
    p.Line("golden OTP path", r.goldenOtpPath);
    p.Line("design OTP size", Format("%" PRIu32 " (0x%" PRIX32 ")", r.designOtpSize, r.designOtpSize));
    p.Line("time", r.timeStatus == 0 ? r.time : Failed("GetTime", r.timeStatus));
}

void PrintSensor(Printer &p, const SensorTypeReport &sensor)
{
    p.Section("Sensor");
    p.Line("sensor name", sensor.name);
    p.Line("sensor type",
           std::to_string(static_cast<int>(sensor.type)) +
               (sensor.maker != nullptr ? std::string(" (") + sensor.maker + ")" : " (no maker matched)"));
}

std::string AnswerText(const Capability &capability)
{
    if (const bool *flag = std::get_if<bool>(&capability.answer)) {
        return *flag ? "true" : "false";
    }
    if (const int64_t *number = std::get_if<int64_t>(&capability.answer)) {
        return std::to_string(*number);
    }
    return "\"" + std::get<std::string>(capability.answer) + "\"";
}

void PrintCapabilities(Printer &p, const std::vector<Capability> &capabilities)
{
    p.Section("Capabilities");
    for (const Capability &capability : capabilities) {
        p.Line(capability.operation, AnswerText(capability));
    }
}

void PrintImaging(Printer &p, const Report &r)
{
    p.Section("Imaging parameters");
    p.Line("HasPQSetting", YesNo(r.hasPqSetting));
    p.Line("flash record", r.flashRecord.empty() ? "none" : Hex(r.flashRecord, " "));
}

} // namespace

void PrintText(const Report &report, FILE *out)
{
    std::fprintf(out, "Report for %s from plug-in %s\n", report.file.c_str(), report.plugin.c_str());
    Printer p(out);
    PrintFresh(p, report.fresh);
    PrintRecord(p, report);
    if (report.sensor.has_value()) {
        PrintSensor(p, *report.sensor);
    }
    PrintCapabilities(p, report.capabilities);
    PrintImaging(p, report);
}

} // namespace camtool
