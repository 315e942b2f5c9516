// A plug-in whose module dies on a record with kCrashByte at kCrashOffset and
// answers as the interface's defaults to every other record.
#include <cstdint>
#include <cstdlib>

#include "camera/plugin_entry.h"
#include "crashing_plugin.h"

namespace {

class CrashingSpec : public HalCamera::SensorSpecificationBase {
public:
    using SensorSpecificationBase::SetOTP;
    int32_t GetOtpDebugInfo(HalCamera::_OtpDebugInfo &) override { return 0; }
    uint32_t GetOTPLength() override { return 0; }
    uint32_t GetOTPLength(unsigned int) override { return 0; }
    int8_t GetSensorType() override { return -1; }
    void GetOtpValue(std::vector<char> &, const std::string &) override {}
    void GetOtpValue(std::vector<unsigned char> &, const std::string &) override {}
    int32_t GetTime(char *, int) override { return -1; }
    int32_t SetOTP(const void *otp) override
    {
        if (otp != nullptr && static_cast<const uint8_t *>(otp)[tooltest::kCrashOffset] == tooltest::kCrashByte) {
            std::abort();
        }
        return 0;
    }
};

} // namespace

extern "C" {
CAMERA_PLUGIN_API void GetSpec(std::shared_ptr<HalCamera::ISensorSpec> &spec)
{
    spec = std::make_shared<CrashingSpec>();
}

CAMERA_PLUGIN_API void GetParam(std::shared_ptr<HalCamera::IImagingParam> &param)
{
    param = std::make_shared<HalCamera::ImagingParameterBase>();
}
}
