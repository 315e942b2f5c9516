/*
 * Owns one dlopen handle from Load until destruction and looks up entry points in it.
 */
#include "plugin_loader.h"

#include <dlfcn.h>

namespace camtool {

Plugin::~Plugin()
{
    if (handle_ != nullptr) {
        dlclose(handle_);
    }
}

bool Plugin::Load(const std::string &path, std::string *error)
{
    path_ = path;
    // RTLD_NOW resolves the symbols at once, so a missing one fails here with a message, not in a
    // later call.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        *error = "cannot load plug-in: " + std::string(dlerror());
        return false;
    }
    return true;
}

void *Plugin::EntryPoint(const char *name, std::string *error) const
{
    void *address = dlsym(handle_, name);
    if (address == nullptr) {
        *error = path_ + ": plug-in lacks the entry point " + name;
    }
    return address;
}

} // namespace camtool
