// camtool: loads the camera plug-in as the host does and shows its answers.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "plugin_loader.h"

namespace {

constexpr size_t kFlashRecordSize = 32;

int PrintFlashRecord(const camtool::Plugin &plugin)
{
    std::string error;
    auto getParam = reinterpret_cast<GetParamFn>(plugin.EntryPoint("GetParam", &error));
    if (getParam == nullptr) {
        std::fprintf(stderr, "camtool: %s\n", error.c_str());
        return 3;
    }
    std::shared_ptr<HalCamera::IImagingParam> param;
    getParam(param);
    void *record = nullptr;
    param->GetFlashSetting(&record);
    if (record == nullptr) {
        std::fprintf(stderr, "camtool: the plug-in has no flash record\n");
        return 3;
    }
    std::printf("flash record:");
    for (size_t i = 0; i < kFlashRecordSize; ++i) {
        std::printf(" %02X", static_cast<const unsigned char *>(record)[i]);
    }
    std::printf("\n");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    std::string pluginPath = CAMTOOL_DEFAULT_PLUGIN;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--plugin") == 0 && i + 1 < argc) {
            pluginPath = argv[++i];
        } else {
            std::fprintf(stderr, "usage: camtool [--plugin PATH]\n");
            return 2;
        }
    }
    camtool::Plugin plugin;
    std::string error;
    if (!plugin.Load(pluginPath, &error)) {
        std::fprintf(stderr, "camtool: %s\n", error.c_str());
        return 3;
    }
    return PrintFlashRecord(plugin);
}
