// The inspection report as text for people and as one JSON object for scripts.
#ifndef CAMTOOL_REPORT_H
#define CAMTOOL_REPORT_H

#include <cstdio>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "inspect.h"

namespace camtool {

using Json = nlohmann::ordered_json;

// The version of the JSON form: it changes when a key changes its meaning or goes away.
constexpr int kSchemaVersion = 1;

void PrintText(const Report &report, FILE *out);
Json ToJson(const Report &report);
// The object for an input that could not be used: its name and the reason.
Json ErrorJson(const std::string &file, const std::string &error);
// One object on a line of its own on standard output (JSON Lines).
void PrintJsonLine(const Json &json);

// Shared by both forms.
std::string Hex(const Bytes &bytes, const char *separator);
// The bytes as text when all are printable, zero padding after them aside.
std::optional<std::string> PrintableText(const Bytes &bytes);
// Small results in decimal; the 0x80000000 family in hex, as it is documented.
std::string StatusText(int32_t status);
// "pass", "fail" or "no verdict", from the module's last checksum answer.
const char *Verdict(const ChecksumReport &checksum);
// What an answer of GetOTPTestResult means, in words.
const char *TestResultMeaning(int32_t answer);
// What a status of the sensor-specification operations means, in words.
const char *StatusMeaning(int32_t status);
// Bytes a line of a dump, as hexdump -C shows them.
constexpr size_t kDumpWidth = 16;
// The layout of hexdump -C, kDumpWidth bytes a line, with the offsets the bytes
// have in the record (the first at `base`), each line indented by 4.
std::string HexDump(const Bytes &bytes, size_t base);
// Short printf-style text (at most 255 characters) as a string.
template <typename... Args> std::string Format(const char *format, Args... args)
{
    char text[256];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}
// Text from the plug-in or the command line, safe for a terminal: control
// characters, bytes outside ASCII and the backslash itself as escapes.
std::string Escaped(const std::string &text);
// "GetOtpFlag" as "get_otp_flag", "IsFPGA" as "is_fpga".
std::string SnakeCase(std::string_view name);

} // namespace camtool

#endif
