// camtool: loads the camera plug-in as a camera host does and shows what it
// answers for a module record.
#include <string>

#include "command_line.h"
#include "commands.h"
#include "plugin_path.h"

int main(int argc, char **argv)
{
    camtool::CommandLine line;
    std::string error;
    if (!camtool::ParseCommandLine(argc, argv, &line, &error)) {
        return camtool::Fail(camtool::kExitUsage,
                             error + " (see camtool help COMMAND, or camtool help for the commands)");
    }
    if (line.plugin.empty()) {
        line.plugin = camtool::DefaultPluginPath();
    }
    switch (line.command) {
    case camtool::Command::kInspect:
        return camtool::RunInspect(line);
    case camtool::Command::kVerify:
        return camtool::RunVerify(line);
    case camtool::Command::kCompare:
        return camtool::RunCompare(line);
    case camtool::Command::kImportRaw:
        return camtool::RunImportRaw(line);
    case camtool::Command::kSample:
        return camtool::RunSample(line);
    case camtool::Command::kVersion:
        return camtool::RunVersion(line);
    case camtool::Command::kHelp:
        break;
    }
    return camtool::RunHelp(line);
}
