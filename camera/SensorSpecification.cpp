// Answers questions about a camera module from its sensor name and its OTP data. GetOtpDebugInfo
// and both GetOtpValue overloads read a fresh private copy of the record, obtained through GetOTP.
// SaveOtpRawInfo and SaveOtpFuseid go the other way and store caller bytes into the member
// otpData, while GetFuseidData works on the image it is handed and leaves otpData alone.
// GetSnOffset and GetFuseIdInfo say where the serial and the fuse ID lie in such an image, so
// their answers are checked against its size before use.
#define LOG_TAG "SensorSpec"

#include "SensorSpecification.h"

#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <new>

#include "bounded/bounded.h"
#include "camera/camera_constants.h"
#include "camera/camera_log.h"

namespace HalCamera {
namespace {

constexpr int8_t kUnknownSensorType = -1;

// A private copy of the whole OTP record, taken through the module's GetOTP; zeroed
// first, so a module that supplies no record yields zeros and not stale heap bytes.
std::unique_ptr<uint8_t[]> CopyOtpRecord(ISensorSpec &spec)
{
    // With nothrow a failed allocation becomes a null pointer, which both callers test for instead
    // of catching an exception.
    std::unique_ptr<uint8_t[]> copy(new (std::nothrow) uint8_t[kOtpRecordSize]());
    if (copy != nullptr) {
        spec.GetOTP(copy.get());
    }
    return copy;
}

// The first byte is the high one: 0x12, 0x34 gives 0x1234 on any host.
uint16_t ReadBigEndian16(const uint8_t *bytes)
{
    return static_cast<uint16_t>((bytes[0] << 8) | bytes[1]);
}

// True when [offset, offset + length) lies inside an OTP image.
bool InsideOtpImage(unsigned int offset, unsigned int length)
{
    // The sum is formed in 64 bits because 32 would wrap: offset 0xFFFFFFFF with length 2 would
    // come out as 1 and pass.
    return static_cast<uint64_t>(offset) + length <= kOtpRecordSize;
}

// Name fragments in byte-wise order, which is also the order they are tried
// in; null while there is no memory to build the table (a later call tries again).
const std::map<std::string, int8_t> *SensorTypeTable() noexcept
{
    try {
        static const std::map<std::string, int8_t> kTable = {
            {"_BYD", kMakerByd},        {"_FOXCONN", kMakerFoxconn},
            {"_LG", kMakerLg},          {"_LUXVISIONS", kMakerLuxvisions},
            {"_M01", kMakerSunny},      {"_M02", kMakerFoxconn},
            {"_M03", kMakerLuxvisions}, {"_M04", kMakerSamsung},
            {"_M05", kMakerByd},        {"_M06", kMakerOfilm},
            {"_M07", kMakerLg},         {"_M08", kMakerSharp},
            {"_M09", kMakerQtech},      {"_OFILM", kMakerOfilm},
            {"_QTECH", kMakerQtech},    {"_SAMSUNG", kMakerSamsung},
            {"_SHARP", kMakerSharp},    {"_SUNNY", kMakerSunny},
        };
        return &kTable;
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

} // namespace

// The first fragment in table order that occurs anywhere in the name decides. A name holding both
// "_SUNNY" and "_M02" yields kMakerFoxconn, because 'M' sorts before 'S'; adding a fragment can
// therefore change the result for names that already match.
int8_t SensorSpecification::GetSensorType()
{
    const std::map<std::string, int8_t> *sensorTypeTable = SensorTypeTable();
    if (sensorTypeTable == nullptr) {
        return kUnknownSensorType;
    }
    for (const auto &[fragment, code] : *sensorTypeTable) {
        if (fragment.size() <= sensorName.size() && sensorName.find(fragment) != std::string::npos) {
            CAMERA_LOG_INFO("sensorName:%{public}s, moduleType:%{public}d", sensorName.c_str(), static_cast<int>(code));
            return code;
        }
    }
    CAMERA_LOG_WARN("sensorName:%{public}s not detected, check if need support arCore", sensorName.c_str());
    return kUnknownSensorType;
}

// Types 0 and 4 have a length; for other types 0 is the failure result.
uint32_t SensorSpecification::GetOTPLength(unsigned int type)
{
    if (type == 4) {
        return type4OtpLength;
    }
    if (type == 0) {
        return otpLength;
    }
    CAMERA_LOG_ERROR("get otp length fail!");
    return 0;
}

int32_t SensorSpecification::GetOtpDebugInfo(_OtpDebugInfo &info)
{
    std::unique_ptr<uint8_t[]> otp = CopyOtpRecord(*this);
    if (otp == nullptr) {
        return -1;
    }
    int ret = memcpy_s(&info, sizeof info, otp.get(), kOtpDebugHeaderSize);
    if (ret != SEC_OK) {
        CAMERA_LOG_ERROR("memcpy_s return error(%{public}d)", ret);
    }
    const uint8_t *words = otp.get() + kOtpDebugWordsOffset;
    // The four values sit in adjacent byte pairs although the field numbers step by two: bytes 0
    // and 1 give otpWord5, bytes 2 and 3 give otpWord7.
    info.otpWord5 = ReadBigEndian16(words);
    info.otpWord7 = ReadBigEndian16(words + 2);
    info.otpWord9 = ReadBigEndian16(words + 4);
    info.otpWord11 = ReadBigEndian16(words + 6);
    return 0;
}

// The range is not checked here, so offset + size must stay within kOtpRecordSize; the callers
// pass fixed record constants.
template <typename Byte> void SensorSpecification::AppendOtpBytes(std::vector<Byte> &value, size_t offset, size_t size)
{
    std::unique_ptr<uint8_t[]> otp = CopyOtpRecord(*this);
    if (otp == nullptr) {
        return;
    }
    // A vector that cannot grow stays empty, as when there is no scratch copy.
    try {
        value.insert(value.end(), otp.get() + offset, otp.get() + offset + size);
    } catch (const std::bad_alloc &) {
        value.clear();
    }
}

// The element type selects the overload and with it the known key: "fuseid" here, "awb" for char.
// Another key leaves the vector empty, which looks the same to the caller as running out of
// memory.
void SensorSpecification::GetOtpValue(std::vector<unsigned char> &value, const std::string &key)
{
    value.clear();
    if (key == "fuseid") {
        AppendOtpBytes(value, kOtpSerialOffset, kOtpSerialSize);
    }
}

void SensorSpecification::GetOtpValue(std::vector<char> &value, const std::string &key)
{
    value.clear();
    if (key == "awb") {
        AppendOtpBytes(value, kOtpAwbOffset, kOtpAwbSize);
    }
}

int32_t SensorSpecification::GetTime(char *buffer, int size)
{
    if (buffer == nullptr) {
        return -1;
    }
    time_t now = time(nullptr);
    struct tm local {};
    if (localtime_r(&now, &local) == nullptr) {
        return -1;
    }
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 print as 2024-01. With a four-digit
    // year the text has 19 characters, so size must be at least 20 to hold it and its zero.
    int ret =
        snprintf_s(buffer, static_cast<size_t>(size), static_cast<size_t>(size) - 1, "%04d-%02d-%02d %02d:%02d:%02d",
                   local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    if (ret < 0) {
        CAMERA_LOG_ERROR("snprintf_s return error(%{public}d)", ret);
        return -1;
    }
    return 0;
}

int32_t SensorSpecification::SaveOtpRawInfo(unsigned char *info, int len)
{
    if (info == nullptr) {
        CAMERA_LOG_ERROR("%{public}s invaild args", "SaveOtpRawInfo");
        return kSpecFailure;
    }
    // A negative len becomes a huge size_t, which exceeds kOtpRawAreaSize and makes memcpy_s
    // refuse the copy.
    if (memcpy_s(otpData, kOtpRawAreaSize, info, static_cast<size_t>(len)) != SEC_OK) {
        CAMERA_LOG_ERROR("%{public}s, memcpy_s info failed", "SaveOtpRawInfo");
        return kSpecFailure;
    }
    return 0;
}

// Moves the serial from the place GetSnOffset reports in the caller's image to the fixed
// kOtpSerialOffset in otpData.
int32_t SensorSpecification::SaveOtpFuseid(unsigned char *otp, int len)
{
    if (otp == nullptr) {
        CAMERA_LOG_ERROR("%{public}s invaild args", "SaveOtpFuseid");
        return kSpecFailure;
    }
    unsigned char offset = 0;
    if (GetSnOffset(&offset) != 0) {
        CAMERA_LOG_ERROR("%{public}s, GetSnOffset failed", "SaveOtpFuseid");
        return kSpecFailure;
    }
    // The cast keeps the comparison in int, so a negative len is refused; in unsigned arithmetic
    // it would count as a huge length and pass. A serial that ends exactly at len is accepted.
    if (offset + static_cast<int>(kOtpSerialSize) > len) {
        CAMERA_LOG_ERROR("%{public}s, otpLength error", "SaveOtpFuseid");
        return kSpecFailure;
    }
    if (memcpy_s(otpData + kOtpSerialOffset, kOtpSerialSize, otp + offset, kOtpSerialSize) != SEC_OK) {
        CAMERA_LOG_ERROR("%{public}s, memcpy_s fuseid module sn failed", "SaveOtpFuseid");
        return kSpecFailure;
    }
    return 0;
}

// Exports the fuse ID through a heap copy of the image, so otp must point to kOtpRecordSize
// readable bytes, whatever the length of the fuse ID. The record is not touched until that copy
// has succeeded, so the earlier failures leave the caller's old contents in place.
int32_t SensorSpecification::GetFuseidData(const void *otp, camerafuseid_t &record)
{
    if (otp == nullptr) {
        CAMERA_LOG_ERROR("%{public}s invaild args", "GetFuseidData");
        return kSpecFailure;
    }
    unsigned int offset = 0;
    unsigned int length = 0;
    // A region outside the image is refused like a missing one: it would be read past the buffer.
    if (GetFuseIdInfo(&offset, &length) != 0 || !InsideOtpImage(offset, length)) {
        CAMERA_LOG_ERROR("%{public}s, GetFuseIdInfo failed", "GetFuseidData");
        return kSpecFailure;
    }
    // Memory from malloc has to go back through free, hence the explicit deleter; it also covers
    // the early returns below.
    std::unique_ptr<uint8_t, decltype(&std::free)> image(static_cast<uint8_t *>(std::malloc(kOtpRecordSize)),
                                                         &std::free);
    if (image == nullptr) {
        CAMERA_LOG_ERROR("%{public}s failed to malloc", "GetFuseidData");
        return kSpecFailure;
    }
    int ret = memset_s(image.get(), kOtpRecordSize, 0, kOtpRecordSize);
    if (ret != SEC_OK) {
        CAMERA_LOG_ERROR("%{public}s(%{public}d):: return error(%{public}d)", "GetFuseidData", __LINE__, ret);
    }
    if (memcpy_s(image.get(), kOtpRecordSize, otp, kOtpRecordSize) != SEC_OK) {
        CAMERA_LOG_ERROR("%{public}s, memcpy otp info fail", "GetFuseidData");
        return kSpecFailure;
    }
    ret = memset_s(&record, sizeof record, 0, sizeof record);
    if (ret != SEC_OK) {
        CAMERA_LOG_ERROR("%{public}s(%{public}d):: return error(%{public}d)", "GetFuseidData", __LINE__, ret);
    }
    // InsideOtpImage has bounded the read; the size of fuseId given here bounds the write, so a
    // longer region fails instead of running over the fields after it.
    if (memcpy_s(record.fuseId, sizeof record.fuseId, image.get() + offset, length) != SEC_OK) {
        CAMERA_LOG_ERROR("%{public}s memcpy otp fuse id info fail", "GetFuseidData");
        return kSpecFailure;
    }
    record.fuseIdLen = static_cast<uint8_t>(length);
    return 0;
}

} // namespace HalCamera
