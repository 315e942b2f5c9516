#include "guarded_format.h"

namespace output_test {
namespace {

std::string Printable(const std::wstring &text)
{
    std::string out;
    for (wchar_t c : text) {
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            out += "\\x" + std::to_string(static_cast<unsigned long>(c));
        }
    }
    return out;
}

} // namespace

std::ostream &operator<<(std::ostream &os, const Outcome<char> &outcome)
{
    return os << "{" << outcome.result << ", \"" << testing::PrintToString(outcome.text) << "\"}";
}

std::ostream &operator<<(std::ostream &os, const Outcome<wchar_t> &outcome)
{
    return os << "{" << outcome.result << ", L\"" << Printable(outcome.text) << "\"}";
}

Outcome<char> Narrow(size_t size, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    Outcome<char> outcome = Guarded<char>(size, [&](char *dest) { return SecVsnprintfImpl(dest, size, format, args); });
    va_end(args);
    return outcome;
}

Outcome<wchar_t> Wide(size_t size, const wchar_t *format, ...)
{
    va_list args;
    va_start(args, format);
    Outcome<wchar_t> outcome =
        Guarded<wchar_t>(size, [&](wchar_t *dest) { return SecVswprintfImpl(dest, size, format, args); });
    va_end(args);
    return outcome;
}

} // namespace output_test
