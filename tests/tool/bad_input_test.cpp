// Bad input: one line on standard error starting "camtool: ", the documented
// exit status, nothing on standard output and no file left behind or changed.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "tool_fixture.h"
#include "tool_paths.h"

namespace tooltest {
namespace {

constexpr size_t kFolder = ~size_t{0};

// A file the case needs besides sample.bin and out.bin: its size, or a folder.
struct FileSpec {
    const char *name;
    size_t size;
};

struct BadCase {
    const char *name;
    std::vector<std::string> args; // "@" stands for the scratch folder
    std::vector<FileSpec> files;
    int status;
    std::vector<std::string> reason; // parts of the error line
    std::string input = {};          // a file for standard input ("@" as in args); empty: none
};

void PrintTo(const BadCase &c, std::ostream *os)
{
    *os << c.name;
}

class BadInput : public ToolTest, public ::testing::WithParamInterface<BadCase> {};

std::string Expand(const std::string &arg, const std::string &folder)
{
    std::string out = arg;
    for (size_t at = out.find('@'); at != std::string::npos; at = out.find('@', at + folder.size())) {
        out.replace(at, 1, folder);
    }
    return out;
}

TEST_P(BadInput, OneLineErrorAndNothingWritten)
{
    const BadCase &c = GetParam();
    Sample("sample.bin");
    Write("out.bin", Bytes{'o', 'l', 'd'});
    for (const FileSpec &file : c.files) {
        if (file.size == kFolder) {
            std::filesystem::create_directory(Path(file.name));
        } else {
            Write(file.name, Bytes(file.size, 0x41));
        }
    }
    const std::vector<std::string> before = Entries();
    std::vector<std::string> args;
    for (const std::string &arg : c.args) {
        args.push_back(Expand(arg, Path("")));
    }
    RunOptions options;
    options.input = c.input.empty() ? "" : Expand(c.input, Path(""));
    ToolRun run = Camtool(args, options);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, "");
    std::vector<std::string> lines = Lines(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_EQ(lines[0].rfind("camtool: ", 0), 0u) << lines[0];
    for (const std::string &part : c.reason) {
        EXPECT_NE(lines[0].find(Expand(part, Path(""))), std::string::npos)
            << "want \"" << part << "\" in " << lines[0];
    }
    // A usage error points at the help that shows what the command takes.
    const std::string hint = "(see camtool help COMMAND, or camtool help for the commands)";
    if (c.status == 2) {
        EXPECT_EQ(lines[0].substr(lines[0].size() - std::min(lines[0].size(), hint.size())), hint) << lines[0];
    }
    EXPECT_EQ(Entries(), before);
    EXPECT_EQ(Read("out.bin"), (Bytes{'o', 'l', 'd'}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadInput,
    ::testing::Values(
        // Files that cannot be read, or records of the wrong size.
        BadCase{"MissingFile", {"inspect", "@missing.bin"}, {}, 1, {"@missing.bin", "No such file or directory"}},
        BadCase{"Folder", {"inspect", "@dir"}, {{"dir", kFolder}}, 1, {"@dir", "Is a directory"}},
        BadCase{"TruncatedRecord",
                {"inspect", "@short.bin"},
                {{"short.bin", kRecordSize - 1}},
                1,
                {"57431 bytes", "expected 57432"}},
        BadCase{"OversizedRecord",
                {"inspect", "@long.bin"},
                {{"long.bin", kRecordSize + 1}},
                1,
                {"57433 bytes", "expected 57432"}},
        BadCase{"EmptyRecord", {"inspect", "@empty.bin"}, {{"empty.bin", 0}}, 1, {"is 0 bytes", "expected 57432"}},
        // A file small enough to be a raw EEPROM image gets the command that builds a record from one.
        BadCase{"ImageGivenToInspect",
                {"inspect", "@eeprom.bin"},
                {{"eeprom.bin", 16384}},
                1,
                {"16384 bytes, expected 57432", "camtool import-raw"}},
        // A source that never ends is refused once it has run past the size that could be used.
        BadCase{"EndlessRecord", {"inspect", "/dev/zero"}, {}, 1, {"/dev/zero", "longer than 57432 bytes"}},
        BadCase{"EndlessImage",
                {"import-raw", "/dev/zero", "@out.bin"},
                {},
                1,
                {"/dev/zero", "longer than 57432 bytes", "--offset and --length"}},
        // The plug-in cannot be loaded or lacks an entry point.
        BadCase{"BogusPlugin",
                {"inspect", "--plugin", "@no-such-plugin.so", "@sample.bin"},
                {},
                3,
                {"cannot load plug-in", "@no-such-plugin.so"}},
        BadCase{"NoEntryPoints",
                {"--plugin", kLibraryWithoutEntryPoints, "inspect", "@sample.bin"},
                {},
                3,
                {kLibraryWithoutEntryPoints, "lacks the entry point GetSpec"}},
        BadCase{"VerifyWithBogusPlugin",
                {"verify", "--plugin", "@none.so", "--jobs", "2", "@sample.bin", "@sample.bin", "@sample.bin"},
                {},
                3,
                {"cannot load plug-in", "@none.so"}},
        BadCase{"CompareWithBogusPlugin",
                {"compare", "--plugin", "@none.so", "@sample.bin", "@sample.bin"},
                {},
                3,
                {"cannot load plug-in", "@none.so"}},
        BadCase{"ImportWithBogusPlugin",
                {"import-raw", "--plugin=@none.so", "@image36.bin", "@out.bin"},
                {{"image36.bin", 36}},
                3,
                {"cannot load plug-in"}},
        // EEPROM images that do not make a record; the old output stays as it was.
        BadCase{"ImageTooShortForSerial",
                {"import-raw", "@image36.bin", "@out.bin"},
                {{"image36.bin", 36}},
                1,
                {"@image36.bin", "36 bytes", "offset 7", "SaveOtpFuseid answered 0x80000000"}},
        BadCase{"ImageTooLong",
                {"import-raw", "@image57345.bin", "@out.bin"},
                {{"image57345.bin", 57345}},
                1,
                {"57345 bytes", "at most 57344", "--offset and --length"}},
        BadCase{"ImageTooLongAfterTheOffset",
                {"import-raw", "--offset", "1", "@dump.bin", "@out.bin"},
                {{"dump.bin", 57346}},
                1,
                {"EEPROM image is 57345 bytes", "--offset and --length"}},
        BadCase{"RecordPassedAsImage",
                {"import-raw", "@record.bin", "@out.bin"},
                {{"record.bin", kRecordSize}},
                1,
                {"@record.bin is 57432 bytes, the size of a module record", "camtool inspect"}},
        // Standard input is read through, not measured: the same reasons.
        BadCase{"RecordPassedAsImageOnStandardInput",
                {"import-raw", "-", "@out.bin"},
                {{"record.bin", kRecordSize}},
                1,
                {"standard input is 57432 bytes, the size of a module record", "camtool inspect"},
                "@record.bin"},
        BadCase{"ImageTooLongOnStandardInput",
                {"import-raw", "-", "@out.bin"},
                {{"image57345.bin", 57345}},
                1,
                {"standard input: EEPROM image is 57345 bytes", "--offset and --length"},
                "@image57345.bin"},
        BadCase{"DumpPastTheRecordOnStandardInput",
                {"import-raw", "-", "@out.bin"},
                {{"dump.bin", 70000}},
                1,
                {"standard input: longer than 57432 bytes", "at most 57344 bytes", "--offset and --length"},
                "@dump.bin"},
        // An offset near the top of the number range does not wrap: the size named is the one read.
        BadCase{"OffsetPastTheEndOnStandardInput",
                {"import-raw", "--offset", "18446744073709551615", "--length", "16", "-", "@out.bin"},
                {{"image36.bin", 36}},
                1,
                {"standard input: dump is 36 bytes, too short for --offset 18446744073709551615 --length 16"},
                "@image36.bin"},
        BadCase{"DumpTooShortForThePart",
                {"import-raw", "--offset=0x10", "--length=21", "@image36.bin", "@out.bin"},
                {{"image36.bin", 36}},
                1,
                {"dump is 36 bytes, too short for --offset 16 --length 21"}},
        BadCase{"DumpShorterThanTheOffset",
                {"import-raw", "--offset", "37", "@image36.bin", "@out.bin"},
                {{"image36.bin", 36}},
                1,
                {"dump is 36 bytes, shorter than --offset 37"}},
        // Standard output carries reports only: a record is never written there, nor to a file named "-".
        BadCase{"SampleToStandardOutput", {"sample", "-"}, {}, 2, {"sample", "OUT - ", "standard output"}},
        BadCase{"ImportToStandardOutput",
                {"import-raw", "@image36.bin", "-"},
                {{"image36.bin", 36}},
                2,
                {"import-raw", "OUT - ", "standard output"}},
        BadCase{"MissingImage", {"import-raw", "@missing.bin", "@out.bin"}, {}, 1, {"No such file or directory"}},
        // Output that cannot be written: the temporary file is removed again.
        BadCase{"SampleIntoMissingFolder", {"sample", "@nowhere/out.bin"}, {}, 1, {"@nowhere/out.bin"}},
        BadCase{
            "SampleOverAFolder", {"sample", "@dir"}, {{"dir", kFolder}}, 1, {"cannot write @dir", "Is a directory"}},
        // A golden record is checked as a record is, with the same message.
        BadCase{"GoldenOfTheWrongSize",
                {"compare", "--json", "@sample.bin", "@short.bin"},
                {{"short.bin", kRecordSize - 1}},
                1,
                {"@short.bin: module record is 57431 bytes, expected 57432"}},
        // Usage errors.
        BadCase{"NoCommand", {}, {}, 2, {"no command"}},
        BadCase{"UnknownCommand", {"frobnicate"}, {}, 2, {"unknown command frobnicate"}},
        BadCase{"UnknownOption", {"inspect", "--colour", "@sample.bin"}, {}, 2, {"unknown option --colour"}},
        BadCase{"OptionOfAnotherCommand",
                {"inspect", "--eeprom-present", "@sample.bin"},
                {},
                2,
                {"--eeprom-present does not apply to inspect"}},
        BadCase{"OptionWithoutValue", {"inspect", "@sample.bin", "--sensor-name"}, {}, 2, {"needs a value"}},
        BadCase{"FlagWithValue", {"inspect", "--json=yes", "@sample.bin"}, {}, 2, {"takes no value"}},
        BadCase{"LengthPastTheRawArea",
                {"import-raw", "--length", "57345", "@image36.bin", "@out.bin"},
                {{"image36.bin", 36}},
                2,
                {"--length 57345 is more than a module record holds (at most 57344 bytes)"}},
        BadCase{"OffsetNotANumber",
                {"import-raw", "--offset", "1k", "@image36.bin", "@out.bin"},
                {{"image36.bin", 36}},
                2,
                {"option --offset needs a number, got \"1k\""}},
        BadCase{"HelpOfAnUnknownCommand", {"help", "frobnicate"}, {}, 2, {"no help for frobnicate"}},
        BadCase{
            "HelpOfTwoCommands", {"help", "inspect", "extra"}, {}, 2, {"help takes at most one command name, got 2"}},
        BadCase{"MissingFileArgument", {"inspect"}, {}, 2, {"inspect takes at least one file, got 0"}},
        BadCase{"NoJobs", {"verify", "--jobs", "0", "@sample.bin"}, {}, 2, {"option --jobs 0 is not between 1 and"}},
        BadCase{
            "JobsForInspect", {"inspect", "--jobs", "2", "@sample.bin"}, {}, 2, {"--jobs does not apply to inspect"}},
        BadCase{"CompareWithoutGolden", {"compare", "@sample.bin"}, {}, 2, {"compare takes two files, got 1"}},
        BadCase{"VerifyWithAnOptionOfInspect",
                {"verify", "--sensor-name", "x", "@sample.bin"},
                {},
                2,
                {"--sensor-name does not apply to verify"}},
        BadCase{"ExtraFileArgument", {"sample", "@a.bin", "@b.bin"}, {}, 2, {"sample takes one file"}}),
    [](const auto &test) { return std::string(test.param.name); });

using Output = ToolTest;

// Renaming over a pipe or device would replace the node itself: it is refused and left as it was.
TEST_F(Output, PipeInTheOutputsPlaceIsLeftAlone)
{
    ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0644), 0);
    ToolRun run = Camtool({"sample", Path("pipe")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot write " + Path("pipe") + ": not a regular file"), std::string::npos) << run.err;
    struct stat info {};
    ASSERT_EQ(lstat(Path("pipe").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(Entries(), std::vector<std::string>{"pipe"});
}

// A signal that ends camtool in the middle of a write takes the temporary file
// with it; the old output stays as it was.
TEST_F(Output, SignalDuringAWriteRemovesTheTemporaryFile)
{
    const Bytes old{'o', 'l', 'd'};
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        Write("out.bin", old);
        RunOptions options;
        options.env = Preload(kSignalShim);
        options.env.push_back("CAMTOOL_TEST_SIGNAL=" + std::to_string(signal));
        ToolRun run = Camtool({"sample", Path("out.bin")}, options);
        EXPECT_EQ(run.status, 128 + signal) << run.err;
        EXPECT_EQ(Entries(), std::vector<std::string>{"out.bin"}) << "signal " << signal;
        EXPECT_EQ(Read("out.bin"), old);
    }
}

using Input = ToolTest;

// A regular file is measured, not read: a sparse file of 1 TiB is refused at
// once. Reading it, even its holes, would take far longer than the CPU time
// the run is given.
TEST_F(Input, HugeSparseFileIsMeasuredNotRead)
{
    const off_t huge = off_t{1} << 40;
    const int fd = open(Path("huge.bin").c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, huge), 0);
    close(fd);
    RunOptions limited;
    limited.prefix = {"prlimit", "--cpu=10", "--"};
    struct Case {
        std::vector<std::string> args;
        std::string reason;
    };
    for (const Case &c : {Case{{"inspect", Path("huge.bin")}, "is 1099511627776 bytes, expected 57432"},
                          Case{{"import-raw", Path("huge.bin"), Path("out.bin")}, "is 1099511627776 bytes"}}) {
        ToolRun run = Camtool(c.args, limited);
        EXPECT_EQ(run.status, 1) << c.args[0] << ": " << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    }
}

using Usage = ToolTest;

// Help wins over everything else on the line, and is not an error.
TEST_F(Usage, HelpNamesEveryCommandAndTheExitStatuses)
{
    for (const std::vector<std::string> &args : {std::vector<std::string>{"--help"}, {"frobnicate", "-h", "x.bin"}}) {
        ToolRun run = Camtool(args);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out.rfind("Usage: camtool ", 0), 0u) << run.out;
        for (const char *part : {"inspect [--json] [--log] [--sensor-name NAME] FILE", "import-raw", "sample OUT",
                                 "--plugin PATH", "Exit status:", "3  the plug-in cannot be loaded"}) {
            EXPECT_NE(run.out.find(part), std::string::npos) << part;
        }
    }
}

} // namespace
} // namespace tooltest
