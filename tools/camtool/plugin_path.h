// Where the plug-in is found, and why one that is found may not load.
#ifndef CAMTOOL_PLUGIN_PATH_H
#define CAMTOOL_PLUGIN_PATH_H

#include <string>

namespace camtool {

// The plug-in beside the tool, relative to the tool's own file: in an
// installed tree (bin/camtool, lib/cam.VXN.r264kvn.so), or in the build tree.
std::string DefaultPluginPath();

// When the file at `path` is a shared object of another architecture: a
// sentence that names it and how to run a camtool of that architecture.
// Empty otherwise.
std::string ForeignArchitectureHint(const std::string &path);

} // namespace camtool

#endif
