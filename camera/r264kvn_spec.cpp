// Keeps one OTP record in memory and answers the host's questions about it. The host gets the
// single shared object from GetSpec and hands the record to SetOTP, which copies it into otpData
// and raises otpInitialized. GetSN and GetE2promStatus refuse to answer before that, while
// GetOTPTestResult works on the bytes as they stand and remembers its verdict. A first checksum
// failure also resets the sensor index, so the index and the test result are linked. LOG_TAG must
// be defined before the logging macros are used.
#define LOG_TAG "R264KVNSpec"

#include "r264kvn_spec.h"

#include "bounded/bounded.h"
#include "camera/camera_log.h"
#include "camera/module_paths.h"
#include "camera/plugin_entry.h"

namespace HalCamera {
namespace {

constexpr const char *kGoldenOtpPath = "/chip_prod/etc/camera/golden_otp/R264KVN/OTP_GOLDEN.bin";

// Built after the header constants above, while the library loads.
std::shared_ptr<ISensorSpec> g_specInstance = std::make_shared<R264KVNSpec>();

} // namespace

R264KVNSpec::R264KVNSpec()
{
    otpLength = kOtpRecordSize;
    if (memset_s(otpData, sizeof otpData, 0, sizeof otpData) != SEC_OK) {
        CAMERA_LOG_ERROR("%{public}s memset_s failed\n", "R264KVNSpec");
    }
    CAMERA_LOG_DEBUG("%{public}s", "R264KVNSpec");
}

R264KVNSpec::~R264KVNSpec()
{
    CAMERA_LOG_DEBUG("%{public}s", "~R264KVNSpec");
}

void R264KVNSpec::SetSensorIndex(int index)
{
    CAMERA_LOG_INFO("%{public}s nIndex = %{public}d\n", "SetSensorIndex", index);
    moduleSensorIndex = index;
}

int32_t R264KVNSpec::SetOTP(const void *otp)
{
    if (otp == nullptr) {
        CAMERA_LOG_ERROR("%{public}s input otpData is nullptr pointer\n", "SetOTP");
        return -1;
    }
    // Copies the full size of otpData whatever the caller holds, so the source must be at least
    // that long.
    if (memcpy_s(otpData, sizeof otpData, otp, sizeof otpData) != SEC_OK) {
        CAMERA_LOG_ERROR("%{public}s memcpy_s failed\n", "SetOTP");
    }
    otpInitialized = true;
    return 0;
}

int32_t R264KVNSpec::GetOTP(void *otp)
{
    if (otp == nullptr) {
        CAMERA_LOG_ERROR("%{public}s input otpData is nullptr pointer\n", "GetOTP");
        return -1;
    }
    // The caller's buffer size is not passed in, so the limit given here is the record's own size
    // and the buffer must be that large.
    if (memcpy_s(otp, sizeof otpData, otpData, sizeof otpData) != SEC_OK) {
        CAMERA_LOG_ERROR("%{public}s memcpy_s failed\n", "GetOTP");
    }
    return 0;
}

int32_t R264KVNSpec::GetSN(_CameraSn *sn)
{
    if (!otpInitialized) {
        CAMERA_LOG_ERROR("%{public}s otpData is no init\n", "GetSN");
        return -1;
    }
    if (sn == nullptr) {
        return -1;
    }
    // Clearing all 41 bytes first leaves sn[30] to sn[39] zero after the 30-byte copy below.
    if (memset_s(sn, sizeof *sn, 0, sizeof *sn) != SEC_OK) {
        CAMERA_LOG_ERROR("%{public}s memset_s failed\n", "GetSN");
    }
    if (memcpy_s(sn, kOtpSerialSize, otpData + kOtpSerialOffset, kOtpSerialSize) != SEC_OK) {
        CAMERA_LOG_ERROR("%{public}s memcpy_s failed\n", "GetSN");
    }
    // The length is the fixed field size, 30, even when the serial text itself is shorter.
    sn->snLen = kOtpSerialSize;
    return 0;
}

int32_t R264KVNSpec::GetOTPTestResult()
{
    if (otpTestResult != -1) {
        // A settled verdict, 0 or 4, is returned without summing again.
        return otpTestResult;
    }
    if (otpData[kOtpModuleIdOffset] != kOtpChecksummedModuleId) {
        CAMERA_LOG_INFO("%{public}s OTP module_id=0x%{public}x,vendor_id=0x%{public}x\n", "GetOTPTestResult",
                        otpData[kOtpModuleIdOffset], otpData[kOtpVendorIdOffset]);
        otpTestResult = 0;
        return otpTestResult;
    }
    uint32_t sum = 0;
    for (size_t i = 0; i < kOtpChecksummedSize; ++i) {
        // No overflow is possible: 16379 bytes of at most 255 add up to 4176645.
        sum += otpData[i];
    }
    const uint32_t stored = (static_cast<uint32_t>(otpData[kOtpChecksumOffset]) << 8) | otpData[kOtpChecksumOffset + 1];
    // Example: a sum of 70000 leaves 4465, or 0x1171, so the stored bytes must be 0x11 and 0x71.
    // The remainder never reaches 65535.
    if (sum % kOtpChecksumModulus == stored) {
        otpTestResult = 0;
        CAMERA_LOG_INFO("%{public}s OTP checksum SUCC\n", "GetOTPTestResult");
        return otpTestResult;
    }
    otpTestResult = 4;
    // The first failure allows one re-test: the host reads the module again.
    if (otpRetestAllowed) {
        otpRetestAllowed = false;
        moduleSensorIndex = -1;
        // Returning to -1 makes the next call compute the sum afresh. A second failure finds the
        // re-test used up and keeps 4.
        otpTestResult = -1;
    }
    CAMERA_LOG_ERROR("%{public}s OTP checksum is fail\n", "GetOTPTestResult");
    return otpTestResult;
}

bool R264KVNSpec::OemOtpSupport()
{
    CAMERA_LOG_INFO("%{public}s : support camera cloud otp\n", "OemOtpSupport");
    return true;
}

int32_t R264KVNSpec::GetFuseIdInfo(unsigned int *offset, unsigned int *length)
{
    if (offset == nullptr || length == nullptr) {
        return kSpecNullArgument;
    }
    *offset = kOtpFuseIdOffset;
    *length = kOtpFuseIdSize;
    return 0;
}

int32_t R264KVNSpec::GetSnOffset(unsigned char *offset)
{
    if (offset == nullptr) {
        return kSpecNullArgument;
    }
    *offset = kOtpRawSerialOffset;
    return 0;
}

int32_t R264KVNSpec::GetE2promStatus()
{
    if (!otpInitialized) {
        CAMERA_LOG_ERROR("%{public}s otpData is not init", "GetE2promStatus");
        // The result is a status, not a yes or no: 1 covers both an absent EEPROM and a record not
        // yet set.
        return 1;
    }
    if (otpData[kOtpEepromPresentOffset] == kOtpEepromPresent) {
        CAMERA_LOG_INFO("%{public}s eeprom exists, return 0", "GetE2promStatus");
        return 0;
    }
    CAMERA_LOG_INFO("%{public}s eeprom not exists, return 1", "GetE2promStatus");
    return 1;
}

void R264KVNSpec::GetGoldenOtpPath(std::string &path)
{
    AssignOrEmpty(path, kGoldenOtpPath);
}

} // namespace HalCamera

extern "C" void GetSpec(std::shared_ptr<HalCamera::ISensorSpec> &spec)
{
    // Copies the shared pointer, not the object, so all holders see the same record and verdict.
    spec = HalCamera::g_specInstance;
}
