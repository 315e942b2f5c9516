// The module record as the host builds it and hands it to the plug-in.
#ifndef CAMTOOL_MODULE_RECORD_H
#define CAMTOOL_MODULE_RECORD_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace camtool {

constexpr size_t kRecordSize = 57432;
constexpr size_t kRawAreaSize = 57344; // the most of a raw EEPROM image a record holds
constexpr size_t kModuleIdOffset = 3;
constexpr size_t kVendorIdOffset = 4;
constexpr size_t kChecksummedBytes = 16379; // bytes 0-16378; the checksum follows, big-endian
constexpr size_t kRawSerialOffset = 7;
constexpr size_t kAwbOffset = 7;                      // the 6 bytes GetOtpValue answers for "awb"
constexpr size_t kDebugWordOffsets[] = {5, 7, 9, 11}; // the 16-bit words of GetOtpDebugInfo
constexpr size_t kFuseIdOffset = 16381;
constexpr size_t kFuseIdSize = 30;
constexpr size_t kSerialOffset = 57346;
constexpr size_t kSerialSize = 30;
constexpr size_t kEepromPresentOffset = 57376;
constexpr uint8_t kChecksummedModuleId = 0x4E;

// Sum of the checksummed bytes modulo 65535.
uint16_t ComputeChecksum(const std::vector<uint8_t> &record);
uint16_t StoredChecksum(const std::vector<uint8_t> &record);

// A record that passes the module's checks: module id 0x4E, a correct
// checksum, a printable serial number, a fuse ID and the EEPROM-present byte.
std::vector<uint8_t> MakeSampleRecord();

} // namespace camtool

#endif
