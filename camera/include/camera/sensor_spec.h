// The sensor specification interface shared with the camera host. The host
// calls nothing but these virtual operations, so their declaration order is
// the contract: no operation may be moved, dropped or inserted.
#ifndef CAMERA_SENSOR_SPEC_H
#define CAMERA_SENSOR_SPEC_H

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "camera/otp_record.h"

// The host's fuse-ID record: valid bytes first, zeros after them.
struct camerafuseid_t {
    // Both members are made of bytes, so the record needs no padding: the length byte sits at
    // offset 80, right behind the buffer.
    uint8_t fuseId[80];
    uint8_t fuseIdLen;
};
// 80 ID bytes plus 1 length byte. A member added or widened stops the build here instead of
// silently shifting what the host reads.
static_assert(sizeof(camerafuseid_t) == 81);

namespace HalCamera {

// Status values of the sensor specification operations.
constexpr int32_t kSpecNullArgument = static_cast<int32_t>(0x80000008u);
// The top bit is set, so the cast gives a negative number, here -2147483638. Defaults that return
// it leave the caller's output arguments untouched.
constexpr int32_t kSpecNotSupported = static_cast<int32_t>(0x8000000Au);
constexpr int32_t kSpecFailure = static_cast<int32_t>(0x80000000u);
// Unlike the codes above this one is positive, 65535, so a caller that tests only for negative
// results would take it for a real id or position.
constexpr int32_t kSpecNotAvailable = 0xFFFF; // chip id or sub-sensor position unknown

// Serial-number record: 40 text bytes (zero after the number), then its length.
struct _CameraSn {
    // The buffer is longer than the 30-byte serial field of the OTP record, so a copied serial
    // leaves 10 zero bytes at the end.
    uint8_t sn[40];
    uint8_t snLen;
};
static_assert(sizeof(_CameraSn) == 41);

// OTP debug record; the 16-bit fields sit at odd offsets, unpadded.
struct __attribute__((packed)) _OtpDebugInfo {
    uint8_t otpHeader[5];
    // Offset 5, directly behind the header. Without the packed attribute the compiler would move
    // this word to offset 6 and the whole record would grow from 45 to 46 bytes.
    uint16_t otpWord5;
    uint16_t otpWord7;
    uint16_t otpWord9;
    uint16_t otpWord11;
    uint8_t reserved[32];
};
// 5 header bytes, four 2-byte words and 32 reserved bytes make 45, which holds only while the
// struct stays packed.
static_assert(sizeof(_OtpDebugInfo) == 45);

// Camera module makers, as the module-name map gives them.
enum _camModuleName : int32_t {
    // The named makers take their values from ModuleMaker so that the two enums cannot drift
    // apart. kMakerSamsung has no counterpart here, and codes 17 and 18 have none there.
    CAM_MODULE_OFILM = kMakerOfilm,
    CAM_MODULE_SUNNY = kMakerSunny,
    CAM_MODULE_LG = kMakerLg,
    CAM_MODULE_FOXCONN = kMakerFoxconn,
    CAM_MODULE_QTECH = kMakerQtech,
    CAM_MODULE_BYD = kMakerByd,
    CAM_MODULE_SHARP = kMakerSharp,
    CAM_MODULE_LUXVISIONS = kMakerLuxvisions,
    CAM_MODULE_CODE_17 = 17,
    CAM_MODULE_CODE_18 = 18,
};

// Text answers: an operation that has no memory for the text answers with
// an empty one, as it answers any failure; no exception reaches the host.
inline void AssignOrEmpty(std::string &out, std::string_view text) noexcept
{
    // Assigning may have to allocate, and an exception leaving this noexcept function would end
    // the process. The handler only clears the string, which needs no memory and so cannot fail in
    // turn.
    try {
        out.assign(text);
    } catch (const std::bad_alloc &) {
        out.clear();
    }
}

// The host's types; this library only passes them through.
enum sensor_otp_e : int32_t { SENSOR_OTP_NONE = 0 };
// The fixed underlying type makes every int32_t value valid for the enum, so the host can pass
// values that have no enumerator here.
enum sensor_otp_misc_e : int32_t { SENSOR_OTP_MISC_NONE = 0 };
// Declarations are enough for these types because the interface uses them only through pointers
// and references. Code that reads their members needs the full definitions.
struct qna_af_otp;
struct AfCodeOtp4Pellix;
struct misc_otp_t;
struct VcmCfgParams;

// A call through this interface picks its target by position in the virtual table, which follows
// the order below. An override in a derived class may be declared in any order, since it reuses
// the slot assigned here. Changing a parameter or return type breaks callers just as moving an
// operation does.
class ISensorSpec {
public:
    virtual int32_t SetOTP(const void *otp) = 0;
    virtual int32_t SetOTP(const void *otp, unsigned int type) = 0;
    virtual int32_t GetOTP(void *otp) = 0;
    virtual int32_t GetOTP(void *otp, unsigned int type) = 0;
    virtual int32_t GetVcmOtpInfo(qna_af_otp *otp, int index) = 0;
    virtual int32_t GetOtpInfo(sensor_otp_e type, void *otp) = 0;
    virtual int32_t SetOtpInfo(sensor_otp_e type, void *otp, unsigned int len) = 0;
    virtual int32_t GetOtpDebugInfo(_OtpDebugInfo &info) = 0;
    virtual int32_t GetPdafOtp(void *otp, int *len, unsigned short *width, unsigned short *height) = 0;
    virtual int32_t GetPdafSpcOtp(void *otp) = 0;
    virtual uint32_t GetOTPLength() = 0;
    virtual int32_t GetAfCodeOtp4Pellix(AfCodeOtp4Pellix *otp) = 0;
    virtual uint32_t GetOTPLength(unsigned int type) = 0;
    virtual int32_t GetOTPTestResult() = 0;
    virtual int32_t GetOTPTestResult(unsigned int type) = 0;
    virtual bool GetOtpFlag() = 0;
    virtual bool GetOtpFlag(unsigned int type) = 0;
    // Standard library objects cross the boundary here and in other operations, so host and
    // plug-in must agree on the library's string, vector and shared_ptr layouts.
    virtual std::string GetSubSensorName() = 0;
    virtual int32_t GetSensorIndex() = 0;
    virtual void SetSensorIndex(int index) = 0;
    virtual int32_t GetSubSensorPosition() = 0;
    virtual void SetOisIcNum() = 0;
    virtual int32_t GetOrientation() = 0;
    virtual bool GetOisSupportFlag() = 0;
    virtual void GetDefaultGyroGain(const float **gain, unsigned int &count) = 0;
    virtual int32_t GetOisDriverIcType() = 0;
    virtual void SetOtpUseCaseType(unsigned char type) = 0;
    virtual int32_t GetPdafSpcmOtp(unsigned char *otp, int len) = 0;
    virtual int32_t GetPdafDccOtp(unsigned char *otp, int len) = 0;
    virtual int32_t GetPdafSlopeOtp(unsigned char *otp, int len) = 0;
    virtual int32_t GetDepthOTP(unsigned char *otp, int len) = 0;
    virtual int32_t GetTorchBrightness() = 0;
    virtual int32_t GetSN(_CameraSn *sn) = 0;
    virtual int32_t GetSN(_CameraSn *sn, unsigned int type) = 0;
    virtual int32_t GetVaSN(_CameraSn *sn) = 0;
    virtual bool IsFactoryVersion() = 0;
    virtual void SetFactoryVersion(bool factory) = 0;
    virtual int32_t GetModuleType() = 0;
    virtual void SetVersion(int version) = 0;
    virtual int32_t GetSharedGyroVendor() = 0;
    virtual int32_t SetSharedGyroMode(unsigned char mode) = 0;
    virtual int32_t GetSharedGyroPos() = 0;
    virtual bool GetOisDownloadFwFlag() = 0;
    virtual void SetFPGA(bool fpga) = 0;
    virtual bool IsFPGA() = 0;
    virtual bool CheckSensorValid(const char *name) = 0;
    virtual bool IsIndependentDevice() = 0;
    virtual bool IsSupportFreqAdapt() = 0;
    virtual void SetSensorName(std::string name) = 0;
    virtual void GetSensorName(std::string &name) = 0;
    virtual int8_t GetSensorType() = 0;
    virtual int32_t GetChipId() = 0;
    virtual bool IsPublishedCamera() = 0;
    virtual bool IsNeedMipiSwitch(int first, int second) = 0;
    virtual bool IsNeedFpcCheck() = 0;
    virtual bool IsNeedChangeSensorName() = 0;
    // The two overloads differ only in the element type of the vector, so the type of the caller's
    // vector selects the operation. They still occupy two separate slots.
    virtual void GetOtpValue(std::vector<char> &value, const std::string &key) = 0;
    virtual void GetOtpValue(std::vector<unsigned char> &value, const std::string &key) = 0;
    virtual void UpdateSensorName4PQ(std::string &name) = 0;
    virtual bool UpdateSensorNameByModulecode(std::string &name) = 0;
    virtual bool NeedCheckSn() = 0;
    virtual bool CheckSn(_CameraSn &sn) = 0;
    virtual int32_t GetTofNorraErrStatus(const unsigned char *data, unsigned int len) = 0;
    virtual float GetSensorTemperature(const unsigned char *data, unsigned int len) = 0;
    virtual int32_t GetCurrent(const unsigned char *data, unsigned int len) = 0;
    virtual bool NeedSkipMatchId() = 0;
    virtual bool IsAgingMod() = 0;
    virtual bool OemOtpSupport() = 0;
    virtual int32_t GetFuseIdInfo(unsigned int *offset, unsigned int *length) = 0;
    virtual int32_t VendorCodeIndex() = 0;
    virtual int32_t GetSnOffset(unsigned char *offset) = 0;
    virtual int32_t GetE2promStatus() = 0;
    virtual void GetGoldenOtpPath(std::string &path) = 0;
    virtual uint32_t GetDesignOtpSize() = 0;
    virtual int32_t GetOtpMiscInfo(sensor_otp_misc_e type, misc_otp_t *info) = 0;
    virtual int32_t GetTofDriverIcType() = 0;
    virtual bool GetVcmUpdateFwFlag() = 0;
    virtual int32_t GetVcmFwParams(VcmCfgParams &params) = 0;
    virtual void GetVcmFwPath(std::string &path) = 0;
    virtual int32_t SaveOtpRawInfo(unsigned char *info, int len) = 0;
    virtual int32_t SaveOtpFuseid(unsigned char *otp, int len) = 0;
    virtual int32_t GetFuseidData(const void *otp, camerafuseid_t &record) = 0;
    // The virtual destructor takes up table space as well, so its place between GetFuseidData and
    // GetTime is part of the order. Moving it to the usual spot at the top would shift the
    // operations behind it.
    virtual ~ISensorSpec() = default;
    virtual int32_t GetTime(char *buffer, int size) = 0;
};

// Defaults for every operation and the state all modules share. Seven
// operations stay pure: the shared SensorSpecification implements them.
class SensorSpecificationBase : public ISensorSpec {
public:
    // Fills the code-to-maker map once per object, before the constructor of a derived class runs,
    // so derived code can rely on it from its first statement.
    SensorSpecificationBase()
    {
        moduleNameMap.max_load_factor(1.0f);
        for (const auto &entry : kModuleNames) {
            // emplace keeps the first entry when a key repeats. The 11 codes in the table are
            // distinct, so each one gets in; a later duplicate would be dropped without notice.
            moduleNameMap.emplace(entry.code, entry.name);
        }
    }
    ~SensorSpecificationBase() override = default;

