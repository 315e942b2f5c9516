// The tool's command line: one command, its files and its options.
#ifndef CAMTOOL_COMMAND_LINE_H
#define CAMTOOL_COMMAND_LINE_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "help_text.h"

namespace camtool {

struct CommandLine {
    Command command = Command::kHelp;
    std::string plugin; // empty: the one installed or built beside the tool
    bool json = false;
    bool log = false;
    bool eepromPresent = false;
    std::optional<std::string> sensorName;
    uint64_t offset = 0;
    std::optional<uint64_t> length;
    size_t jobs = 1;                // records checked at once
    std::vector<std::string> files; // for help, the command asked about
};

// False with a one-line reason when the arguments do not form a command.
bool ParseCommandLine(int argc, char **argv, CommandLine *line, std::string *error);

// The command of that name, or null.
const CommandSpec *FindCommand(std::string_view name);

} // namespace camtool

#endif
