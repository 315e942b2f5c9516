// `camtool inspect` on sample and altered records: what it reports is what
// the plug-in answered, and the values it works out itself are right.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "tool_fixture.h"
#include "tool_paths.h"

namespace tooltest {
namespace {

using Inspect = ToolTest;

// "0" in the shape stands for any digit; every other character for itself.
bool HasShape(const std::string &text, const std::string &shape)
{
    // The sizes are compared first because std::equal takes no end for the shape and would read
    // past a shorter one. The cast is needed because isdigit is undefined for negative char
    // values.
    return text.size() == shape.size() && std::equal(text.begin(), text.end(), shape.begin(), [](char t, char s) {
               return s == '0' ? std::isdigit(static_cast<unsigned char>(t)) != 0 : t == s;
           });
}

bool HoldsTime(const std::string &line)
{
    const std::string shape = "0000-00-00 00:00:00";
    // Every start position is tried, so the time may stand anywhere in the line. Adding on the
    // left keeps a line shorter than the shape from wrapping an unsigned subtraction; such a line
    // is not searched at all.
    for (size_t at = 0; at + shape.size() <= line.size(); ++at) {
        if (HasShape(line.substr(at, shape.size()), shape)) {
            return true;
        }
    }
    return false;
}

// The log stand-in's readable form: level letter, domain, tag, then the message with its task id.
bool IsLogLine(const std::string &line)
{
    char level = 0;
    unsigned domain = 0;
    char tag[32] = {};
    unsigned task = 0;
    int end = 0;
    // sscanf must fill level, domain, tag and task; %n does not count towards the 4. %c skips no
    // blanks, so the level letter has to be the very first character, and %31[^:] leaves room for
    // the terminator in the 32-byte tag. The second half of a message broken by a raw newline does
    // not fit this form, which the escaping test relies on.
    return std::sscanf(line.c_str(), "%c %x %31[^:]: T:%u %n", &level, &domain, tag, &task, &end) == 4 && end > 0 &&
           std::string("DIWE").find(level) != std::string::npos &&
           (std::string(tag) == "R264KVNSpec" || std::string(tag) == "SensorSpec");
}

// A bare file name is a file in the current folder, not a name for the library search path.
TEST_F(Inspect, PluginNamedWithoutAFolderIsLoadedFromTheCurrentFolder)
{
    Sample("sample.bin");
    std::filesystem::copy_file(kPlugin, Path("plugin.so"));
    // The plug-in finds the platform libraries beside itself, as installed.
    for (const char *library : {"libhilog.so", "libffrt.so"}) {
        std::filesystem::copy_file(std::filesystem::path(kPlugin).parent_path() / library, Path(library));
    }
    // The current folder belongs to the whole process. It is switched only around the run, where
    // both bare names need it, and put back before the result is checked.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(Path(""));
    ToolRun run = Camtool({"--plugin", "plugin.so", "inspect", "sample.bin"});
    std::filesystem::current_path(previous);
    EXPECT_EQ(run.status, 0) << run.err;
}

TEST_F(Inspect, SampleReportCarriesThePluginsAnswers)
{
    Bytes record = Sample("sample.bin");
    ASSERT_EQ(record.size(), kRecordSize);
    nlohmann::json r = ReportOf(Camtool({"inspect", "--json", "--sensor-name", "imx_SUNNY", Path("sample.bin")}));

    // The sensor index is -1 here and 0 in sensor_index_after below, so the two values together
    // show that the passing check changed it.
    EXPECT_EQ(r["fresh_module"],
              nlohmann::json::parse(R"({"otp_flag": false, "otp_length": 57432, "otp_length_type4": 0,
                                        "sensor_index": -1, "sensor_name": "default"})"));
    EXPECT_EQ(r["module_id"], 0x4E);
    EXPECT_EQ(r["vendor_id"], record[4]);
    const nlohmann::json &checksum = r["checksum"];
    EXPECT_EQ(checksum["verdict"], "pass");
    // A passing record is handed in once, so there is a single answer; a failing one gives two, as
    // the AlteredRecord cases show.
    EXPECT_EQ(checksum["answers"], nlohmann::json::array({0}));
    EXPECT_EQ(checksum["computed"], Checksum(record));
    EXPECT_EQ(checksum["stored"], record[16379] << 8 | record[16380]);
    EXPECT_EQ(checksum["sensor_index_after"], 0);
    EXPECT_EQ(r["eeprom_status"], 0);

    EXPECT_EQ(r["serial_number"]["text"], "R264KVN-SAMPLE-0001");
    // The hex covers the whole 30-byte field, while the text above is only 19 characters long.
    EXPECT_EQ(r["serial_number"]["hex"], Hex(record, 57346, 30));
    EXPECT_EQ(r["serial_number"]["raw_offset"], 7);
    EXPECT_EQ(r["fuse_id"]["offset"], 16381);
    EXPECT_EQ(r["fuse_id"]["length"], 30);
    EXPECT_EQ(r["fuse_id"]["status"], 0);
    EXPECT_EQ(r["fuse_id"]["hex"], Hex(record, 16381, 30));
    EXPECT_EQ(r["otp_debug_info"]["header"], Hex(record, 0, 5));
    EXPECT_EQ(r["otp_debug_info"]["words"][1], record[7] << 8 | record[8]);
    // These six bytes are also the start of the raw serial number at offset 7, which is why the
    // text report shows them as "R264KV".
    EXPECT_EQ(r["otp_values"]["awb"], Hex(record, 7, 6));
    EXPECT_EQ(r["otp_values"]["fuseid"], Hex(record, 57346, 30));
    EXPECT_EQ(r["golden_otp_path"], "/chip_prod/etc/camera/golden_otp/R264KVN/OTP_GOLDEN.bin");
    // 16381 is the 16379 summed bytes plus the two checksum bytes, so it is also the offset at
    // which the fuse ID begins.
    EXPECT_EQ(r["design_otp_size"], 16381);
    EXPECT_EQ(r["module_clock"]["status"], 0);
    // The time differs from run to run, so only its shape can be checked.
    EXPECT_TRUE(HasShape(r["module_clock"]["time"].get<std::string>(), "0000-00-00 00:00:00")) << r["module_clock"];

    EXPECT_EQ(r["sensor"], nlohmann::json::parse(R"({"name": "imx_SUNNY", "type": 3, "maker": "SUNNY"})"));
    EXPECT_EQ(r["capabilities"]["get_otp_flag"], true);
    EXPECT_EQ(r["capabilities"]["is_independent_device"], true);
    EXPECT_EQ(r["capabilities"]["vendor_code_index"], 5);
    EXPECT_EQ(r["capabilities"]["get_chip_id"], 0xFFFF);
    EXPECT_EQ(r["capabilities"]["is_fpga"], false);
    EXPECT_EQ(r["imaging_param"]["flash_record"], "60007D0160000000C800000074010000"
                                                  "05000000E800000080000000B8000000");
}

TEST_F(Inspect, TextReportShowsVerdictIdentityAndFuseId)
{
    Bytes record = Sample("sample.bin");
    ToolRun run = Camtool({"inspect", Path("sample.bin")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    char checksum[128];
    std::snprintf(checksum, sizeof checksum, "pass: stored 0x%04X (offsets 16379-16380, big-endian), computed 0x%04X",
                  Checksum(record), Checksum(record));
    for (const std::string &expected :
         {std::string(checksum), std::string("GetOTPTestResult         0: passed\n"),
          std::string("0: EEPROM present (byte 57376 is 1)"), std::string("\"R264KVN-SAMPLE-0001\" (30 bytes, GetSN)"),
          std::string("offset 16381, length 30"), std::string("16381 (0x3FFD)"),
          // Byte fields in the layout of hexdump -C, at their record offsets.
          std::string("\n    00003ffd  a0 a3 a6 a9 ac af b2 b5  b8 bb be c1 c4 c7 ca cd  |................|\n"
                      "    0000400d  d0 d3 d6 d9 dc df e2 e5  e8 eb ee f1 f4 f7        |..............|\n"),
          std::string("\n    0000e002  52 32 36 34 4b 56 4e 2d  53 41 4d 50 4c 45 2d 30  |R264KVN-SAMPLE-0|\n"),
          std::string("\n    00000007  52 32 36 34 4b 56                                 |R264KV|\n"),
          // 65535 from these two queries means the module does not know.
          std::string("\n  GetSubSensorPosition     65535: not available\n"),
          std::string("\n  GetChipId                65535: not available\n")}) {
        EXPECT_NE(run.out.find(expected), std::string::npos) << expected << "\n" << run.out;
    }
    EXPECT_EQ(run.out.find("Sensor\n"), std::string::npos) << "no sensor section without --sensor-name";
}

// Two reports of one record differ only in the one line of the module's clock, at the end.
TEST_F(Inspect, ReportsOfOneRecordDifferOnlyInTheClockLine)
{
    Sample("sample.bin");
    std::vector<std::string> first = Lines(Camtool({"inspect", Path("sample.bin")}).out);
    // Stops the test here on a short or empty report, since the next lines index from its end.
    ASSERT_GE(first.size(), 3u);
    EXPECT_EQ(first[first.size() - 2], "Module clock (changes from run to run; not part of the record)");
    EXPECT_EQ(first.back().rfind("  time (clock)", 0), 0u) << first.back();
    EXPECT_TRUE(HoldsTime(first.back())) << first.back();
    // The last line is left out of the search, so a time anywhere else in the report fails the
    // test.
    EXPECT_TRUE(std::none_of(first.begin(), first.end() - 1, HoldsTime));
    std::vector<std::string> second = Lines(Camtool({"inspect", Path("sample.bin")}).out);
    ASSERT_EQ(second.size(), first.size());
    // The clock may have moved on between the two runs, so its line is dropped from both before
    // they are compared.
    first.pop_back();
    second.pop_back();
    EXPECT_EQ(first, second);
}

// Text from the plug-in reaches the terminal escaped, never as raw control characters.
TEST_F(Inspect, ControlCharactersInASensorNameAreEscaped)
{
    Sample("sample.bin");
    ToolRun run = Camtool({"inspect", "--sensor-name", "imx\x1b[2J_SUNNY\n\\", Path("sample.bin")});
    ASSERT_EQ(run.status, 0) << run.err;
    // The escape byte becomes \x1B, the newline \n, and the backslash is doubled so that a real
    // one cannot be mistaken for the start of an escape.
    EXPECT_NE(run.out.find("  sensor name              \"imx\\x1B[2J_SUNNY\\n\\\\\"\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
}

// One change to the sample record and what the report must then say. The alter functions leave the
// stored checksum as it was unless they change it themselves, so a change in bytes 0-16378 makes
// it disagree with the computed one.
struct RecordCase {
    const char *name;
    void (*alter)(Bytes &record);
    // The plug-in's answers in the order they were given: one when the first passes, two when the
    // record was handed in again.
    std::vector<int> answers;
    const char *verdict;
    // False when the module id is not one whose checksum gets compared; the verdict is then "pass"
    // whatever the stored bytes are.
    bool checked;
    int sensorIndexAfter;
};

void PrintTo(const RecordCase &c, std::ostream *os)
{
    *os << c.name;
}

class AlteredRecord : public ToolTest, public ::testing::WithParamInterface<RecordCase> {};

// The tool hands a failing record in once more, as a host does, and reports both answers.
TEST_P(AlteredRecord, ChecksumVerdictAndRetest)
{
    const RecordCase &c = GetParam();
    Bytes record = Sample("sample.bin");
    c.alter(record);
    Write("altered.bin", record);
    nlohmann::json checksum = ReportOf(Camtool({"inspect", "--json", Path("altered.bin")}))["checksum"];
    EXPECT_EQ(checksum["answers"], nlohmann::json(c.answers));
    EXPECT_EQ(checksum["retest"], c.answers.size() == 2);
    EXPECT_EQ(checksum["verdict"], c.verdict);
    EXPECT_EQ(checksum["checked"], c.checked);
    // Worked out from the altered bytes, so the report must show the real sum even when the stored
    // one differs or was not compared.
    EXPECT_EQ(checksum["computed"], Checksum(record));
    EXPECT_EQ(checksum["stored"], record[16379] << 8 | record[16380]);
    EXPECT_EQ(checksum["sensor_index_after"], c.sensorIndexAfter);
}

// FlippedByte and LastChecksummedByte move the sum by a small amount that is never a multiple of
// 65535, so the stored value no longer fits; 16378 is the last index that counts. OtherModuleId
// also changes a summed byte, from 0x4E to 0x12, which lowers the sum by 60, yet it passes because
// that id is not checked.
INSTANTIATE_TEST_SUITE_P(
    Records, AlteredRecord,
    ::testing::Values(RecordCase{"FlippedByte", [](Bytes &r) { r[100] ^= 0x01; }, {-1, 4}, "fail", true, -1},
                      RecordCase{"LastChecksummedByte", [](Bytes &r) { r[16378] += 1; }, {-1, 4}, "fail", true, -1},
                      // 0xFFFF never matches: the sum is taken modulo 65535.
                      RecordCase{"StoredFFFF", [](Bytes &r) { r[16379] = r[16380] = 0xFF; }, {-1, 4}, "fail", true, -1},
                      // Bytes past the checksummed area do not count.
                      RecordCase{"FuseIdChanged", [](Bytes &r) { r[16381] ^= 0xFF; }, {0}, "pass", true, 0},
                      RecordCase{"OtherModuleId", [](Bytes &r) { r[3] = 0x12; }, {0}, "pass", false, 0}),
    [](const auto &test) { return std::string(test.param.name); });

TEST_F(Inspect, RecordWithoutEepromOrPrintableSerial)
{
    Bytes record = Sample("sample.bin");
    record[57376] = 2; // only 1 means present
    // The first serial byte is now unprintable, so the text becomes null while the hex still shows
    // the field. Both changed bytes lie past the checksummed area.
    record[57346] = 0x01;
    Write("odd.bin", record);
    nlohmann::json r = ReportOf(Camtool({"inspect", "--json", Path("odd.bin")}));
    EXPECT_EQ(r["eeprom_status"], 1);
    EXPECT_EQ(r["eeprom_present"], false);
    EXPECT_EQ(r["serial_number"]["text"], nullptr);
    EXPECT_EQ(r["serial_number"]["hex"], Hex(record, 57346, 30));
}

TEST_F(Inspect, SensorNameWithoutMakerFragment)
{
    Sample("sample.bin");
    nlohmann::json r = ReportOf(Camtool({"inspect", "--json", "--sensor-name=imx_sunny", Path("sample.bin")}));
    // The maker is matched with regard to case: "imx_SUNNY" gives type 3, but the lower-case name
    // gives -1 and no maker.
    EXPECT_EQ(r["sensor"], nlohmann::json::parse(R"({"name": "imx_sunny", "type": -1, "maker": null})"));
}

// Standard output carries the report only; the plug-in's own lines go to standard error.
TEST_F(Inspect, LogShowsThePluginsLinesOnStandardError)
{
    Sample("sample.bin");
    ToolRun run = Camtool({"inspect", "--log", "--json", Path("sample.bin")});
    ReportOf(run);
    std::vector<std::string> lines = Lines(run.err);
    // Without this the loop below would pass on an empty log.
    ASSERT_FALSE(lines.empty());
    for (const std::string &line : lines) {
        EXPECT_TRUE(IsLogLine(line)) << line;
    }
    EXPECT_NE(run.err.find("GetOTPTestResult OTP checksum SUCC"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("GetE2promStatus eeprom exists, return 0"), std::string::npos) << run.err;
}

// A sensor name reaches the log lines too: they escape it as the report does, one line per message.
TEST_F(Inspect, LogLinesEscapeControlCharacters)
{
    Sample("sample.bin");
    // The name holds an escape byte, a newline and a byte above 0x7F. Left raw, the newline would
    // split one message into two lines, and the second would fail IsLogLine.
    ToolRun run = Camtool({"inspect", "--log", "--sensor-name", "imx\x1b[2J_SUNNY\n\xe9", Path("sample.bin")});
    EXPECT_EQ(run.status, 0) << run.err;
    for (const std::string &line : Lines(run.err)) {
        EXPECT_TRUE(IsLogLine(line)) << line;
    }
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("sensorName:imx\\x1B[2J_SUNNY\\n\\xE9, moduleType:3"), std::string::npos) << run.err;
}

TEST_F(Inspect, NoLogLinesWithoutTheOption)
{
    Sample("sample.bin");
    setenv("HILOG_STDERR", "1", 1); // set by the user's shell, say
    ToolRun run = Camtool({"inspect", Path("sample.bin")});
    // Removed straight after the run so that the setting does not reach later tests in this
    // process.
    unsetenv("HILOG_STDERR");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
}

} // namespace
} // namespace tooltest
