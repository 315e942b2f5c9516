/*
 * Turns argv into a CommandLine, or into a one-line reason why it does not form one.
 * ParseCommandLine makes one pass that splits options from words, with Apply storing each option
 * as it is met. The first word is then looked up as the command, and the operand count, OUT and
 * the options are checked against it; that waits for the end of the pass because options may come
 * before the command. Help and version return ahead of those checks. On failure the CommandLine
 * may already be partly filled.
 */
#include "command_line.h"

#include "camera/otp_record.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <string_view>

namespace camtool {
namespace {

constexpr uint64_t kMaxJobs = 1024; // far beyond the processors of any host

// An option with several rows yields its first one, so that row's own `only` does not settle which
// commands take the option; AppliesTo does.
const OptionSpec *FindOption(std::string_view name)
{
    const auto *it = std::find_if(std::begin(kOptions), std::end(kOptions),
                                  [&](const OptionSpec &o) { return o.name == name || o.alias == name; });
    return it != std::end(kOptions) ? it : nullptr;
}

// Decimal, or hex after 0x: dump offsets are often given either way.
std::optional<uint64_t> ParseNumber(std::string_view text)
{
    int base = 10;
    // "0x10" is 16 and "010" is 10. A bare "0x" keeps its prefix, so decimal parsing stops at the
    // x and the text is refused.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    uint64_t value = 0;
    auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // The whole text has to be used up: "12k" stops early, "-1" has no digit to start from, and a
    // number over 64 bits is out of range.
    if (status != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// An option given twice keeps its later value. The numeric options are parsed ahead of the switch,
// so *number holds a value in their cases.
bool Apply(const OptionSpec &option, const std::string &value, CommandLine *line, std::string *error)
{
    std::optional<uint64_t> number;
    if (option.id == OptionId::kOffset || option.id == OptionId::kLength || option.id == OptionId::kJobs) {
        number = ParseNumber(value);
        if (!number.has_value()) {
            *error = "option " + std::string(option.name) + " needs a number, got \"" + value + "\"";
            return false;
        }
    }
    switch (option.id) {
    case OptionId::kPlugin:
        line->plugin = value;
        break;
    case OptionId::kJson:
        line->json = true;
        break;
    case OptionId::kLog:
        line->log = true;
        break;
    case OptionId::kSensorName:
        line->sensorName = value;
        break;
    case OptionId::kEepromPresent:
        line->eepromPresent = true;
        break;
    case OptionId::kOffset:
        line->offset = *number;
        break;
    case OptionId::kLength:
        // The limit itself is accepted: with a raw area of 57344 bytes, 57344 passes and 57345 is
        // refused.
        if (*number > HalCamera::kOtpRawAreaSize) {
            *error = "option --length " + value + " is more than a module record holds (at most " +
                     std::to_string(HalCamera::kOtpRawAreaSize) + " bytes)";
            return false;
        }
        line->length = number;
        break;
    case OptionId::kJobs:
        if (*number == 0 || *number > kMaxJobs) {
            *error = "option --jobs " + value + " is not between 1 and " + std::to_string(kMaxJobs);
            return false;
        }
        line->jobs = *number;
        break;
    case OptionId::kVersion: // like help, wins over any command; see ParseCommandLine
    case OptionId::kHelp:
        break;
    }
    return true;
}

// An option of several commands has a row for each of them.
bool AppliesTo(const OptionSpec &option, Command command)
{
    // All rows with the same id are looked through, and one with an empty `only` serves any
    // command.
    return std::any_of(std::begin(kOptions), std::end(kOptions), [&](const OptionSpec &o) {
        return o.id == option.id && (!o.only.has_value() || o.only == command);
    });
}

// "one file", "two files", "3 files"; help's operand is a command name instead.
std::string OperandCount(const CommandSpec &command, size_t count)
{
    const std::string noun = command.command == Command::kHelp ? "command name" : "file";
    const std::string number = count == 1 ? "one" : count == 2 ? "two" : std::to_string(count);
    return number + " " + noun + (count == 1 ? "" : "s");
}

bool CheckFiles(const CommandSpec &command, size_t count, std::string *error)
{
    if (count >= command.minFiles && count <= command.maxFiles) {
        return true;
    }
    // With a minimum and maximum of 2 and one file given, the reason reads "takes two files, got
    // 1".
    std::string wanted = command.minFiles == command.maxFiles ? OperandCount(command, command.minFiles)
                         : command.maxFiles == kAnyNumber     ? "at least " + OperandCount(command, command.minFiles)
                                                              : "at most " + OperandCount(command, command.maxFiles);
    *error = std::string(command.name) + " takes " + wanted + ", got " + std::to_string(count);
    return false;
}

// The commands whose last operand is OUT, the file they write.
constexpr Command kWritesOut[] = {Command::kImportRaw, Command::kSample};

// A record is binary and written whole or not at all, and standard output
// carries reports only: OUT - is refused rather than taken as a file named "-".
bool CheckOut(const CommandSpec &command, const std::vector<std::string> &files, std::string *error)
{
    const bool writes =
        std::find(std::begin(kWritesOut), std::end(kWritesOut), command.command) != std::end(kWritesOut);
    // back() needs at least one file, so CheckFiles has to pass before this runs.
    if (!writes || files.back() != "-") {
        return true;
    }
    *error = std::string(command.name) +
             ": OUT - would be standard output, which carries reports only; name a file, ./- for one named -";
    return false;
}

} // namespace

const CommandSpec *FindCommand(std::string_view name)
{
    const auto *it =
        std::find_if(std::begin(kCommands), std::end(kCommands), [&](const CommandSpec &c) { return c.name == name; });
    return it != std::end(kCommands) ? it : nullptr;
}

bool ParseCommandLine(int argc, char **argv, CommandLine *line, std::string *error)
{
    std::vector<const OptionSpec *> seen;
    std::vector<std::string> words;
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // "-" alone is a file: standard input.
        if (optionsEnd || arg.size() < 2 || arg[0] != '-') {
            words.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnd = true;
            continue;
        }
        // --name=value or --name value
        size_t equals = arg.find('=');
        const OptionSpec *option = FindOption(arg.substr(0, equals));
        if (option == nullptr) {
            *error = "unknown option " + std::string(arg);
            return false;
        }
        const bool takesValue = option->value != nullptr;
        std::string value;
        if (takesValue && equals != std::string_view::npos) {
            // --name= gives an empty value, which counts as given; a numeric option then refuses
            // it in Apply.
            value = arg.substr(equals + 1);
        } else if (takesValue && i + 1 < argc) {
            // The next argument is taken whatever it looks like: in --jobs --json, "--json"
            // becomes the value and is refused as no number.
            value = argv[++i];
        } else if (takesValue || equals != std::string_view::npos) {
            *error = "option " + std::string(option->name) + (takesValue ? " needs a value" : " takes no value");
            return false;
        }
        if (!Apply(*option, value, line, error)) {
            return false;
        }
        seen.push_back(option);
    }
    auto given = [&](OptionId id) {
        return std::any_of(seen.begin(), seen.end(), [&](const OptionSpec *o) { return o->id == id; });
    };
    if (given(OptionId::kHelp) || given(OptionId::kVersion)) {
        // Help wins when both are given.
        line->command = given(OptionId::kHelp) ? Command::kHelp : Command::kVersion;
        line->files.clear();
        // COMMAND --help, like help COMMAND, shows that command's help.
        const CommandSpec *about = words.empty() ? nullptr : FindCommand(words.front());
        // In "help sample --help" the first word is help itself, so the topic is the second.
        if (about != nullptr && about->command == Command::kHelp && words.size() > 1) {
            about = FindCommand(words[1]);
        }
        // Without a known command, files stays empty and RunHelp prints the general text.
        if (line->command == Command::kHelp && about != nullptr) {
            line->files.emplace_back(about->name);
        }
        return true;
    }
    if (words.empty()) {
        *error = "no command given";
        return false;
    }
    const CommandSpec *command = FindCommand(words.front());
    if (command == nullptr) {
        *error = "unknown command " + words.front();
        return false;
    }
    line->command = command->command;
    line->files.assign(words.begin() + 1, words.end());
    // The order matters: CheckOut reads the last file, which CheckFiles has to vouch for first.
    if (!CheckFiles(*command, line->files.size(), error) || !CheckOut(*command, line->files, error)) {
        return false;
    }
    if (command->command == Command::kHelp && !line->files.empty() && FindCommand(line->files[0]) == nullptr) {
        *error = "no help for " + line->files[0] + ": not a command";
        return false;
    }
    // Options are checked in the order given, so the reason names the first one out of place.
    for (const OptionSpec *option : seen) {
        if (!AppliesTo(*option, command->command)) {
            *error = "option " + std::string(option->name) + " does not apply to " + std::string(command->name);
            return false;
        }
    }
    return true;
}

} // namespace camtool
