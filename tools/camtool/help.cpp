#include "help.h"

#include <iterator>

namespace camtool {
namespace {

constexpr size_t kWidth = 79;
constexpr size_t kTermColumn = 24; // where option texts begin

// Fills `text` into lines of at most kWidth columns, each starting at `indent`.
std::string Wrap(std::string_view text, size_t indent, size_t firstColumn)
{
    // `firstColumn` is how much of the first line the caller has already filled; the padding below
    // starts from there. Empty text gives just a newline.
    std::string out;
    size_t column = firstColumn;
    bool lineStart = true; // no word on this line yet
    while (!text.empty()) {
        const size_t end = text.find(' ');
        const std::string_view word = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // With indent 24 and column 74, a four-letter word ends at column 79 and stays, while a
        // five-letter one moves down. A word too long for any line is not split: at the indent no
        // break is made, so it runs over.
        if (column > indent && column + 1 + word.size() > kWidth) {
            out += '\n';
            column = 0;
            lineStart = true;
        }
        if (column < indent) {
            out.append(indent - column, ' ');
            column = indent;
        }
        // The first word needs no space, as the padding already sets it apart from a term before
        // it.
        if (!lineStart) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        lineStart = false;
    }
    return out + '\n';
}

std::string OptionLines(const std::vector<const OptionSpec *> &options)
{
    std::string out;
    for (const OptionSpec *option : options) {
        std::string term = "  " + OptionTerm(*option);
        // A term too long for its column puts the text on the next line.
        const size_t column = term.size() + 1 < kTermColumn ? term.size() : kWidth;
        // A term of 22 columns still fits and gets two spaces of padding. From 23 on, Wrap is told
        // the line is full at kWidth, so its first word breaks to a new line.
        out += term + Wrap(option->text, kTermColumn, column);
    }
    return out;
}

constexpr char kPluginOperand[] = "[--plugin PATH] ";

} // namespace

std::string Synopsis(const CommandSpec &command)
{
    std::string text;
    for (const OptionSpec &option : kOptions) {
        // An unset `only` never equals a command, so options common to all commands are left out
        // here.
        if (option.only == command.command) {
            text += "[" + std::string(option.name) + (option.value != nullptr ? std::string(" ") + option.value : "") +
                    "] ";
        }
    }
    return text + command.operands;
}

std::string OptionTerm(const OptionSpec &option)
{
    std::string term = option.alias.empty() ? std::string() : std::string(option.alias) + ", ";
    term += option.name;
    return option.value != nullptr ? term + " " + option.value : term;
}

std::string CommandUsage(const CommandSpec &command)
{
    return (command.loadsPlugin ? kPluginOperand : "") + std::string(command.name) + " " + Synopsis(command);
}

// The command's own options come first, then the common ones, each group in table order; the
// plug-in option is listed just for commands that load it. The pointers refer to entries of
// kOptions.
std::vector<const OptionSpec *> OptionsOf(const CommandSpec &command)
{
    std::vector<const OptionSpec *> options;
    for (const OptionSpec &option : kOptions) {
        if (option.only == command.command) {
            options.push_back(&option);
        }
    }
    for (const OptionSpec &option : kOptions) {
        if (!option.only.has_value() && (command.loadsPlugin || option.id != OptionId::kPlugin)) {
            options.push_back(&option);
        }
    }
    return options;
}

std::string HelpText()
{
    std::string out = "Usage: camtool " + std::string(kPluginOperand) +
                      "COMMAND [OPTIONS] FILE...\n       camtool --version | --help | help [COMMAND]\n\n";
    out += "camtool - " + std::string(kToolSummary) + ".\n\n" + Wrap(kDescription, 0, 0) + "\nCommands:\n";
    for (const CommandSpec &command : kCommands) {
        out += "  " + std::string(command.name) + " " + Synopsis(command) + "\n" + Wrap(command.summary, 6, 0);
    }
    std::vector<const OptionSpec *> all;
    for (const OptionSpec &option : kOptions) {
        all.push_back(&option);
    }
    out += "\nOptions:\n" + OptionLines(all) + "\nExit status:\n";
    for (const ExitSpec &exit : kExitStatuses) {
        out += "  " + std::to_string(exit.status) + Wrap(exit.meaning, 5, 3);
    }
    return out + "\nSee also:\n" + Wrap(kSeeAlso, 2, 0);
}

std::string CommandHelpText(const CommandSpec &command)
{
    return "Usage: camtool " + CommandUsage(command) + "\n\n" + Wrap(command.summary, 0, 0) + "\nOptions:\n" +
           OptionLines(OptionsOf(command));
}

} // namespace camtool
