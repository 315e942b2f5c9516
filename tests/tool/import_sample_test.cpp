// `camtool sample` and `camtool import-raw`: the records they write.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "tool_fixture.h"
#include "tool_paths.h"

namespace tooltest {
namespace {

using Records = ToolTest;

bool AllZero(const Bytes &bytes, size_t from, size_t to)
{
    return std::all_of(bytes.begin() + from, bytes.begin() + to, [](uint8_t b) { return b == 0; });
}

TEST_F(Records, SampleHoldsTheModulesIdentity)
{
    ToolRun run = Camtool({"sample", Path("sample.bin")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "") << "standard output carries reports only";
    EXPECT_EQ(run.err, "camtool: wrote sample module record " + Path("sample.bin") + " (57432 bytes)\n");
    Bytes record = Read("sample.bin");
    ASSERT_EQ(record.size(), kRecordSize);
    EXPECT_EQ(record[3], 0x4E);
    EXPECT_EQ(record[16379] << 8 | record[16380], Checksum(record));
    EXPECT_EQ(std::string(record.begin() + 57346, record.begin() + 57365), "R264KVN-SAMPLE-0001");
    EXPECT_TRUE(std::equal(record.begin() + 7, record.begin() + 37, record.begin() + 57346)) << "raw serial";
    EXPECT_FALSE(AllZero(record, 16381, 16411)) << "fuse ID";
    EXPECT_EQ(record[57376], 1);
    EXPECT_EQ(Entries(), std::vector<std::string>{"sample.bin"});
}

TEST_F(Records, SampleReplacesAnExistingFileWhole)
{
    Write("sample.bin", Bytes(100000, 0xEE));
    ASSERT_EQ(Camtool({"sample", Path("sample.bin")}).status, 0);
    EXPECT_EQ(Read("sample.bin").size(), kRecordSize);
    EXPECT_EQ(Entries(), std::vector<std::string>{"sample.bin"});
}

// The raw image fills the record's start; SaveOtpFuseid copies its serial number
// (raw bytes 7-36) into the serial field; every other byte stays zero.
TEST_F(Records, ImportRawBuildsTheRecordAsTheHostDoes)
{
    Bytes raw = Sample("sample.bin");
    raw.resize(16384);
    Write("eeprom.bin", raw);
    ToolRun run = Camtool({"import-raw", Path("eeprom.bin"), Path("record.bin")});
    ASSERT_EQ(run.status, 0) << run.err;
    Bytes record = Read("record.bin");
    ASSERT_EQ(record.size(), kRecordSize);
    EXPECT_TRUE(std::equal(raw.begin(), raw.end(), record.begin()));
    EXPECT_TRUE(AllZero(record, raw.size(), 57346));
    EXPECT_TRUE(std::equal(raw.begin() + 7, raw.begin() + 37, record.begin() + 57346));
    EXPECT_TRUE(AllZero(record, 57376, kRecordSize)) << "EEPROM-present byte is not set without the option";

    nlohmann::json report = ReportOf(Camtool({"inspect", "--json", Path("record.bin")}));
    EXPECT_EQ(report["serial_number"]["text"], "R264KVN-SAMPLE-0001");
    EXPECT_EQ(report["checksum"]["verdict"], "pass");
    EXPECT_EQ(report["eeprom_status"], 1);
}

TEST_F(Records, ImportRawMarksTheEepromWhenAsked)
{
    Bytes raw = Sample("sample.bin");
    raw.resize(37); // just reaches the end of the serial number
    Write("eeprom.bin", raw);
    ASSERT_EQ(Camtool({"import-raw", "--eeprom-present", Path("eeprom.bin"), Path("record.bin")}).status, 0);
    Bytes record = Read("record.bin");
    ASSERT_EQ(record.size(), kRecordSize);
    EXPECT_EQ(record[57376], 1);
    EXPECT_EQ(ReportOf(Camtool({"inspect", "--json", Path("record.bin")}))["eeprom_status"], 0);
}

// A whole-chip dump holds the module's image somewhere inside: --offset and
// --length take exactly that part, from a file or from standard input.
TEST_F(Records, ImportRawTakesThePartOfALargerDump)
{
    Bytes image = Sample("sample.bin");
    image.resize(16384);
    // 1000 bytes before the image, and after it the rest of the chip, more than a record holds.
    Bytes dump(1000 + image.size() + 70000, 0xDD);
    std::fill(dump.begin(), dump.begin() + 1000, 0xEE);
    std::copy(image.begin(), image.end(), dump.begin() + 1000);
    Write("chip.bin", dump);
    struct Case {
        std::vector<std::string> args;
        std::string input; // standard input
    };
    for (const Case &c : {Case{{"--offset", "1000", "--length", "16384", Path("chip.bin")}, ""},
                          Case{{"--offset=0x3e8", "--length=0x4000", "-"}, Path("chip.bin")}}) {
        std::vector<std::string> args{"import-raw"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back(Path("record.bin"));
        RunOptions options;
        options.input = c.input;
        ToolRun run = Camtool(args, options);
        ASSERT_EQ(run.status, 0) << run.err;
        Bytes record = Read("record.bin");
        ASSERT_EQ(record.size(), kRecordSize);
        EXPECT_TRUE(std::equal(image.begin(), image.end(), record.begin())) << c.args[0];
        EXPECT_TRUE(AllZero(record, image.size(), 57346));
        EXPECT_TRUE(std::equal(image.begin() + 7, image.begin() + 37, record.begin() + 57346));
    }
}

// A file under /proc measures 0 bytes yet holds data: it is read through, as a
// pipe is. camtool's own command line is a file whose bytes the test knows.
TEST_F(Records, ImportRawReadsAFileThatMeasuresEmpty)
{
    for (const std::vector<std::string> &options : {std::vector<std::string>{"--length", "64"}, {}}) {
        std::vector<std::string> args{"import-raw"};
        args.insert(args.end(), options.begin(), options.end());
        args.insert(args.end(), {"/proc/self/cmdline", Path("record.bin")});
        std::string commandLine = std::string(kCamtool) + '\0';
        for (const std::string &arg : args) {
            commandLine += arg + '\0';
        }
        const Bytes image(commandLine.begin(), commandLine.begin() + (options.empty() ? commandLine.size() : 64));
        ToolRun run = Camtool(args);
        ASSERT_EQ(run.status, 0) << run.err;
        const Bytes record = Read("record.bin");
        ASSERT_EQ(record.size(), kRecordSize);
        EXPECT_TRUE(std::equal(image.begin(), image.end(), record.begin())) << run.err;
        EXPECT_TRUE(AllZero(record, image.size(), 57346)) << run.err;
    }
}

// A new file gets what open(O_CREAT, 0666) under the caller's umask gives; a
// file replaced keeps its mode.
TEST_F(Records, OutputModeFollowsTheUmaskOrTheFileReplaced)
{
    struct Case {
        mode_t umask;
        mode_t existing; // 0: no file there yet
        mode_t expected;
    };
    for (const Case &c : {Case{077, 0, 0600}, Case{022, 0, 0644}, Case{0, 0, 0666}, Case{027, 0, 0640},
                          Case{022, 0600, 0600}, Case{077, 0664, 0664}}) {
        std::remove(Path("record.bin").c_str());
        if (c.existing != 0) {
            Write("record.bin", Bytes{'o', 'l', 'd'});
            ASSERT_EQ(chmod(Path("record.bin").c_str(), c.existing), 0);
        }
        const mode_t saved = umask(c.umask);
        ToolRun run = Camtool({"sample", Path("record.bin")});
        umask(saved);
        ASSERT_EQ(run.status, 0) << run.err;
        struct stat info {};
        ASSERT_EQ(stat(Path("record.bin").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.expected) << std::oct << "umask " << c.umask << ", file " << c.existing;
        EXPECT_EQ(Read("record.bin").size(), kRecordSize);
    }
}

} // namespace
} // namespace tooltest
