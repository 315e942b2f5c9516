#include "report.h"

#include <algorithm>

namespace camtool {

std::string Hex(const Bytes &bytes, const char *separator)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) {
            text += separator;
        }
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0xF];
    }
    return text;
}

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

} // namespace camtool
