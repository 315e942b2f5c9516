// camtool: loads the camera plug-in as a camera host does and shows what it
// answers for a module record.
#include <cstdio>
#include <string>

#include "command_line.h"
#include "commands.h"

int main(int argc, char **argv)
{
    camtool::CommandLine line;
    line.plugin = CAMTOOL_DEFAULT_PLUGIN;
    std::string error;
    if (!camtool::ParseCommandLine(argc, argv, &line, &error)) {
        std::fprintf(stderr, "camtool: %s (see camtool --help)\n", error.c_str());
        return camtool::kExitUsage;
    }
    switch (line.command) {
    case camtool::Command::kInspect:
        return camtool::RunInspect(line);
    case camtool::Command::kImportRaw:
        return camtool::RunImportRaw(line);
    case camtool::Command::kSample:
        return camtool::RunSample(line);
    case camtool::Command::kHelp:
        break;
    }
    std::fputs(camtool::kUsage, stdout);
    return camtool::kExitOk;
}
