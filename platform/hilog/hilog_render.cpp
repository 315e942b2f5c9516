/*
 * Renders a format by copying its plain characters and handing each directive, stripped of its
 * privacy marker, to snprintf with a single argument. ParseDirective splits the directive and
 * FormatArgument picks the argument's type from its length and conversion. All arguments come in
 * order from one va_list passed by reference, so reading one with the wrong type would upset those
 * after it.
 */
#include "hilog_stub.h"

#include <cstdio>
#include <cstring>

namespace hilog_stub {
namespace {

// One directive: the printf text of it (markers removed) and where it ends.
struct Directive {
    std::string text = "%";
    char length[3] = {};
    char conversion = 0;
};

// "{public}d" yields "d". Without a closing brace p stays put, and the '{' is then taken as an
// unknown conversion.
const char *SkipPrivacyMarker(const char *p)
{
    if (*p != '{') {
        return p;
    }
    const char *close = std::strchr(p, '}');
    return close != nullptr ? close + 1 : p;
}

const char *ParseDirective(const char *p, Directive &d)
{
    p = SkipPrivacyMarker(p);
    // strchr also finds the terminating zero, so the end of the format must be tested first.
    while (*p != '\0' && std::strchr("-+ #0123456789.", *p) != nullptr) {
        d.text += *p++;
    }
    size_t n = 0;
    // Two letters at most, which keeps length[2] zero and the array a valid string.
    while (*p != '\0' && std::strchr("hlLzjt", *p) != nullptr && n < 2) {
        d.length[n++] = *p;
        d.text += *p++;
    }
    d.conversion = *p;
    // A format ending inside a directive leaves conversion 0 and p on the zero, so Render's loop
    // stops there.
    if (*p != '\0') {
        d.text += *p++;
    }
    return p;
}

bool Is(const Directive &d, const char *length)
{
    return std::strcmp(d.length, length) == 0;
}

template <typename T> std::string Format(const std::string &directive, T value)
{
    // Each rendered argument is cut at 511 characters.
    char buf[512];
    std::snprintf(buf, sizeof buf, directive.c_str(), value);
    return buf;
}

std::string FormatSigned(const Directive &d, va_list &ap)
{
    if (Is(d, "ll") || Is(d, "j")) {
        return Format(d.text, va_arg(ap, long long));
    }
    if (Is(d, "l") || Is(d, "z") || Is(d, "t")) {
        return Format(d.text, va_arg(ap, long));
    }
    // "h" and "hh" land here too, since variadic calls promote short and char to int.
    return Format(d.text, va_arg(ap, int));
}

std::string FormatUnsigned(const Directive &d, va_list &ap)
{
    if (Is(d, "ll") || Is(d, "j")) {
        return Format(d.text, va_arg(ap, unsigned long long));
    }
    if (Is(d, "l") || Is(d, "z") || Is(d, "t")) {
        return Format(d.text, va_arg(ap, unsigned long));
    }
    return Format(d.text, va_arg(ap, unsigned int));
}

std::string FormatArgument(const Directive &d, va_list &ap)
{
    switch (d.conversion) {
    case 'd':
    case 'i':
        return FormatSigned(d, ap);
    case 'u':
    case 'x':
    case 'X':
    case 'o':
        return FormatUnsigned(d, ap);
    case 'c':
        return Format(d.text, va_arg(ap, int));
    case 's': {
        const char *s = va_arg(ap, const char *);
        // Passing null to %s is undefined in printf, so the text is substituted here.
        return Format(d.text, s != nullptr ? s : "(null)");
    }
    case 'p':
        return Format(d.text, va_arg(ap, void *));
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
        // A float arrives promoted to double, so only "L" needs another type.
        return Is(d, "L") ? Format(d.text, va_arg(ap, long double)) : Format(d.text, va_arg(ap, double));
    default:
        return d.text; // unknown directives are shown as written and take no argument
    }
}

} // namespace

std::string Render(const char *format, va_list args, std::vector<std::string> *rendered)
{
    std::string text;
    if (format == nullptr) {
        return text;
    }
    va_list ap;
    // Working on a copy leaves the caller's list unconsumed.
    va_copy(ap, args);
    for (const char *p = format; *p != '\0';) {
        if (*p != '%') {
            text += *p++;
            continue;
        }
        // A literal percent takes no argument and adds no entry to rendered.
        if (p[1] == '%') {
            text += '%';
            p += 2;
            continue;
        }
        Directive d;
        p = ParseDirective(p + 1, d);
        std::string piece = FormatArgument(d, ap);
        if (rendered != nullptr) {
            rendered->push_back(piece);
        }
        text += piece;
    }
    va_end(ap);
    return text;
}

} // namespace hilog_stub
