/*
 * Turns a Report into one JSON object and prints such objects one to a line. ToJson assembles the
 * whole from small helpers, one for each larger nested part. Keys come out in the order written
 * here, because Json is an ordered_json. Byte fields become hex strings without separators, and
 * statuses stay plain numbers beside the values they belong to, so a script can test them itself.
 */
#include "report.h"

namespace camtool {
namespace {

Json OrNull(const std::optional<std::string> &text)
{
    // An absent text becomes null, so the key stays in the object.
    return text.has_value() ? Json(*text) : Json(nullptr);
}

Json FreshJson(const FreshModule &fresh)
{
    return {{"otp_flag", fresh.otpFlag},
            {"otp_length", fresh.otpLength},
            {"otp_length_type4", fresh.otpLengthType4},
            {"sensor_index", fresh.sensorIndex},
            {"sensor_name", fresh.sensorName}};
}

Json ChecksumJson(const ChecksumReport &checksum)
{
    return {{"verdict", Verdict(checksum)},
            {"checked", checksum.checked},
            {"stored", checksum.stored},
            {"computed", checksum.computed},
            {"answers", checksum.answers},
            {"retest", checksum.answers.size() > 1},
            {"sensor_index_after", checksum.sensorIndexAfter}};
}

Json SerialJson(const SerialReport &serial)
{
    // `text` is null when PrintableText finds no text in the bytes; `hex` carries them in either
    // case.
    return {{"status", serial.status},
            {"length", serial.bytes.size()},
            {"text", OrNull(PrintableText(serial.bytes))},
            {"hex", Hex(serial.bytes, "")},
            {"raw_offset_status", serial.offsetStatus},
            {"raw_offset", serial.rawOffset}};
}

Json FuseIdJson(const FuseIdReport &fuseId)
{
    return {{"info_status", fuseId.infoStatus},
            {"offset", fuseId.offset},
            {"length", fuseId.length},
            {"status", fuseId.status},
            {"hex", Hex(fuseId.bytes, "")}};
}

Json DebugInfoJson(const DebugInfoReport &debug)
{
    return {{"status", debug.status}, {"header", Hex(debug.header, "")}, {"words", debug.words}};
}

Json CapabilitiesJson(const std::vector<Capability> &capabilities)
{
    // Made an object explicitly: a default Json is null, and an empty list would leave it so.
    Json json = Json::object();
    for (const Capability &capability : capabilities) {
        // The JSON type follows the alternative the answer holds: true or false, a number or a
        // string. Two operations with the same snake-case name would share a key, and the later
        // answer would replace the earlier.
        std::visit([&](const auto &answer) { json[SnakeCase(capability.operation)] = answer; }, capability.answer);
    }
    return json;
}

Json SensorJson(const SensorTypeReport &sensor)
{
    // The null test comes first because a string cannot be built from a null pointer.
    return {{"name", sensor.name},
            {"type", sensor.type},
            {"maker", sensor.maker != nullptr ? Json(sensor.maker) : Json(nullptr)}};
}

} // namespace

Json ToJson(const Report &r)
{
    Json json = {
        {"schema_version", kSchemaVersion},
        {"file", r.file},
        {"plugin", r.plugin},
        {"fresh_module", FreshJson(r.fresh)},
        {"set_otp", r.setOtpStatus},
        {"module_id", r.moduleId},
        {"vendor_id", r.vendorId},
        {"checksum", ChecksumJson(r.checksum)},
        {"eeprom_status", r.e2promStatus},
        {"eeprom_present", r.e2promStatus == 0},
        {"serial_number", SerialJson(r.serial)},
        {"fuse_id", FuseIdJson(r.fuseId)},
        {"otp_debug_info", DebugInfoJson(r.debugInfo)},
        {"otp_values", {{"awb", Hex(r.awb, "")}, {"fuseid", Hex(r.fuseidValue, "")}}},
        {"golden_otp_path", r.goldenOtpPath},
        {"design_otp_size", r.designOtpSize},
    };
    json["sensor"] = r.sensor.has_value() ? SensorJson(*r.sensor) : Json(nullptr);
    json["capabilities"] = CapabilitiesJson(r.capabilities);
    json["imaging_param"] = {{"has_pq_setting", r.hasPqSetting}, {"flash_record", Hex(r.flashRecord, "")}};
    // The module's clock at the time of the report, not a property of the record.
    json["module_clock"] = {{"status", r.timeStatus}, {"time", r.timeStatus == 0 ? Json(r.time) : Json(nullptr)}};
    return json;
}

Json ErrorJson(const std::string &file, const std::string &error)
{
    return {{"schema_version", kSchemaVersion}, {"file", file}, {"error", error}};
}

void PrintJsonLine(const Json &json)
{
    // An indent of -1 keeps the object on one line. Invalid UTF-8 in a string is replaced, where
    // the default error handler would throw.
    std::printf("%s\n", json.dump(-1, ' ', false, Json::error_handler_t::replace).c_str());
}

} // namespace camtool
