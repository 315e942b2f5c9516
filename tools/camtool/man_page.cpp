// Writes camtool.1 from the same text as --help; run at build time.
#include <cstdio>
#include <string>

#include "generated_file.h"
#include "help.h"

namespace camtool {
namespace {

// Backslashes and hyphens are troff syntax; a leading dot or quote would start a request.
std::string Roff(std::string_view text)
{
    std::string out;
    for (char c : text) {
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-') {
            // An escaped hyphen prints as a real minus, so "--json" becomes "\-\-json" and can be
            // copied from the page into a shell.
            out += "\\-";
        } else {
            out += c;
        }
    }
    // \& prints nothing but takes the first place on the line, so the dot or quote after it is
    // plain text.
    return !out.empty() && (out[0] == '.' || out[0] == '\'') ? "\\&" + out : out;
}

// .TP takes the next output line as the tag and indents what follows, so the term needs a line of
// its own.
std::string Item(const std::string &term, std::string_view text)
{
    return ".TP\n.B " + Roff(term) + "\n" + Roff(text) + "\n";
}

std::string ManPage(const char *version)
{
    std::string out = ".TH CAMTOOL 1 \"\" \"camtool " + std::string(version) + "\" \"User Commands\"\n";
    out += ".SH NAME\ncamtool \\- " + Roff(kToolSummary) + "\n.SH SYNOPSIS\n";
    for (const CommandSpec &command : kCommands) {
        out += ".B camtool\n" + Roff(CommandUsage(command)) + "\n.br\n";
    }
    out +=
        ".B camtool\n" + Roff("--version | --help") + "\n.SH DESCRIPTION\n" + Roff(kDescription) + "\n.SH COMMANDS\n";
    for (const CommandSpec &command : kCommands) {
        out += Item(std::string(command.name) + " " + Synopsis(command), command.summary);
    }
    out += ".SH OPTIONS\n";
    for (const OptionSpec &option : kOptions) {
        out += Item(OptionTerm(option), option.text);
    }
    out += ".SH \"EXIT STATUS\"\n";
    for (const ExitSpec &exit : kExitStatuses) {
        out += Item(std::to_string(exit.status), exit.meaning);
    }
    return out + ".SH \"SEE ALSO\"\n" + Roff(kSeeAlso) + "\n";
}

} // namespace
} // namespace camtool

int main(int argc, char **argv)
{
    return camtool::WriteGeneratedFile(argc, argv, "camtool-man", camtool::ManPage(CAMTOOL_VERSION));
}
