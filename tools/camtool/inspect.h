// Drives the plug-in through a camera host's road for one module record and
// gathers every answer; report_text and report_json render the result.
#ifndef CAMTOOL_INSPECT_H
#define CAMTOOL_INSPECT_H

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "camera/imaging_param.h"
#include "camera/sensor_spec.h"

namespace camtool {

using Bytes = std::vector<uint8_t>;

// What a freshly loaded module answers before any record is handed in.
struct FreshModule {
    bool otpFlag = false;
    uint32_t otpLength = 0;
    uint32_t otpLengthType4 = 0;
    int32_t sensorIndex = 0;
    std::string sensorName;
};

struct ChecksumReport {
    uint16_t stored = 0;          // bytes 16379-16380 of the record
    uint16_t computed = 0;        // by this tool from the record bytes
    bool checked = false;         // the module verifies the checksum only for its own module id
    std::vector<int32_t> answers; // GetOTPTestResult: one answer, or two with the re-test
    int32_t sensorIndexAfter = 0;
};

struct FuseIdReport {
    int32_t infoStatus = 0; // GetFuseIdInfo
    unsigned int offset = 0;
    unsigned int length = 0;
    int32_t status = 0; // GetFuseidData
    Bytes bytes;
};

struct DebugInfoReport {
    int32_t status = 0;
    Bytes header;
    std::vector<uint16_t> words; // from record offsets 5, 7, 9 and 11
};

struct SerialReport {
    int32_t status = 0;       // GetSN
    Bytes bytes;              // the valid bytes of the record GetSN fills
    int32_t offsetStatus = 0; // GetSnOffset
    unsigned int rawOffset = 0;
};

struct SensorTypeReport {
    std::string name; // as the module holds it after SetSensorName
    int8_t type = 0;
    const char *maker = nullptr; // null when no name fragment matched
};

// One capability query and its answer.
struct Capability {
    const char *operation;
    std::variant<bool, int64_t, std::string> answer;
};

struct Report {
    std::string file;
    std::string plugin;
    FreshModule fresh;
    int32_t setOtpStatus = 0;
    uint8_t moduleId = 0;
    uint8_t vendorId = 0;
    ChecksumReport checksum;
    int32_t e2promStatus = 0;
    SerialReport serial;
    FuseIdReport fuseId;
    DebugInfoReport debugInfo;
    Bytes awb;
    Bytes fuseidValue;
    std::string goldenOtpPath;
    uint32_t designOtpSize = 0;
    int32_t timeStatus = 0;
    std::string time;
    std::optional<SensorTypeReport> sensor;
    std::vector<Capability> capabilities; // in the interface's order
    bool hasPqSetting = false;
    Bytes flashRecord;
};

struct InspectRequest {
    std::string file;
    std::string plugin;
    std::optional<std::string> sensorName;
};

// `record` is a whole module record.
Report Inspect(HalCamera::ISensorSpec &spec, HalCamera::IImagingParam &param, const Bytes &record,
               const InspectRequest &request);

} // namespace camtool

#endif
