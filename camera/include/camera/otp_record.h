// The module OTP record, 57432 bytes, as the host builds it and hands it to
// the plug-in: the offset and length of every field that the plug-in or a
// host tool reads or writes (module id, vendor id, checksummed bytes and
// checksum, serial number in the raw image and in the serial field, fuse ID,
// EEPROM-present byte, raw area, debug header, AWB bytes), and the codes of
// the module makers that sensor names name.
#ifndef CAMERA_OTP_RECORD_H
#define CAMERA_OTP_RECORD_H

#include <cstddef>
#include <cstdint>

namespace HalCamera {

constexpr size_t kOtpRecordSize = 57432;
// The record begins with the module's raw EEPROM image; a raw image handed in
// later may overwrite this much of it.
constexpr size_t kOtpRawAreaSize = 57344;
constexpr size_t kOtpDesignSize = 16381; // the module's EEPROM content proper

constexpr size_t kOtpModuleIdOffset = 3;
constexpr uint8_t kOtpChecksummedModuleId = 0x4E; // only this module id has its checksum verified
constexpr size_t kOtpVendorIdOffset = 4;

// Bytes 0-16378 are summed modulo 65535; the sum is stored big-endian after them.
constexpr size_t kOtpChecksummedSize = 16379;
constexpr size_t kOtpChecksumOffset = 16379;
constexpr size_t kOtpChecksumSize = 2;
constexpr uint32_t kOtpChecksumModulus = 0xFFFF;

// The module serial number inside the raw EEPROM image.
constexpr size_t kOtpRawSerialOffset = 7;
constexpr size_t kOtpRawSerialSize = 30;

// The sensor fuse ID inside the raw EEPROM image.
constexpr size_t kOtpFuseIdOffset = 16381;
constexpr size_t kOtpFuseIdSize = 30;

// The serial field (also called the fuse-ID field): the serial number as the
// host copies it out of the raw image.
constexpr size_t kOtpSerialOffset = 57346;
constexpr size_t kOtpSerialSize = 30;

constexpr size_t kOtpEepromPresentOffset = 57376;
constexpr uint8_t kOtpEepromPresent = 1;

// The debug header: bytes 0-4 as they are, then four big-endian 16-bit words.
constexpr size_t kOtpDebugHeaderSize = 5;
constexpr size_t kOtpDebugWordsOffset = 5;

// The bytes exported under the key "awb".
constexpr size_t kOtpAwbOffset = 7;
constexpr size_t kOtpAwbSize = 6;

// Module makers, by the type code that a sensor name's maker fragment gives.
enum ModuleMaker : int8_t {
    kMakerOfilm = 2,
    kMakerSunny = 3,
    kMakerLg = 5,
    kMakerFoxconn = 6,
    kMakerQtech = 8,
    kMakerSamsung = 9,
    kMakerByd = 10,
    kMakerSharp = 11,
    kMakerLuxvisions = 12,
};

struct ModuleMakerName {
    ModuleMaker maker;
    const char *name;
};

// The makers' names, as the sensor-name fragments spell them after the "_".
constexpr ModuleMakerName kModuleMakerNames[] = {
    {kMakerOfilm, "OFILM"},     {kMakerSunny, "SUNNY"}, {kMakerLg, "LG"},
    {kMakerFoxconn, "FOXCONN"}, {kMakerQtech, "QTECH"}, {kMakerSamsung, "SAMSUNG"},
    {kMakerByd, "BYD"},         {kMakerSharp, "SHARP"}, {kMakerLuxvisions, "LUXVISIONS"},
};

} // namespace HalCamera

#endif
