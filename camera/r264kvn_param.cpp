#include <cstdint>

#include "camera/plugin_entry.h"

namespace HalCamera {
namespace {

// The module's flash tuning; the host receives its address and may write it.
alignas(4) uint8_t g_chromatixCR264KVN[32] = {
    0x60, 0x00, 0x7D, 0x01, 0x60, 0x00, 0x00, 0x00, 0xC8, 0x00, 0x00, 0x00, 0x74, 0x01, 0x00, 0x00,
    0x05, 0x00, 0x00, 0x00, 0xE8, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0xB8, 0x00, 0x00, 0x00,
};

class R264KVNParam : public ImagingParameterBase {
public:
    void GetFlashSetting(void **setting) override { *setting = g_chromatixCR264KVN; }
};

// Created while the library loads, before the sensor specification singleton.
std::shared_ptr<IImagingParam> g_paramInstance = std::make_shared<R264KVNParam>();

} // namespace
} // namespace HalCamera

extern "C" void GetParam(std::shared_ptr<HalCamera::IImagingParam> &param)
{
    param = HalCamera::g_paramInstance;
}
