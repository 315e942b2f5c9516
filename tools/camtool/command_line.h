// The tool's command line: one command, its files and its options.
#ifndef CAMTOOL_COMMAND_LINE_H
#define CAMTOOL_COMMAND_LINE_H

#include <optional>
#include <string>
#include <vector>

namespace camtool {

enum class Command { kHelp, kInspect, kImportRaw, kSample };

struct CommandLine {
    Command command = Command::kHelp;
    std::string plugin;
    bool json = false;
    bool log = false;
    bool eepromPresent = false;
    std::optional<std::string> sensorName;
    std::vector<std::string> files;
};

// False with a one-line reason when the arguments do not form a command.
bool ParseCommandLine(int argc, char **argv, CommandLine *line, std::string *error);

extern const char kUsage[];

} // namespace camtool

#endif
