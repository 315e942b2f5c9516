/*
 * Prints a Report as titled sections of labelled lines, with byte fields dumped below their line.
 * PrintText fixes the order of the sections and passes one Printer through the Print helpers,
 * while the Text helpers turn a value and its status into a phrase. A query with a nonzero status
 * is mostly shown as a failure with its meaning in place of the value. Names and other free text
 * go through Escaped, directly or by way of Quoted, before they reach the stream.
 */
#include <algorithm>
#include <cinttypes>
#include <iterator>
#include <string>
#include <string_view>

#include "module_record.h"
#include "report.h"

namespace camtool {
namespace {

// A status with its meaning: "0x80000008: null argument".
std::string Explained(int32_t status)
{
    return StatusText(status) + ": " + StatusMeaning(status);
}

std::string Failed(const char *operation, int32_t status)
{
    return std::string(operation) + " failed (" + Explained(status) + ")";
}

const char *YesNo(bool value)
{
    return value ? "yes" : "no";
}

std::string Quoted(const std::string &text)
{
    return "\"" + Escaped(text) + "\"";
}

// Holds the layout shared by the sections. The stream is borrowed: it must outlive the Printer,
// which does not close it.
class Printer {
public:
    explicit Printer(FILE *out) : out_(out) {}
    void Section(const char *title) { std::fprintf(out_, "\n%s\n", title); }
    // Two spaces, a label padded to 24 and one more space put the value in column 28; a longer
    // label pushes its value to the right.
    void Line(const char *label, const std::string &text) { std::fprintf(out_, "  %-24s %s\n", label, text.c_str()); }
    // A labelled byte field and its dump.
    void Field(const char *label, const std::string &text, const Bytes &bytes, size_t base)
    {
        // For empty `bytes` the dump is an empty string, so just this line appears.
        Line(label, text);
        std::fputs(HexDump(bytes, base).c_str(), out_);
    }

private:
    FILE *out_;
};

std::string ChecksumText(const ChecksumReport &checksum, uint8_t moduleId)
{
    std::string text = Verdict(checksum);
    if (!checksum.checked) {
        text += Format(", not checked: module id 0x%02X is not 0x%02X", moduleId, HalCamera::kOtpChecksummedModuleId);
    }
    // Both ranges are printed with their last byte included, hence the -1: a two-byte field at
    // offset 10 would read 10-11.
    return text + Format(": stored 0x%04X (offsets %zu-%zu, big-endian), computed 0x%04X (bytes 0-%zu modulo %u)",
                         checksum.stored, HalCamera::kOtpChecksumOffset,
                         HalCamera::kOtpChecksumOffset + HalCamera::kOtpChecksumSize - 1, checksum.computed,
                         HalCamera::kOtpChecksummedSize - 1, HalCamera::kOtpChecksumModulus);
}

std::string AnswerText(int32_t answer)
{
    return StatusText(answer) + ": " + TestResultMeaning(answer);
}

std::string RetestText(const ChecksumReport &checksum)
{
    // `answers` must hold at least one entry: PrintIdentity reads the first, and any size other
    // than 1 makes this function read the second.
    if (checksum.answers.size() == 1) {
        return "not needed";
    }
    return "record handed in again, GetOTPTestResult answered " + AnswerText(checksum.answers[1]);
}

std::string SerialText(const SerialReport &serial)
{
    if (serial.status != 0) {
        return Failed("GetSN", serial.status);
    }
    // Bytes that are not text still count in the size given here, and PrintFields dumps them below
    // the line.
    std::optional<std::string> text = PrintableText(serial.bytes);
    return (text.has_value() ? Quoted(*text) : std::string("not printable")) +
           Format(" (%zu bytes, GetSN)", serial.bytes.size());
}

std::string EepromText(int32_t status)
{
    // The chosen text is itself the format string for the next statement, so both variants must
    // keep exactly one %zu.
    const char *meaning = status == 0 ? "EEPROM present (byte %zu is 1)" : "no EEPROM (byte %zu is not 1)";
    return StatusText(status) + ": " + Format(meaning, HalCamera::kOtpEepromPresentOffset);
}

void PrintFresh(Printer &p, const FreshModule &fresh)
{
    p.Section("Freshly loaded module");
    p.Line("OTP set", YesNo(fresh.otpFlag));
    p.Line("OTP length", Format("%" PRIu32 " (type 4: %" PRIu32 ")", fresh.otpLength, fresh.otpLengthType4));
    p.Line("sensor index", std::to_string(fresh.sensorIndex));
    p.Line("sensor name", Quoted(fresh.sensorName));
}

void PrintIdentity(Printer &p, const Report &r)
{
    p.Line("SetOTP", r.setOtpStatus == 0 ? "0: stored" : Explained(r.setOtpStatus));
    p.Line("module id", Format("0x%02X (offset %zu)", r.moduleId, HalCamera::kOtpModuleIdOffset));
    p.Line("vendor id", Format("0x%02X (offset %zu)", r.vendorId, HalCamera::kOtpVendorIdOffset));
    p.Line("checksum", ChecksumText(r.checksum, r.moduleId));
    p.Line("GetOTPTestResult", AnswerText(r.checksum.answers[0]));
    p.Line("re-test", RetestText(r.checksum));
    p.Line("sensor index", std::to_string(r.checksum.sensorIndexAfter));
    p.Line("EEPROM status", EepromText(r.e2promStatus));
}

void PrintFields(Printer &p, const Report &r)
{
    // The last argument of Field is the offset printed for the first byte, so that a dump can be
    // compared with the record file. The fuse ID takes its offset from the plug-in's own answer,
    // the other fields from constants.
    p.Field("serial number", SerialText(r.serial), r.serial.bytes, HalCamera::kOtpSerialOffset);
    p.Line("serial offset in raw", r.serial.offsetStatus == 0 ? Format("%u (GetSnOffset)", r.serial.rawOffset)
                                                              : Failed("GetSnOffset", r.serial.offsetStatus));
    p.Line("fuse ID location", r.fuseId.infoStatus == 0
                                   ? Format("offset %u, length %u (GetFuseIdInfo)", r.fuseId.offset, r.fuseId.length)
                                   : Failed("GetFuseIdInfo", r.fuseId.infoStatus));
    if (r.fuseId.status != 0) {
        p.Line("fuse ID", Failed("GetFuseidData", r.fuseId.status));
    } else {
        p.Field("fuse ID", Format("%zu bytes (GetFuseidData)", r.fuseId.bytes.size()), r.fuseId.bytes, r.fuseId.offset);
    }
    if (r.debugInfo.status != 0) {
        p.Line("OTP debug info", Failed("GetOtpDebugInfo", r.debugInfo.status));
    } else {
        std::string words = "header, then words";
        // Each word takes two bytes in the record, so the third one (i = 2) is shown at the base
        // offset plus 4.
        for (size_t i = 0; i < r.debugInfo.words.size(); ++i) {
            words += Format(" 0x%04X (offset %zu)", r.debugInfo.words[i], HalCamera::kOtpDebugWordsOffset + 2 * i);
        }
        p.Field("OTP debug info", words, r.debugInfo.header, 0);
    }
    // These two values carry no status in the report, so they are dumped without a test.
    p.Field("awb", Format("%zu bytes (GetOtpValue \"awb\")", r.awb.size()), r.awb, HalCamera::kOtpAwbOffset);
    p.Field("fuseid", Format("%zu bytes (GetOtpValue \"fuseid\")", r.fuseidValue.size()), r.fuseidValue,
            HalCamera::kOtpSerialOffset);
    p.Line("golden OTP path", Quoted(r.goldenOtpPath));
    p.Line("design OTP size", Format("%" PRIu32 " (0x%" PRIX32 ")", r.designOtpSize, r.designOtpSize));
}

void PrintSensor(Printer &p, const SensorTypeReport &sensor)
{
    p.Section("Sensor");
    p.Line("sensor name", Quoted(sensor.name));
    // The maker is a plain C string that may be null, and adding a null pointer to a std::string
    // is undefined.
    p.Line("sensor type",
           std::to_string(static_cast<int>(sensor.type)) +
               (sensor.maker != nullptr ? std::string(": made by ") + sensor.maker : ": no maker matched"));
}

// The queries that answer 65535 when the module does not know.
constexpr std::string_view kAnswerNotAvailable[] = {"GetSubSensorPosition", "GetChipId"};

std::string AnswerText(const Capability &capability)
{
    // The answer is a variant: bool and integer are probed with get_if, which gives null on a
    // mismatch, and what remains must be a string, or std::get throws.
    if (const bool *flag = std::get_if<bool>(&capability.answer)) {
        return *flag ? "true" : "false";
    }
    if (const int64_t *number = std::get_if<int64_t>(&capability.answer)) {
        // The value alone does not decide, since 65535 may be a genuine number elsewhere.
        // GetChipId answering 65535 prints "65535: not available"; an operation outside the list
        // prints the bare number. The list holds string_views, so names are compared by content,
        // not by pointer.
        const bool unknown = *number == HalCamera::kSpecNotAvailable &&
                             std::find(std::begin(kAnswerNotAvailable), std::end(kAnswerNotAvailable),
                                       capability.operation) != std::end(kAnswerNotAvailable);
        return std::to_string(*number) + (unknown ? ": not available" : "");
    }
    return Quoted(std::get<std::string>(capability.answer));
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
    // An empty record gets a word of its own, as a dump of nothing would show no sign of it.
    if (r.flashRecord.empty()) {
        p.Line("flash record", "none");
    } else {
        p.Field("flash record", Format("%zu bytes (offsets within the flash record)", r.flashRecord.size()),
                r.flashRecord, 0);
    }
}

} // namespace

// The layout of hexdump -C, with the offsets the bytes have in the record.
std::string HexDump(const Bytes &bytes, size_t base)
{
    std::string out;
    // Each pass builds one line, the hex and text columns side by side. With 18 bytes and a base
    // of 0x20 there are two lines, at 00000020 and 00000030, the second with 2 bytes and 14 blank
    // cells. Empty input gives an empty string.
    for (size_t line = 0; line < bytes.size(); line += kDumpWidth) {
        std::string hex;
        std::string text;
        for (size_t i = line; i < line + kDumpWidth; ++i) {
            // One extra space before the ninth byte splits the line into two groups of eight.
            hex += i - line == kDumpWidth / 2 ? " " : "";
            // Past the end, three spaces stand in for a byte, so the text column of a short last
            // line stays aligned.
            hex += i < bytes.size() ? Format(" %02x", bytes[i]) : "   ";
            text += i < bytes.size() ? (bytes[i] >= 0x20 && bytes[i] < 0x7F ? static_cast<char>(bytes[i]) : '.') : ' ';
        }
        // Cuts the filler off the text column, so the closing bar follows the last real byte.
        const size_t used = std::min(kDumpWidth, bytes.size() - line);
        out += Format("    %08zx ", base + line) + hex + "  |" + text.substr(0, used) + "|\n";
    }
    return out;
}

// Text from the plug-in or the command line, safe for a terminal: control
// characters, bytes outside ASCII and the backslash itself are written as escapes.
std::string Escaped(const std::string &text)
{
    std::string out;
    // Taken as unsigned char: where char is signed, a byte such as 0xC3 would be negative and
    // print as FFFFFFC3 instead of C3.
    for (unsigned char c : text) {
        // Doubling the backslash keeps the result unambiguous: a real line break becomes \n, while
        // a backslash followed by an n becomes \\n.
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c >= 0x7F) {
            // Covers the remaining control characters, DEL (0x7F) and each byte of a UTF-8
            // sequence: a carriage return becomes \x0D, and the bytes C3 A9 become \xC3\xA9.
            out += Format("\\x%02X", c);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Everything but the clock section depends only on the record and the plug-in,
// so two reports of one record differ only in the line marked as the clock's.
void PrintText(const Report &report, FILE *out)
{
    std::fprintf(out, "Report for %s\n", Escaped(report.file).c_str());
    Printer p(out);
    p.Line("plug-in", Escaped(report.plugin));
    PrintFresh(p, report.fresh);
    p.Section("Module record");
    PrintIdentity(p, report);
    PrintFields(p, report);
    // Without sensor data the whole section is left out, whereas the JSON form keeps the key with
    // null.
    if (report.sensor.has_value()) {
        PrintSensor(p, *report.sensor);
    }
    PrintCapabilities(p, report.capabilities);
    PrintImaging(p, report);
    p.Section("Module clock (changes from run to run; not part of the record)");
    p.Line("time (clock)", report.timeStatus == 0 ? Quoted(report.time) : Failed("GetTime", report.timeStatus));
}

} // namespace camtool
