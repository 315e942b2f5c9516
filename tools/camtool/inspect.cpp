/*
 * Puts one module record through the plug-in's two objects and gathers the answers in a Report,
 * without rendering or judging them. The helpers each ask one group of questions and share no
 * state except the sensor object itself, which changes as it is given an index, a record and
 * perhaps a sensor name. That makes the order in Inspect matter: the fresh answers come before
 * anything is handed in, then index and record, then the checksum verdict, then the rest. A status
 * that reports failure is stored and the questions go on.
 */
#include "inspect.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <utility>

#include "module_record.h"

namespace camtool {
namespace {

using HalCamera::ISensorSpec;

constexpr int kHostSensorIndex = 0;
constexpr int kTimeTextSize = 20; // "YYYY-MM-DD hh:mm:ss" and its terminator
// GetFlashSetting hands out a bare pointer with no length, so this constant alone decides how many
// bytes are read from it.
constexpr size_t kFlashRecordSize = 32;

using Answer = decltype(Capability::answer);

// Names the variant's alternative outright instead of leaving the choice to conversion, where an
// int32_t could become either a bool or an int64_t.
template <typename T> Answer ToAnswer(T value)
{
    // Has to be tested before the integers: is_integral_v is true for bool as well, and a flag
    // would be reported as the number 0 or 1.
    if constexpr (std::is_same_v<T, bool>) {
        return Answer(std::in_place_type<bool>, value);
    } else if constexpr (std::is_integral_v<T>) {
        // Widening keeps the value of types up to 32 bits: an int8_t of -1 stays -1, and a
        // uint32_t of 4294967295 stays positive.
        return Answer(std::in_place_type<int64_t>, value);
    } else {
        // Takes whatever is left, so a query whose result can't construct a std::string fails to
        // compile here.
        return Answer(std::in_place_type<std::string>, std::move(value));
    }
}

// The macro below makes both fields from one token, so the reported name can't drift from the
// method called. Its lambdas capture nothing and so convert to plain function pointers, which lets
// the table be constexpr.
struct Query {
    const char *operation;
    Answer (*ask)(ISensorSpec &);
};

// clang-format off
#define CAMTOOL_QUERY(op) {#op, [](ISensorSpec &spec) -> Answer { return ToAnswer(spec.op()); }}
// clang-format on

// The queries that take no argument, in the interface's declaration order.
constexpr Query kCapabilityQueries[] = {
    CAMTOOL_QUERY(GetOtpFlag),
    CAMTOOL_QUERY(GetSubSensorName),
    CAMTOOL_QUERY(GetSubSensorPosition),
    CAMTOOL_QUERY(GetOrientation),
    CAMTOOL_QUERY(GetOisSupportFlag),
    CAMTOOL_QUERY(GetOisDriverIcType),
    CAMTOOL_QUERY(GetTorchBrightness),
    CAMTOOL_QUERY(IsFactoryVersion),
    CAMTOOL_QUERY(GetModuleType),
    CAMTOOL_QUERY(GetSharedGyroVendor),
    CAMTOOL_QUERY(GetSharedGyroPos),
    CAMTOOL_QUERY(GetOisDownloadFwFlag),
    CAMTOOL_QUERY(IsFPGA),
    CAMTOOL_QUERY(IsIndependentDevice),
    CAMTOOL_QUERY(IsSupportFreqAdapt),
    CAMTOOL_QUERY(GetChipId),
    CAMTOOL_QUERY(IsPublishedCamera),
    CAMTOOL_QUERY(IsNeedFpcCheck),
    CAMTOOL_QUERY(IsNeedChangeSensorName),
    CAMTOOL_QUERY(NeedCheckSn),
    CAMTOOL_QUERY(NeedSkipMatchId),
    CAMTOOL_QUERY(IsAgingMod),
    CAMTOOL_QUERY(OemOtpSupport),
    CAMTOOL_QUERY(VendorCodeIndex),
    CAMTOOL_QUERY(GetTofDriverIcType),
    CAMTOOL_QUERY(GetVcmUpdateFwFlag),
};

#undef CAMTOOL_QUERY

// Returns the name of the first row for this maker, or null when the table has none.
const char *MakerName(int8_t type)
{
    const auto *maker = std::find_if(std::begin(HalCamera::kModuleMakerNames), std::end(HalCamera::kModuleMakerNames),
                                     [&](const HalCamera::ModuleMakerName &m) { return m.maker == type; });
    return maker != std::end(HalCamera::kModuleMakerNames) ? maker->name : nullptr;
}

// Has to run before SetSensorIndex and SetOTP; after them the answers would no longer be those of
// an untouched module.
FreshModule AskFreshModule(ISensorSpec &spec)
{
    FreshModule fresh;
    fresh.otpFlag = spec.GetOtpFlag();
    fresh.otpLength = spec.GetOTPLength();
    fresh.otpLengthType4 = spec.GetOTPLength(4);
    fresh.sensorIndex = spec.GetSensorIndex();
    spec.GetSensorName(fresh.sensorName);
    return fresh;
}

// Expects the record to have been handed in with SetOTP already, and to be full size, since its
// bytes are indexed without a bounds check. The tool's own sum is kept beside the module's
// verdict, so a reader can compare the two.
ChecksumReport TestChecksum(ISensorSpec &spec, const Bytes &record)
{
    ChecksumReport checksum;
    checksum.stored = StoredChecksum(record);
    checksum.computed = ComputeChecksum(record);
    checksum.checked = record[HalCamera::kOtpModuleIdOffset] == HalCamera::kOtpChecksummedModuleId;
    checksum.answers.push_back(spec.GetOTPTestResult());
    // -1 is a first failure: the module allows one re-test of the record handed in again.
    if (checksum.answers.back() == -1) {
        // The status of this second call is dropped; the report's setOtpStatus stays that of the
        // first.
        spec.SetOTP(record.data());
        checksum.answers.push_back(spec.GetOTPTestResult());
    }
    // Read after the tests, so the report shows whether the index handed in earlier still stands.
    checksum.sensorIndexAfter = spec.GetSensorIndex();
    return checksum;
}

// The bytes stay empty unless GetSN returns 0, so an empty serial has to be read together with its
// status.
SerialReport AskSerial(ISensorSpec &spec)
{
    SerialReport serial;
    HalCamera::_CameraSn sn{};
    serial.status = spec.GetSN(&sn);
    if (serial.status == 0) {
        // The length comes from the plug-in; the min keeps the copy inside the array if it claims
        // more than the array holds.
        serial.bytes.assign(sn.sn, sn.sn + std::min<size_t>(sn.snLen, sizeof sn.sn));
    }
    unsigned char offset = 0;
    serial.offsetStatus = spec.GetSnOffset(&offset);
    serial.rawOffset = offset;
    return serial;
}

// Changes the module's state by setting the name. The name is then read back, so the report shows
// what the module holds rather than what was asked for.
SensorTypeReport AskSensorType(ISensorSpec &spec, const std::string &name)
{
    SensorTypeReport sensor;
    spec.SetSensorName(name);
    spec.GetSensorName(sensor.name);
    sensor.type = spec.GetSensorType();
    sensor.maker = MakerName(sensor.type);
    return sensor;
}

FuseIdReport AskFuseId(ISensorSpec &spec, const Bytes &record)
{
    FuseIdReport fuseId;
    fuseId.infoStatus = spec.GetFuseIdInfo(&fuseId.offset, &fuseId.length);
    camerafuseid_t data{};
    fuseId.status = spec.GetFuseidData(record.data(), data);
    // Copied whatever the status is. The struct starts zeroed, so a call that fails without
    // filling it leaves a length of 0 and gives no bytes.
    fuseId.bytes.assign(data.fuseId, data.fuseId + std::min<size_t>(data.fuseIdLen, sizeof data.fuseId));
    return fuseId;
}

DebugInfoReport AskDebugInfo(ISensorSpec &spec)
{
    DebugInfoReport debug;
    HalCamera::_OtpDebugInfo info{};
    debug.status = spec.GetOtpDebugInfo(info);
    debug.header.assign(std::begin(info.otpHeader), std::end(info.otpHeader));
    debug.words = {info.otpWord5, info.otpWord7, info.otpWord9, info.otpWord11};
    return debug;
}

std::vector<Capability> AskCapabilities(ISensorSpec &spec)
{
    std::vector<Capability> answers;
    for (const Query &query : kCapabilityQueries) {
        answers.push_back({query.operation, query.ask(spec)});
    }
    return answers;
}

} // namespace

// Needs a sensor object that hasn't been given a record yet, or the fresh section would describe
// the earlier one.
Report Inspect(ISensorSpec &spec, HalCamera::IImagingParam &param, const Bytes &record, const InspectRequest &request)
{
    Report report;
    report.file = request.file;
    report.plugin = request.plugin;
    report.fresh = AskFreshModule(spec);
    // The host's road: index and record first, then the verdict, then the answers.
    spec.SetSensorIndex(kHostSensorIndex);
    report.setOtpStatus = spec.SetOTP(record.data());
    report.moduleId = record[HalCamera::kOtpModuleIdOffset];
    report.vendorId = record[HalCamera::kOtpVendorIdOffset];
    report.checksum = TestChecksum(spec, record);
    report.e2promStatus = spec.GetE2promStatus();
    report.serial = AskSerial(spec);
    // Without a requested name, SetSensorName isn't called and report.sensor stays empty, which
    // differs from a sensor with no known maker.
    if (request.sensorName.has_value()) {
        report.sensor = AskSensorType(spec, *request.sensorName);
    }
    report.fuseId = AskFuseId(spec, record);
    report.debugInfo = AskDebugInfo(spec);
    // GetOtpValue fills a vector of char for this key while the report holds uint8_t, hence the
    // detour and the copy.
    std::vector<char> awb;
    spec.GetOtpValue(awb, "awb");
    report.awb.assign(awb.begin(), awb.end());
    spec.GetOtpValue(report.fuseidValue, "fuseid");
    spec.GetGoldenOtpPath(report.goldenOtpPath);
    report.designOtpSize = spec.GetDesignOtpSize();
    char time[kTimeTextSize] = {};
    report.timeStatus = spec.GetTime(time, sizeof time);
    // strnlen stops at the buffer's end, so the text is bounded even if the plug-in fills all 20
    // bytes without a terminator.
    report.time = report.timeStatus == 0 ? std::string(time, strnlen(time, sizeof time)) : "";
    report.capabilities = AskCapabilities(spec);
    report.hasPqSetting = param.HasPQSetting();
    void *flash = nullptr;
    param.GetFlashSetting(&flash);
    if (flash != nullptr) {
        const auto *bytes = static_cast<const uint8_t *>(flash);
        // Copies the bytes, so the report doesn't depend on the plug-in's memory. A pointer left
        // null gives an empty flashRecord.
        report.flashRecord.assign(bytes, bytes + kFlashRecordSize);
    }
    return report;
}

} // namespace camtool
