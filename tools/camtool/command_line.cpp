#include "command_line.h"

#include <algorithm>
#include <string_view>

namespace camtool {
namespace {

struct CommandSpec {
    std::string_view name;
    Command command;
    size_t files;
};

constexpr CommandSpec kCommands[] = {
    {"inspect", Command::kInspect, 1},
    {"import-raw", Command::kImportRaw, 2},
    {"sample", Command::kSample, 1},
};

enum class OptionId { kPlugin, kJson, kLog, kSensorName, kEepromPresent, kHelp };

struct OptionSpec {
    std::string_view name;
    OptionId id;
    bool takesValue;
    std::optional<Command> only; // the one command it belongs to, if any
};

constexpr OptionSpec kOptions[] = {
    {"--plugin", OptionId::kPlugin, true, std::nullopt},
    {"--json", OptionId::kJson, false, Command::kInspect},
    {"--log", OptionId::kLog, false, Command::kInspect},
    {"--sensor-name", OptionId::kSensorName, true, Command::kInspect},
    {"--eeprom-present", OptionId::kEepromPresent, false, Command::kImportRaw},
    {"--help", OptionId::kHelp, false, std::nullopt},
    {"-h", OptionId::kHelp, false, std::nullopt},
};

template <typename Entry, size_t N> const Entry *FindByName(const Entry (&table)[N], std::string_view name)
{
    const Entry *it = std::find_if(table, table + N, [&](const Entry &e) { return e.name == name; });
    return it != table + N ? it : nullptr;
}

void Apply(const OptionSpec &option, std::string value, CommandLine *line)
{
    switch (option.id) {
    case OptionId::kPlugin:
        line->plugin = std::move(value);
        break;
    case OptionId::kJson:
        line->json = true;
        break;
    case OptionId::kLog:
        line->log = true;
        break;
    case OptionId::kSensorName:
        line->sensorName = std::move(value);
        break;
    case OptionId::kEepromPresent:
        line->eepromPresent = true;
        break;
    case OptionId::kHelp: // wins over any command; see ParseCommandLine
        break;
    }
}

} // namespace

const char kUsage[] = R"(Usage: camtool [--plugin PATH] COMMAND [OPTIONS] FILE...

Loads the camera plug-in cam.VXN.r264kvn.so as a camera host does and shows
what it answers for a module record of 57432 bytes.

Commands:
  inspect [--json] [--log] [--sensor-name NAME] FILE
                        hand the module record in FILE to the plug-in and
                        report its answers
  import-raw [--eeprom-present] EEPROM_FILE OUT
                        build a module record from a raw EEPROM image with the
                        plug-in's SaveOtpRawInfo and SaveOtpFuseid; write it to OUT
  sample OUT            write a valid sample module record to OUT

Options:
  --plugin PATH         load this plug-in instead of the one built beside camtool
  --json                print the report as one JSON object
  --log                 show the plug-in's log lines on standard error
  --sensor-name NAME    also hand in this sensor name and report the sensor type
  --eeprom-present      mark the built record as coming from a module with an EEPROM
  -h, --help            show this help and exit

Exit status:
  0  success
  1  bad input: a file that cannot be read or written, a record of the wrong
     size, an EEPROM image the plug-in refuses
  2  usage error
  3  the plug-in cannot be loaded or lacks an entry point
)";

bool ParseCommandLine(int argc, char **argv, CommandLine *line, std::string *error)
{
    std::vector<const OptionSpec *> seen;
    std::vector<std::string> words;
    bool help = false;
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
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
        const OptionSpec *option = FindByName(kOptions, arg.substr(0, equals));
        if (option == nullptr) {
            *error = "unknown option " + std::string(arg);
            return false;
        }
        std::string value;
        if (option->takesValue && equals != std::string_view::npos) {
            value = arg.substr(equals + 1);
        } else if (option->takesValue && i + 1 < argc) {
            value = argv[++i];
        } else if (option->takesValue || equals != std::string_view::npos) {
            *error =
                "option " + std::string(option->name) + (option->takesValue ? " needs a value" : " takes no value");
            return false;
        }
        help = help || option->id == OptionId::kHelp;
        Apply(*option, std::move(value), line);
        seen.push_back(option);
    }
    if (help) {
        line->command = Command::kHelp;
        return true;
    }
    if (words.empty()) {
        *error = "no command given";
        return false;
    }
    const CommandSpec *command = FindByName(kCommands, words.front());
    if (command == nullptr) {
        *error = "unknown command " + words.front();
        return false;
    }
    line->command = command->command;
    line->files.assign(words.begin() + 1, words.end());
    if (line->files.size() != command->files) {
        *error = std::string(command->name) + " takes " + (command->files == 1 ? "one file" : "two files") + ", got " +
                 std::to_string(line->files.size());
        return false;
    }
    for (const OptionSpec *option : seen) {
        if (option->only.has_value() && option->only != command->command) {
            *error = "option " + std::string(option->name) + " does not apply to " + std::string(command->name);
            return false;
        }
    }
    return true;
}

} // namespace camtool
