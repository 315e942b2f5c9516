// `camtool verify` over a folder of good, failing and unusable records: one
// line or object per file in order, the summary, and the exit status.
#include <filesystem>

#include "crashing_plugin.h"
#include "tool_fixture.h"
#include "tool_paths.h"

namespace tooltest {
namespace {

// Each test starts from these four files in its scratch folder; good_ keeps the passing record's
// bytes so that a test can derive another broken record from them.
class Verify : public ToolTest {
protected:
    // good.bin, bad.bin (a flipped checksummed byte), noeeprom.bin, short.bin; missing.bin is not there.
    void SetUp() override
    {
        ToolTest::SetUp();
        good_ = Sample("good.bin");
        Bytes bad = good_;
        // Offset 100 lies in the summed range 0-16378, so the computed checksum moves by one while
        // the stored one, at 16379 and 16380, stays as it was.
        bad[100] ^= 0x01;
        Write("bad.bin", bad);
        Bytes noEeprom = good_;
        // This byte lies past the checksum and its range, so the sum still matches and the missing
        // EEPROM is the one reason to fail.
        noEeprom[57376] = 0;
        Write("noeeprom.bin", noEeprom);
        Write("short.bin", Bytes(100, 0));
    }
    std::string StoredComputed(const Bytes &record) const
    {
        char text[64];
        // The stored checksum has its high byte first: 0x12 at 16379 and 0x34 at 16380 print as
        // 0x1234. The text takes 39 characters and its end mark, so it fits in 64.
        std::snprintf(text, sizeof text, "checksum stored 0x%04X, computed 0x%04X", record[16379] << 8 | record[16380],
                      Checksum(record));
        return text;
    }
    Bytes good_;
};

TEST_F(Verify, OneLinePerFileThenTheSummary)
{
    Bytes bad = Read("bad.bin");
    RunOptions options;
    // The operand "-" reads standard input, so the same record is judged a second time, under the
    // name "standard input".
    options.input = Path("bad.bin");
    // Also where dlclose keeps the plug-in loaded (bad.bin's verdict must not stick to good.bin),
    // and with several records checked at once.
    struct Way {
        std::vector<std::string> env;
        std::string jobs;
    };
    // One expected list serves all three ways: with four jobs the lines must still come in the
    // order of the operands, whichever record is finished first.
    for (const Way &way : {Way{{}, "1"}, Way{Preload(kDlcloseKeeps), "1"}, Way{{}, "4"}}) {
        options.env = way.env;
        ToolRun run = Camtool({"verify", "--jobs", way.jobs, Path("bad.bin"), Path("good.bin"), Path("noeeprom.bin"),
                               Path("short.bin"), Path("missing.bin"), "-"},
                              options);
        EXPECT_EQ(run.status, 1) << "an unusable file wins over failing records";
        EXPECT_EQ(run.err, "");
        const std::vector<std::string> expected{
            "FAIL  " + Path("bad.bin") + ": " + StoredComputed(bad),
            "PASS  " + Path("good.bin"),
            "FAIL  " + Path("noeeprom.bin") + ": no EEPROM (GetE2promStatus answered 1, byte 57376 is 0x00)",
            "ERROR " + Path("short.bin") +
                ": module record is 100 bytes, expected 57432; if it is a raw EEPROM image (at most 57344 bytes), "
                "camtool import-raw builds a record from it",
            "ERROR " + Path("missing.bin") + ": cannot open " + Path("missing.bin") + ": No such file or directory",
            "FAIL  standard input: " + StoredComputed(bad),
            "1 passed, 3 failed, 2 unusable"};
        EXPECT_EQ(Lines(run.out), expected) << "--jobs " << way.jobs;
    }
}

TEST_F(Verify, ExitStatusFollowsTheWorstFinding)
{
    struct Case {
        std::vector<std::string> files;
        int status;
        std::string summary;
    };
    // Passing records give 0, a failing one 4 and an unusable file 1. A file named twice is
    // counted twice.
    for (const Case &c : {Case{{"good.bin", "good.bin"}, 0, "2 passed, 0 failed, 0 unusable"},
                          Case{{"good.bin", "noeeprom.bin"}, 4, "1 passed, 1 failed, 0 unusable"},
                          Case{{"short.bin", "good.bin"}, 1, "1 passed, 0 failed, 1 unusable"}}) {
        std::vector<std::string> args{"verify"};
        for (const std::string &file : c.files) {
            args.push_back(Path(file));
        }
        ToolRun run = Camtool(args);
        EXPECT_EQ(run.status, c.status) << c.summary;
        // back() on an empty vector is undefined, so a run that printed nothing has to stop the
        // test here.
        ASSERT_FALSE(Lines(run.out).empty());
        EXPECT_EQ(Lines(run.out).back(), c.summary);
    }
}

TEST_F(Verify, JsonGivesOneObjectPerFileAndASummary)
{
    const std::vector<std::string> before = Entries();
    ToolRun run = Camtool({"verify", "--json", Path("good.bin"), Path("bad.bin"), Path("missing.bin")});
    EXPECT_EQ(run.status, 1);
    std::vector<std::string> lines = Lines(run.out);
    // Three files and the summary make four lines. ASSERT ends the test on another count, since
    // objects[3] is read below.
    ASSERT_EQ(lines.size(), 4u) << run.out;
    std::vector<nlohmann::json> objects;
    for (const std::string &line : lines) {
        objects.push_back(nlohmann::json::parse(line));
    }
    EXPECT_EQ(objects[0]["verdict"], "pass");
    EXPECT_EQ(objects[0]["reasons"], nlohmann::json::array());
    EXPECT_EQ(objects[1]["verdict"], "fail");
    EXPECT_EQ(objects[1]["checksum"]["answers"], nlohmann::json::array({-1, 4}));
    EXPECT_EQ(objects[1]["reasons"], nlohmann::json::array({StoredComputed(Read("bad.bin"))}));
    EXPECT_EQ(objects[2]["file"], Path("missing.bin"));
    EXPECT_EQ(objects[2]["verdict"], "error");
    EXPECT_EQ(objects[2]["error"], "cannot open " + Path("missing.bin") + ": No such file or directory");
    // The whole object is compared, so an added or lost key fails too. The status is 1, not 4,
    // because missing.bin is unusable.
    EXPECT_EQ(objects[3], nlohmann::json::parse(R"({"schema_version": 1, "exit_status": 1,
                                                    "summary": {"passed": 1, "failed": 1, "unusable": 1}})"));
    EXPECT_EQ(Entries(), before) << "verify writes nothing";
}

// A module that dies on one record is that file's error; the others still get their verdicts.
TEST_F(Verify, ACrashIsThatFilesError)
{
    Bytes deadly = good_;
    deadly[kCrashOffset] = kCrashByte;
    Write("deadly.bin", deadly);
    RunOptions noCore;
    // The crash is meant to happen, so prlimit sets the core size limit to zero to keep it from
    // writing a core file.
    noCore.prefix = {"prlimit", "--core=0", "--"};
    ToolRun run =
        Camtool({"--plugin", kCrashingPlugin, "verify", "--jobs=2", Path("good.bin"), Path("deadly.bin")}, noCore);
    EXPECT_EQ(run.status, 1);
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 3u) << run.out;
    EXPECT_EQ(lines[0], "PASS  " + Path("good.bin"));
    // rfind from position 0 can match at the start alone, which makes this a prefix test: what
    // follows the bracket is left open.
    EXPECT_EQ(lines[1].rfind("ERROR " + Path("deadly.bin") + ": the plug-in crashed on this record (", 0), 0u)
        << lines[1];
    EXPECT_EQ(lines[2], "1 passed, 0 failed, 1 unusable");
}

} // namespace
} // namespace tooltest
