// The imaging parameter interface shared with the camera host; as with the
// sensor specification, the declaration order is the contract.
#ifndef CAMERA_IMAGING_PARAM_H
#define CAMERA_IMAGING_PARAM_H

namespace HalCamera {

class IImagingParam {
public:
    virtual bool HasPQSetting() = 0;
    virtual void GetLcdSetting(void **setting) = 0;
    virtual void GetFlashSetting(void **setting) = 0;
    virtual void GetFlashSoftLightSetting(void **setting) = 0;
    virtual void GetFlashIRLedSetting(void **setting) = 0;
    virtual ~IImagingParam() = default;
};

// Defaults: no blob of a kind leaves the caller's pointer as it was.
class ImagingParameterBase : public IImagingParam {
public:
    bool HasPQSetting() override { return true; }
    void GetLcdSetting(void **) override {}
    void GetFlashSetting(void **) override {}
    void GetFlashSoftLightSetting(void **) override {}
    void GetFlashIRLedSetting(void **) override {}
};

} // namespace HalCamera

#endif
