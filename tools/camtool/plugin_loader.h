// Loads the plug-in the way the camera host does: dlopen, then dlsym of the
// entry points; every later call goes through the objects they hand out.
#ifndef CAMTOOL_PLUGIN_LOADER_H
#define CAMTOOL_PLUGIN_LOADER_H

#include <string>

#include "camera/plugin_entry.h"

namespace camtool {

class Plugin {
public:
    Plugin() = default;
    Plugin(const Plugin &) = delete;
    Plugin &operator=(const Plugin &) = delete;
    ~Plugin();

    // False with a one-line reason in *error when the library cannot be loaded.
    bool Load(const std::string &path, std::string *error);

    // The entry point's address, or null with a one-line reason in *error.
    void *EntryPoint(const char *name, std::string *error) const;

private:
    std::string path_;
    void *handle_ = nullptr;
};

} // namespace camtool

#endif
