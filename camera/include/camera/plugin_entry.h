// The plug-in's entry points as the host looks them up with dlsym.
#ifndef CAMERA_PLUGIN_ENTRY_H
#define CAMERA_PLUGIN_ENTRY_H

#include <memory>

#include "camera/imaging_param.h"
#include "camera/sensor_spec.h"

#define CAMERA_PLUGIN_API __attribute__((visibility("default")))

extern "C" {
CAMERA_PLUGIN_API void GetSpec(std::shared_ptr<HalCamera::ISensorSpec> &spec);
CAMERA_PLUGIN_API void GetParam(std::shared_ptr<HalCamera::IImagingParam> &param);
}

using GetSpecFn = void (*)(std::shared_ptr<HalCamera::ISensorSpec> &);
using GetParamFn = void (*)(std::shared_ptr<HalCamera::IImagingParam> &);

#endif
