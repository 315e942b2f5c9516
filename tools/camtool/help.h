// The help as a terminal shows it, rendered from help_text.h.
#ifndef CAMTOOL_HELP_H
#define CAMTOOL_HELP_H

#include <string>
#include <vector>

#include "help_text.h"

namespace camtool {

// "[--json] [--log] [--sensor-name NAME] FILE..." for a command.
std::string Synopsis(const CommandSpec &command);
// "[--plugin PATH] inspect [--json] ... FILE...": the command with the options it
// takes, --plugin only for a command that loads the plug-in.
std::string CommandUsage(const CommandSpec &command);
// "--sensor-name NAME", or "-h, --help" for an option with a short form.
std::string OptionTerm(const OptionSpec &option);
// The options that a command takes, its own first, then the global ones it uses.
std::vector<const OptionSpec *> OptionsOf(const CommandSpec &command);

// The whole help of `camtool --help`.
std::string HelpText();
// The help of one command, as `camtool help COMMAND` shows it.
std::string CommandHelpText(const CommandSpec &command);

} // namespace camtool

#endif
