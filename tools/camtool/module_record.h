// The module record as the host builds it and hands it to the plug-in; its
// layout is the plug-in's own (camera/otp_record.h).
#ifndef CAMTOOL_MODULE_RECORD_H
#define CAMTOOL_MODULE_RECORD_H

#include <cstdint>
#include <vector>

#include "camera/otp_record.h"

namespace camtool {

// Sum of the checksummed bytes modulo 65535.
uint16_t ComputeChecksum(const std::vector<uint8_t> &record);
uint16_t StoredChecksum(const std::vector<uint8_t> &record);

// A record that passes the module's checks: module id 0x4E, a correct
// checksum, a printable serial number, a fuse ID and the EEPROM-present byte.
std::vector<uint8_t> MakeSampleRecord();

} // namespace camtool

#endif