    // Defaults that return 0 report success without reading or writing their arguments. After a
    // default GetOTP the caller's buffer therefore holds whatever it held before.
    int32_t SetOTP(const void *) override { return 0; }
    int32_t SetOTP(const void *, unsigned int) override { return 0; }
    int32_t GetOTP(void *) override { return 0; }
    int32_t GetOTP(void *, unsigned int) override { return 0; }
    // This default answers -1, so a module must override it before a caller sees success.
    int32_t GetVcmOtpInfo(qna_af_otp *, int) override { return -1; }
    int32_t GetOtpInfo(sensor_otp_e, void *) override { return -1; }
    int32_t SetOtpInfo(sensor_otp_e, void *, unsigned int) override { return -1; }
    int32_t GetPdafOtp(void *, int *, unsigned short *, unsigned short *) override { return 0; }
    int32_t GetPdafSpcOtp(void *) override { return 0; }
    int32_t GetAfCodeOtp4Pellix(AfCodeOtp4Pellix *) override { return -1; }
    int32_t GetOTPTestResult() override { return 0; }
    int32_t GetOTPTestResult(unsigned int) override { return 0; }
    bool GetOtpFlag() override { return true; }
    bool GetOtpFlag(unsigned int) override { return true; }
    std::string GetSubSensorName() override { return {}; }
    // Returns the index kept in this class. A subclass that stores its own index has to override
    // the getter and the setter together, or the two will work on different fields.
    int32_t GetSensorIndex() override { return sensorIndex; }
    void SetSensorIndex(int index) override { sensorIndex = index; }
    int32_t GetSubSensorPosition() override { return kSpecNotAvailable; }
    void SetOisIcNum() override {}
    int32_t GetOrientation() override { return 0; }
    bool GetOisSupportFlag() override { return false; }
    // Neither the pointer nor the count is written, so a caller must initialise both before the
    // call to recognise that no gain was given.
    void GetDefaultGyroGain(const float **, unsigned int &) override {}
    int32_t GetOisDriverIcType() override { return 0; }
    void SetOtpUseCaseType(unsigned char type) override
    {
        // The flag latches: type 2 sets it and other values leave it alone. Calling with 2 and
        // then 1 still leaves it true.
        if (type == 2) {
            otpUseCaseFlag = true;
        }
    }
    int32_t GetPdafSpcmOtp(unsigned char *, int) override { return -1; }
    int32_t GetPdafDccOtp(unsigned char *, int) override { return -1; }
    int32_t GetPdafSlopeOtp(unsigned char *, int) override { return -1; }
    int32_t GetDepthOTP(unsigned char *, int) override { return -1; }
    int32_t GetTorchBrightness() override { return torchBrightness; }
    int32_t GetSN(_CameraSn *) override { return -1; }
    int32_t GetSN(_CameraSn *, unsigned int) override { return -1; }
    int32_t GetVaSN(_CameraSn *) override { return -1; }
    bool IsFactoryVersion() override { return factoryVersion; }
    void SetFactoryVersion(bool factory) override { factoryVersion = factory; }
    int32_t GetModuleType() override { return 0; }
    void SetVersion(int value) override { version = value; }
    int32_t GetSharedGyroVendor() override { return 15; }
    int32_t SetSharedGyroMode(unsigned char) override { return 0; }
    int32_t GetSharedGyroPos() override { return 1; }
    bool GetOisDownloadFwFlag() override { return false; }
    void SetFPGA(bool value) override { fpga = value; }
    bool IsFPGA() override { return fpga; }
    bool CheckSensorValid(const char *) override { return true; }
    bool IsIndependentDevice() override { return false; }
    bool IsSupportFreqAdapt() override { return false; }
    // The name arrives by value and is moved into the member, so the text is not copied a second
    // time.
    void SetSensorName(std::string name) override { sensorName = std::move(name); }
    // Gives "default" until SetSensorName has been called. If memory runs out the caller gets an
    // empty name, not an exception.
    void GetSensorName(std::string &name) override { AssignOrEmpty(name, sensorName); }
    int32_t GetChipId() override { return kSpecNotAvailable; }
    bool IsPublishedCamera() override { return true; }
    bool IsNeedMipiSwitch(int, int) override { return false; }
    bool IsNeedFpcCheck() override { return false; }
    bool IsNeedChangeSensorName() override { return false; }
    void UpdateSensorName4PQ(std::string &) override {}
    bool UpdateSensorNameByModulecode(std::string &) override { return false; }
    bool NeedCheckSn() override { return false; }
    // Accepts whatever serial it is given, in line with NeedCheckSn, which says no check is
    // wanted. A module that turns the check on must override both.
    bool CheckSn(_CameraSn &) override { return true; }
    int32_t GetTofNorraErrStatus(const unsigned char *, unsigned int) override { return 0; }
    float GetSensorTemperature(const unsigned char *, unsigned int) override { return 0.0f; }
    int32_t GetCurrent(const unsigned char *, unsigned int) override { return 0; }
    bool NeedSkipMatchId() override { return false; }
    bool IsAgingMod() override { return false; }
    bool OemOtpSupport() override { return false; }
    int32_t GetFuseIdInfo(unsigned int *, unsigned int *) override { return kSpecNotSupported; }
    int32_t VendorCodeIndex() override { return 0; }
    int32_t GetSnOffset(unsigned char *) override { return kSpecNotSupported; }
    // 0 is the value that R264KVNSpec returns for an EEPROM that is present, so a module without
    // an override reports the same.
    int32_t GetE2promStatus() override { return 0; }
    // Leaves the string as it was, so text from an earlier use remains in it unless the caller
    // clears it first.
    void GetGoldenOtpPath(std::string &) override {}
    uint32_t GetDesignOtpSize() override { return 0; }
    int32_t GetOtpMiscInfo(sensor_otp_misc_e, misc_otp_t *) override { return -1; }
    int32_t GetTofDriverIcType() override { return 0; }
    bool GetVcmUpdateFwFlag() override { return false; }
    int32_t GetVcmFwParams(VcmCfgParams &) override { return -1; }
    void GetVcmFwPath(std::string &) override {}
    // The 0 here means only that the call was accepted: the bytes are not kept. The same goes for
    // SaveOtpFuseid below.
    int32_t SaveOtpRawInfo(unsigned char *, int) override { return 0; }
    int32_t SaveOtpFuseid(unsigned char *, int) override { return 0; }
    int32_t GetFuseidData(const void *, camerafuseid_t &) override { return 0; }

protected:
    // The code is a byte, matching the key type of moduleNameMap.
    struct ModuleNameEntry {
        uint8_t code;
        _camModuleName name;
    };
    // These codes are a numbering of their own and not ModuleMaker values: code 1 gives
    // CAM_MODULE_SUNNY, whose value is 3. Codes 13 and 14 share one result, while 0 and 10 to 12
    // have no entry.
    static constexpr ModuleNameEntry kModuleNames[] = {
        {1, CAM_MODULE_SUNNY}, {2, CAM_MODULE_FOXCONN},  {3, CAM_MODULE_LUXVISIONS}, {4, CAM_MODULE_CODE_17},
        {5, CAM_MODULE_BYD},   {6, CAM_MODULE_OFILM},    {7, CAM_MODULE_LG},         {8, CAM_MODULE_SHARP},
        {9, CAM_MODULE_QTECH}, {13, CAM_MODULE_CODE_18}, {14, CAM_MODULE_CODE_18},
    };

    // Look codes up with find: operator[] would insert an unknown code with value 0, which is no
    // enumerator.
    std::unordered_map<uint8_t, _camModuleName> moduleNameMap;
    // Zero until a derived constructor sets it; R264KVNSpec stores the full record size, 57432.
    uint32_t otpLength = 0;
    uint32_t type4OtpLength = 0;
    int32_t torchBrightness = 0;
    // Starts true, so the object counts as a factory version until SetFactoryVersion(false) is
    // called.
    bool factoryVersion = true;
    int32_t version = 0;
    bool fpga = false;
    std::string sensorName = "default";
    bool otpUseCaseFlag = false;
    // -1 stands until SetSensorIndex stores an index.
    int32_t sensorIndex = -1;
};

} // namespace HalCamera

#endif
