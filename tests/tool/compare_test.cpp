// `camtool compare RECORD GOLDEN`: the fields that differ, and only those,
// with the bytes of both side by side; the raw area's other bytes as runs.
#include "tool_fixture.h"
#include "tool_paths.h"

namespace tooltest {
namespace {

using Compare = ToolTest;

// The named lines of the text form that say "differs".
std::vector<std::string> DifferingLines(const std::string &out)
{
    std::vector<std::string> names;
    for (const std::string &line : Lines(out)) {
        const size_t at = line.find(" differs");
        if (line.rfind("  ", 0) == 0 && line[2] != ' ' && at != std::string::npos) {
            const std::string name = line.substr(2, at - 2);
            names.push_back(name.substr(0, name.find_last_not_of(' ') + 1));
        }
    }
    return names;
}

TEST_F(Compare, ThreeChangedFieldsAreNamedWithTheirBytes)
{
    Bytes golden = Sample("golden.bin");
    Bytes record = golden;
    record[57346] = 'X';   // serial number
    record[16390] ^= 0xFF; // fuse ID
    record[57376] = 0;     // EEPROM-present byte
    Write("record.bin", record);
    const std::vector<std::string> before = Entries();
    ToolRun run = Camtool({"compare", Path("record.bin"), Path("golden.bin")});
    EXPECT_EQ(run.status, 4) << run.err;
    EXPECT_EQ(DifferingLines(run.out), (std::vector<std::string>{"serial number", "fuse ID", "EEPROM-present byte"}))
        << run.out;
    for (const std::string &part :
         {std::string("  record 0000e002  58 32 36 34 4b 56 4e 2d  53 41 4d 50 4c 45 2d 30  |X264KVN-SAMPLE-0|\n"
                      "  golden 0000e002  52 32 36 34 4b 56 4e 2d  53 41 4d 50 4c 45 2d 30  |R264KVN-SAMPLE-0|\n"
                      "                   ^^\n"),
          std::string("  record 00003ffd  a0 a3 a6 a9 ac af b2 b5  b8 44 be c1 c4 c7 ca cd  |.........D......|\n"
                      "  golden 00003ffd  a0 a3 a6 a9 ac af b2 b5  b8 bb be c1 c4 c7 ca cd  |................|\n"
                      "                                               ^^\n"),
          std::string("  record 0000e020  00 "), std::string("  golden 0000e020  01 "),
          std::string("  checksum verdict             record pass, golden pass"),
          std::string("\n3 of 12 fields differ.\n")}) {
        EXPECT_NE(run.out.find(part), std::string::npos) << part << "\n" << run.out;
    }
    nlohmann::json json =
        nlohmann::json::parse(Camtool({"compare", "--json", Path("record.bin"), Path("golden.bin")}).out);
    EXPECT_EQ(json["equal"], false);
    EXPECT_EQ(json["differing"], nlohmann::json::array({"serial_number", "fuse_id", "eeprom_present"}));
    EXPECT_EQ(json["fields"][5]["bytes"]["record"], Hex(record, 16381, 30));
    EXPECT_EQ(json["fields"][5]["bytes"]["golden"], Hex(golden, 16381, 30));
    EXPECT_EQ(Entries(), before) << "compare writes nothing";
}

// Nearby differences form one run, distant ones their own; bytes of named fields are not counted again.
TEST_F(Compare, RawAreaDifferencesAreMergedIntoRuns)
{
    Bytes golden = Sample("golden.bin");
    Bytes record = golden;
    for (size_t at : {200u, 203u, 214u, 5000u, 16381u, 57400u}) {
        record[at] ^= 0x01;
    }
    Write("record.bin", record);
    ToolRun run = Camtool({"compare", "--json", Path("record.bin"), Path("golden.bin")});
    EXPECT_EQ(run.status, 4) << run.err;
    nlohmann::json json = nlohmann::json::parse(run.out);
    EXPECT_EQ(json["checksum_verdicts"], nlohmann::json::parse(R"({"record": "fail", "golden": "pass"})"));
    EXPECT_EQ(json["differing"], nlohmann::json::array({"fuse_id", "raw_area", "rest"}));
    const nlohmann::json &runs = json["fields"][10]["runs"];
    ASSERT_EQ(runs.size(), 2u) << runs;
    EXPECT_EQ(runs[0]["offset"], 200);
    EXPECT_EQ(runs[0]["length"], 15);
    EXPECT_EQ(runs[0]["differing"], 3);
    EXPECT_EQ(runs[0]["bytes"]["record"], Hex(record, 200, 15));
    EXPECT_EQ(runs[1]["offset"], 5000);
    EXPECT_EQ(runs[1]["length"], 1);
    EXPECT_EQ(json["fields"][11]["runs"][0]["offset"], 57400);
    ToolRun text = Camtool({"compare", Path("record.bin"), Path("golden.bin")});
    EXPECT_NE(
        text.out.find("  raw area, other bytes        differs in 2 runs\n    offsets 200-214: 3 of 15 bytes differ\n"),
        std::string::npos)
        << text.out;
}

TEST_F(Compare, ARecordEqualToItsGolden)
{
    Sample("golden.bin");
    ToolRun run = Camtool({"compare", Path("golden.bin"), Path("golden.bin")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(DifferingLines(run.out), std::vector<std::string>{});
    EXPECT_EQ(Lines(run.out).back(), "The records are equal.");
}

} // namespace
} // namespace tooltest
