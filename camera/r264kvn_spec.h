// The sensor specification of module R264KVN.
#ifndef CAMERA_R264KVN_SPEC_H
#define CAMERA_R264KVN_SPEC_H

#include <string_view>

#include "SensorSpecification.h"
#include "camera/camera_constants.h"

namespace HalCamera {

// Adds the module's own index, load flag and checksum verdict to the inherited record. SetOTP and
// GetOTPTestResult change this state, and the short getters below only report it.
class R264KVNSpec : public SensorSpecification {
public:
    R264KVNSpec();
    ~R264KVNSpec() override;

    // The overloads this module does not override keep their defaults.
    using SensorSpecificationBase::GetOTP;
    using SensorSpecificationBase::GetOtpFlag;
    using SensorSpecificationBase::GetOTPTestResult;
    using SensorSpecificationBase::GetSN;
    using SensorSpecificationBase::SetOTP;

    int32_t SetOTP(const void *otp) override;
    int32_t GetOTP(void *otp) override;
    // Reports success where the base default reports -1; the output argument is not written.
    int32_t GetVcmOtpInfo(qna_af_otp *, int) override { return 0; }
    int32_t GetOTPTestResult() override;
    bool GetOtpFlag() override { return otpInitialized; }
    // Reads moduleSensorIndex, not the base class's sensorIndex. It falls back to -1 after a first
    // checksum failure.
    int32_t GetSensorIndex() override { return moduleSensorIndex; }
    void SetSensorIndex(int index) override;
    bool GetOisSupportFlag() override { return oisSupportFlag; }
    int32_t GetSN(_CameraSn *sn) override;
    bool GetOisDownloadFwFlag() override { return oisDownloadFwFlag; }
    bool IsIndependentDevice() override { return true; }
    bool IsSupportFreqAdapt() override { return true; }
    bool OemOtpSupport() override;
    int32_t GetFuseIdInfo(unsigned int *offset, unsigned int *length) override;
    int32_t VendorCodeIndex() override { return 5; }
    int32_t GetSnOffset(unsigned char *offset) override;
    int32_t GetE2promStatus() override;
    void GetGoldenOtpPath(std::string &path) override;
    // 16381 bytes, which is also the offset where the fuse ID starts: the ID lies just past this
    // size.
    uint32_t GetDesignOtpSize() override { return kOtpDesignSize; }

private:
    // The views point at string literals, which live as long as the library is loaded, so nothing
    // is allocated or owned.
    std::string_view testRecordPrefix = CAMERA_TEST_RECORD_PREFIX;
    std::string_view testRecordSuffix = CAMERA_TEST_RECORD_SUFFIX;
    std::string_view testRecordFormatString = CAMERA_TEST_RECORD_PREFIX "%s" CAMERA_TEST_RECORD_SUFFIX;
    // Takes five arguments: name, year, month, day and time text. 7 March 2024 prints as
    // 2024-03-07.
    std::string_view testRecordFormatDate = CAMERA_TEST_RECORD_PREFIX "%4d-%02d-%02d" CAMERA_TEST_RECORD_SUFFIX;
    // The minutes are literal text, so only the hour is an argument.
    std::string_view testRecordFormatDateHour =
        CAMERA_TEST_RECORD_PREFIX "%4d-%02d-%02d %02d:00" CAMERA_TEST_RECORD_SUFFIX;
    std::string_view testRecordFormatHex = CAMERA_TEST_RECORD_PREFIX "%x" CAMERA_TEST_RECORD_SUFFIX;
    std::string_view testRecordFormatUnsigned = CAMERA_TEST_RECORD_PREFIX "%u" CAMERA_TEST_RECORD_SUFFIX;
    int32_t moduleSensorIndex = -1;
    bool otpInitialized = false;
    int32_t otpTestResult = -1; // -1 no verdict yet, 0 passed, 4 checksum failed
    // Cleared by the first checksum failure and not set again, so an object grants one re-test in
    // its lifetime.
    bool otpRetestAllowed = true;
    bool oisDownloadFwFlag = false;
    bool oisSupportFlag = false;
};

} // namespace HalCamera

#endif
