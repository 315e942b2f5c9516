// Paths and names of the module's own camera header, held by the module source.
#ifndef CAMERA_MODULE_PATHS_H
#define CAMERA_MODULE_PATHS_H

#include <string>

namespace HalCamera {

static const std::string kAwbInfoCalcLibVendor = "/vendor/lib64/libawb_info_calc.so";
static const std::string kAwbInfoCalcLibChipProd = "/chip_prod/lib64/qncam/libawb_info_calc.so";
static const std::string kChipProdCameraLibDir = "/chip_prod/lib64/qncam/";
static const std::string kVendorCameraDataDir = "/data/vendor/camera/";
static const std::string kSensorInfoName = "sensor";
static const std::string kLaserInfoName = "laser";
static const std::string kFlashInfoName = "flash";
static const std::string kAllModuleInfoName = "all_module_info";

} // namespace HalCamera

#endif
