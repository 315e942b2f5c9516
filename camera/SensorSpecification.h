// The operations every module shares: sensor type from the sensor name, OTP
// length, OTP fields by key, time text, and the OTP raw-info and fuse-ID export.
#ifndef CAMERA_SENSOR_SPECIFICATION_H
#define CAMERA_SENSOR_SPECIFICATION_H

#include <cstddef>
#include <cstdint>

#include "camera/otp_record.h"
#include "camera/sensor_spec.h"

namespace HalCamera {

class SensorSpecification : public SensorSpecificationBase {
public:
    int32_t GetOtpDebugInfo(_OtpDebugInfo &info) override;
    uint32_t GetOTPLength() override { return otpLength; }
    uint32_t GetOTPLength(unsigned int type) override;
    int8_t GetSensorType() override;
    void GetOtpValue(std::vector<char> &value, const std::string &key) override;
    void GetOtpValue(std::vector<unsigned char> &value, const std::string &key) override;
    int32_t SaveOtpRawInfo(unsigned char *info, int len) override;
    int32_t SaveOtpFuseid(unsigned char *otp, int len) override;
    int32_t GetFuseidData(const void *otp, camerafuseid_t &record) override;
    int32_t GetTime(char *buffer, int size) override;

protected:
    uint8_t otpData[kOtpRecordSize]{};

private:
    // Appends record bytes [offset, offset + size) of a private copy of the OTP record.
    template <typename Byte> void AppendOtpBytes(std::vector<Byte> &value, size_t offset, size_t size);
};

} // namespace HalCamera

#endif
