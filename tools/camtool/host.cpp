#include "host.h"

#include <unistd.h>

#include "plugin_path.h"

namespace camtool {

bool Host::Load(const std::string &path, std::string *error)
{
    // dlopen would look a name without a slash up on the library search path; the user means the file.
    if (!plugin_.Load(path.find('/') == std::string::npos ? "./" + path : path, error)) {
        const std::string hint = ForeignArchitectureHint(path);
        *error = hint.empty() ? *error : "cannot load plug-in: " + hint;
        // Where the default plug-in is missing (a tree installed without it), the user must name one.
        if (hint.empty() && ::access(path.c_str(), F_OK) != 0) {
            *error += "; there is no plug-in there: name one with --plugin PATH";
        }
        return false;
    }
    auto getSpec = reinterpret_cast<GetSpecFn>(plugin_.EntryPoint("GetSpec", error));
    auto getParam = getSpec != nullptr ? reinterpret_cast<GetParamFn>(plugin_.EntryPoint("GetParam", error)) : nullptr;
    if (getParam == nullptr) {
        return false;
    }
    getSpec(spec_);
    getParam(param_);
    if (spec_ == nullptr || param_ == nullptr) {
        *error = path + ": an entry point of the plug-in handed out no object";
        return false;
    }
    return true;
}

} // namespace camtool
