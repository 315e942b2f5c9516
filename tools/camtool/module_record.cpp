#include "module_record.h"

#include <cstring>

namespace camtool {
namespace {

constexpr uint8_t kSampleVendorId = 0x01;
constexpr char kSampleSerial[] = "R264KVN-SAMPLE-0001"; // zero-padded to the 30-byte field

void StoreChecksum(std::vector<uint8_t> &record)
{
    const uint16_t sum = ComputeChecksum(record);
    record[HalCamera::kOtpChecksumOffset] = static_cast<uint8_t>(sum >> 8);
    record[HalCamera::kOtpChecksumOffset + 1] = static_cast<uint8_t>(sum);
}

} // namespace

uint16_t ComputeChecksum(const std::vector<uint8_t> &record)
{
    uint32_t sum = 0;
    for (size_t i = 0; i < HalCamera::kOtpChecksummedSize; ++i) {
        sum += record[i];
    }
    return static_cast<uint16_t>(sum % HalCamera::kOtpChecksumModulus);
}

uint16_t StoredChecksum(const std::vector<uint8_t> &record)
{
    return static_cast<uint16_t>(record[HalCamera::kOtpChecksumOffset] << 8 |
                                 record[HalCamera::kOtpChecksumOffset + 1]);
}

std::vector<uint8_t> MakeSampleRecord()
{
    std::vector<uint8_t> record(HalCamera::kOtpRecordSize, 0);
    // Calibration-like filler, so that the checksum covers more than the header.
    for (size_t i = HalCamera::kOtpRawSerialOffset + HalCamera::kOtpRawSerialSize; i < HalCamera::kOtpChecksummedSize;
         ++i) {
        record[i] = static_cast<uint8_t>(i * 31 + 7);
    }
    record[HalCamera::kOtpModuleIdOffset] = HalCamera::kOtpChecksummedModuleId;
    record[HalCamera::kOtpVendorIdOffset] = kSampleVendorId;
    // The serial number stands in the raw image and, as the host copies it, in the serial field.
    std::memcpy(&record[HalCamera::kOtpRawSerialOffset], kSampleSerial, sizeof kSampleSerial - 1);
    std::memcpy(&record[HalCamera::kOtpSerialOffset], kSampleSerial, sizeof kSampleSerial - 1);
    for (size_t i = 0; i < HalCamera::kOtpFuseIdSize; ++i) {
        record[HalCamera::kOtpFuseIdOffset + i] = static_cast<uint8_t>(0xA0 + i * 3);
    }
    record[HalCamera::kOtpEepromPresentOffset] = HalCamera::kOtpEepromPresent;
    StoreChecksum(record);
    return record;
}

} // namespace camtool
