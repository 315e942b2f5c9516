// The tool's commands; each returns the process exit status.
#ifndef CAMTOOL_COMMANDS_H
#define CAMTOOL_COMMANDS_H

#include <string>

#include "command_line.h"

namespace camtool {

enum ExitStatus : int { kExitOk = 0, kExitBadInput = 1, kExitUsage = 2, kExitPlugin = 3 };

int RunInspect(const CommandLine &line);
int RunImportRaw(const CommandLine &line);
int RunSample(const CommandLine &line);
int RunHelp(const CommandLine &line);
int RunVersion(const CommandLine &line);

// One line on standard error, beginning "camtool: "; returns `status`.
int Fail(int status, const std::string &reason);

} // namespace camtool

#endif
