/*
 * Turns raw values of an inspection into the words and strings both report forms print. The
 * functions keep no state and can be called in any order. Bytes become hex or, if printable, text;
 * status codes become a short number plus a meaning; operation names become JSON keys.
 */
#include "report.h"

#include <algorithm>
#include <cctype>

namespace camtool {
namespace {

bool IsUpper(char c)
{
    return std::isupper(static_cast<unsigned char>(c)) != 0;
}

} // namespace

// The separator goes between bytes only: 0A FF with " " gives "0A FF", and no bytes give "".
std::string Hex(const Bytes &bytes, const char *separator)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) {
            text += separator;
        }
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0xF];
    }
    return text;
}

// Only trailing zeros are dropped: 41 42 00 00 gives "AB", but 41 00 42 gives nullopt, as do empty
// and all-zero input.
std::optional<std::string> PrintableText(const Bytes &bytes)
{
    auto end = bytes.end();
    while (end != bytes.begin() && end[-1] == 0) {
        --end;
    }
    bool printable = std::all_of(bytes.begin(), end, [](uint8_t c) { return c >= 0x20 && c < 0x7F; });
    if (end == bytes.begin() || !printable) {
        return std::nullopt;
    }
    return std::string(bytes.begin(), end);
}

std::string StatusText(int32_t status)
{
    if (status >= -1) {
        return std::to_string(status);
    }
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned int>(status));
    return text;
}

// The last answer decides, so -1 followed by 0 is "pass" and a lone -1 is "no verdict". The list
// must not be empty, since back() needs an element.
const char *Verdict(const ChecksumReport &checksum)
{
    switch (checksum.answers.back()) {
    case 0:
        return "pass";
    case 4:
        return "fail";
    default:
        return "no verdict";
    }
}

const char *TestResultMeaning(int32_t answer)
{
    switch (answer) {
    case -1:
        return "failed once; the sensor index is reset to -1 and one re-test is allowed";
    case 0:
        return "passed";
    case 4:
        return "failed again after the re-test; final";
    default:
        return "not a documented answer";
    }
}

const char *StatusMeaning(int32_t status)
{
    switch (static_cast<uint32_t>(status)) {
    case 0:
        return "done";
    case 0xFFFFFFFFu:
        return "not available or rejected";
    case 0x80000000u:
        return "failure";
    case 0x80000008u:
        return "null argument";
    case 0x8000000Au:
        return "not supported";
    default:
        return "not a documented status";
    }
}

// "GetOTPTestResult" becomes "get_otp_test_result": the second T ends the run "OTPT" because a
// small letter follows. Digits count as small letters here.
std::string SnakeCase(std::string_view name)
{
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        // A word starts at a capital after a small letter, or at the last capital of a run before a small one.
        const bool afterSmall = i > 0 && !IsUpper(name[i - 1]);
        const bool endsRun = i > 0 && i + 1 < name.size() && !IsUpper(name[i + 1]) && IsUpper(name[i - 1]);
        if (IsUpper(name[i]) && (afterSmall || endsRun)) {
            out += '_';
        }
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
    }
    return out;
}

} // namespace camtool
