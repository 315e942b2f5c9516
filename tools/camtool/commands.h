// The tool's commands; each returns the process exit status.
#ifndef CAMTOOL_COMMANDS_H
#define CAMTOOL_COMMANDS_H

#include <cstdint>
#include <string>
#include <vector>

#include "command_line.h"

namespace camtool {

// kExitFinding: a record fails its verdict (verify) or differs from the golden one (compare).
enum ExitStatus : int { kExitOk = 0, kExitBadInput = 1, kExitUsage = 2, kExitPlugin = 3, kExitFinding = 4 };

int RunInspect(const CommandLine &line);
int RunVerify(const CommandLine &line);
int RunCompare(const CommandLine &line);
int RunImportRaw(const CommandLine &line);
int RunSample(const CommandLine &line);
int RunHelp(const CommandLine &line);
int RunVersion(const CommandLine &line);

// One line on standard error, beginning "camtool: "; returns `status`.
int Fail(int status, const std::string &reason);

// The log stand-in echoes the plug-in's messages to standard error when asked to.
void ShowPluginLog(bool show);
// Reads the module record in `input` ("-" is standard input) and checks its
// size; false with the reason inspect gives for an unusable file.
bool ReadRecord(const std::string &input, std::vector<uint8_t> *record, std::string *error);
// Flushes standard output; a report that cannot be written turns `status` into 1.
int FinishOutput(int status = kExitOk);

} // namespace camtool

#endif
