// The camera host's side of the plug-in: the loaded library and the two
// objects its entry points hand out.
#ifndef CAMTOOL_HOST_H
#define CAMTOOL_HOST_H

#include <memory>
#include <string>

#include "plugin_loader.h"

namespace camtool {

class Host {
public:
    // Loads the library and takes both entry points; false with a one-line reason.
    bool Load(const std::string &path, std::string *error);
    // Another exported function of the loaded library, or null with a reason.
    void *Function(const char *name, std::string *error) const { return plugin_.EntryPoint(name, error); }

    HalCamera::ISensorSpec &Spec() { return *spec_; }
    HalCamera::IImagingParam &Param() { return *param_; }

private:
    // Declared first so that it is destroyed last: the objects' code lives in the library.
    Plugin plugin_;
    std::shared_ptr<HalCamera::ISensorSpec> spec_;
    std::shared_ptr<HalCamera::IImagingParam> param_;
};

} // namespace camtool

#endif
