// The formatted-input engine: one template walks the format for both character widths,
// reading through the input source and storing through the argument list.
#include <cstdarg>
#include <cstring>

#include "common/args_copy.h"
#include "scan_context.h"
#include "scan_engine.h"

namespace bounded::scan {
namespace {

template <typename Char> using Traits = SecScanTraits<Char>;

// Reads until a character is not white space; leaves it (or -1) in curChar.
template <typename Char> int SkipInputSpace(SecScanContext<Char> &ctx)
{
    return SecWithReader<Char>(ctx.source, [&ctx](auto *kind) {
        SecReaderOf<decltype(kind)> reader(ctx.source);
        int ch;
        do {
            ch = SecReadCharWith(reader, &ctx.state);
        } while (Traits<Char>::IsSpace(ch));
        return ch;
    });
}

template <typename Char> const Char *SkipFormatSpace(const Char *format)
{
    while (Traits<Char>::IsSpace(static_cast<int>(Traits<Char>::Code(*format)))) {
        ++format;
    }
    return format;
}

// A literal format character must match the next input character.
template <typename Char> bool MatchLiteral(SecScanContext<Char> &ctx, Char expected)
{
    const int ch = ctx.Read();
    if (ch != -1 && static_cast<uint32_t>(ch) == Traits<Char>::Code(expected)) {
        return true;
    }
    ctx.Unread();
    return false;
}

// %n: stores the characters consumed so far, in the width of the size prefix; not an assignment.
template <typename Char> SecStep StoreCount(SecScanContext<Char> &ctx)
{
    const auto count = static_cast<uint32_t>(ctx.state.charsRead);
    return ctx.Deliver(false, [&](void *dest) {
        SecStoreBySize(dest, count, ctx.state.sizeClass);
        return true;
    });
}

// An unrecognised conversion character (also %%) must match the input character as written.
// The format's terminator, reached when the format ends inside a directive, never matches:
// the engine may not step past it.
template <typename Char> SecStep MatchUnrecognised(SecScanContext<Char> &ctx, Char written)
{
    if (written != 0 && static_cast<uint32_t>(ctx.state.curChar) == Traits<Char>::Code(written)) {
        return SecStep::kDoneUncounted;
    }
    ctx.Unread();
    ctx.formatError = true;
    return SecStep::kStop;
}

bool ReadsOneChar(uint32_t written)
{
    return written == 'c' || written == 'C' || written == '[' || written == '{';
}

// One '%' directive; *format ends at its last character.
template <typename Char> SecStep Convert(SecScanContext<Char> &ctx, const Char **format)
{
    SecDirectiveState &st = ctx.state;
    SecResetDirective(&st);
    if (SecDecodeScanFlag(format, &st) != 0) {
        ctx.formatError = true;
        return SecStep::kStop;
    }
    if (st.widthGiven != 0 && st.fieldWidth < 1) {
        return SecStep::kStop;
    }
    const Char written = **format;
    const uint32_t code = Traits<Char>::Code(written);
    SecDecideCharKind(&st, code);
    st.conv = st.origConv = static_cast<int>(code | 0x20);
    if (st.origConv == 'n') {
        return StoreCount(ctx);
    }
    const int first = ReadsOneChar(code) ? ctx.Read() : SkipInputSpace(ctx);
    if (first == -1) {
        return SecStep::kStop;
    }
    switch (st.origConv) {
    case 'p':
        st.sizeClass = kSecInt;
        st.use64 = 1;
        [[fallthrough]];
    case 'd':
    case 'i':
    case 'o':
    case 'u':
    case 'x':
        ctx.Unread();
        return SecInputNumberDigital(ctx);
    case 'e':
    case 'f':
    case 'g':
        ctx.Unread();
        return SecScanFloatField(ctx);
    case 'c':
        if (st.widthGiven == 0) {
            st.fieldWidth = 1;
            st.widthGiven = 1;
        }
        [[fallthrough]];
    case 's':
    case '{':
        ctx.Unread();
        return SecScanTextField(ctx, format);
    default:
        return MatchUnrecognised(ctx, written);
    }
}

template <typename Char> void ScanFormat(SecScanContext<Char> &ctx, const Char *format)
{
    for (;;) {
        const Char fc = *format;
        if (fc == 0) {
            return;
        }
        if (Traits<Char>::IsSpace(static_cast<int>(Traits<Char>::Code(fc)))) {
            SkipInputSpace(ctx);
            ctx.Unread();
            format = SkipFormatSpace(format);
            continue;
        }
        if (fc != '%') {
            if (!MatchLiteral(ctx, fc)) {
                return;
            }
            ++format;
            continue;
        }
        const SecStep step = Convert(ctx, &format);
        if (step == SecStep::kStop) {
            return;
        }
        if (step == SecStep::kDone) {
            ++ctx.directivesDone;
        }
        ++format;
    }
}

// At the end of input only "nothing done" is an error; elsewhere a bad format or a null
// destination is, whatever was assigned before it.
template <typename Char> int Result(const SecScanContext<Char> &ctx)
{
    if (ctx.state.curChar == -1) {
        if (ctx.assigned != 0) {
            return ctx.assigned;
        }
        return ctx.directivesDone == 0 ? -1 : 0;
    }
    return (ctx.formatError || ctx.nullDest) ? SEC_SCAN_ERROR : ctx.assigned;
}

template <typename Char> int ScanSource(SecInputSource *source, const Char *format, va_list *args)
{
    SecScanContext<Char> ctx(source, args);
    ScanFormat(ctx, format);
    return Result(ctx);
}

} // namespace

template <typename Char> int SecScan(SecInputSource *source, const Char *format, va_list *args)
{
    // The stream kind belongs to the engine's own source; a caller's flag of that value means nothing.
    source->sourceFlags &= ~SEC_SRC_STREAM;
    if ((source->sourceFlags & SEC_SRC_FILE) != 0) {
        const auto scan = [&](SecInputSource *stream) { return ScanSource(stream, format, args); };
        if constexpr (TextTraits<Char>::kWide) {
            return SecWithWideStreamSource(source->file, scan);
        } else {
            return SecWithStreamSource(source->file, scan);
        }
    }
    return ScanSource(source, format, args);
}

template int SecScan<char>(SecInputSource *, const char *, va_list *);
template int SecScan<wchar_t>(SecInputSource *, const wchar_t *, va_list *);

} // namespace bounded::scan

extern "C" int SecInputS(SecInputSource *source, const char *format, va_list args)
{
    return bounded::scan::SecScan(source, format, bounded::ArgsCopy(args).List());
}

extern "C" int SecInputSW(SecInputSource *source, const wchar_t *format, va_list args)
{
    return bounded::scan::SecScan(source, format, bounded::ArgsCopy(args).List());
}
