// The usual command-line manners: --version, help, the man page, standard
// input and several files, a plug-in of another architecture, and the exit
// status when the report cannot be written.
#include <elf.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "crashing_plugin.h"
#include "elf_file.h"
#include "tool_fixture.h"
#include "tool_paths.h"

namespace tooltest {
namespace {

using Manners = ToolTest;

TEST_F(Manners, VersionNamesTheProductAndThePluginsRuntime)
{
    ToolRun run = Camtool({"--version"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              std::string("camtool ") + kVersion + "\nplug-in " + kPlugin + ": runtime 1.1.16 (GetQuvexVersion)\n");
}

TEST_F(Manners, HelpOfOneCommandShowsItsSynopsisAndOptionsOnly)
{
    ToolRun run = Camtool({"help", "import-raw"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.rfind("Usage: camtool [--plugin PATH] import-raw [--eeprom-present] [--offset N] [--length N] "
                            "EEPROM_FILE OUT\n",
                            0),
              0u)
        << run.out;
    EXPECT_NE(run.out.find("  --length N "), std::string::npos);
    EXPECT_EQ(run.out.find("--sensor-name"), std::string::npos) << "an option of another command";
    EXPECT_EQ(Camtool({"help"}).out, Camtool({"--help"}).out);
}

// COMMAND --help is help COMMAND; each command's help lists only the options it uses.
TEST_F(Manners, EachCommandsHelpShowsItsOwnOptions)
{
    struct Case {
        std::vector<std::string> args;
        std::string usage;
        bool plugin;
    };
    const std::vector<Case> cases{
        {{"inspect", "--help"}, "inspect [--json] [--log] [--sensor-name NAME] FILE...", true},
        {{"import-raw", "-h", "x.bin"},
         "import-raw [--eeprom-present] [--offset N] [--length N] EEPROM_FILE OUT",
         true},
        {{"sample", "--help"}, "sample OUT", false},
        {{"help", "sample", "--help"}, "sample OUT", false},
        {{"help", "--help"}, "help [COMMAND]", false},
    };
    for (const Case &c : cases) {
        ToolRun run = Camtool(c.args);
        EXPECT_EQ(run.status, 0) << c.args[0] << run.err;
        const std::string usage = "Usage: camtool " + std::string(c.plugin ? "[--plugin PATH] " : "") + c.usage + "\n";
        EXPECT_EQ(run.out.rfind(usage, 0), 0u) << run.out;
        EXPECT_EQ(run.out.find("--plugin") != std::string::npos, c.plugin) << run.out;
        EXPECT_EQ(run.out.find("\nCommands:"), std::string::npos) << "the general help\n" << run.out;
    }
    EXPECT_EQ(Camtool({"inspect", "--help"}).out, Camtool({"help", "inspect"}).out);
}

// The words of a section: --help's from its heading to the next, the man
// page's from .SH to .SH with the troff markup taken out.
std::vector<std::string> Words(const std::string &text)
{
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

// The text after `from` up to `to`, or to the end when `to` is empty.
std::string Between(const std::string &text, const std::string &from, const std::string &to)
{
    const size_t start = text.find(from);
    if (start == std::string::npos) {
        return "";
    }
    const size_t begin = start + from.size();
    const size_t end = to.empty() ? text.size() : text.find(to, begin);
    return end == std::string::npos ? "" : text.substr(begin, end - begin);
}

std::string Unroff(const std::string &page)
{
    std::string text;
    std::istringstream in(page);
    for (std::string line; std::getline(in, line);) {
        if (line == ".TP") {
            continue;
        }
        line = line.rfind(".B ", 0) == 0 ? line.substr(3) : line;
        for (size_t at = 0; (at = line.find('\\', at)) != std::string::npos;) {
            line.replace(at, 2, line.compare(at, 2, "\\e") == 0 ? "\\" : line.compare(at, 2, "\\-") == 0 ? "-" : "");
            ++at;
        }
        text += line + "\n";
    }
    return text;
}

// The man page is written from the same text as --help: every section holds the same words.
TEST_F(Manners, ManPageCarriesTheTextOfTheHelp)
{
    std::ifstream in(kManPage);
    ASSERT_TRUE(in) << kManPage;
    const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(page.rfind(".TH CAMTOOL 1 ", 0), 0u);
    const std::string man = Unroff(page);
    const std::string help = Camtool({"--help"}).out;
    EXPECT_FALSE(Words(Between(help, "Options:", "Exit status:")).empty());
    EXPECT_EQ(Words(Between(man, ".SH OPTIONS", ".SH")), Words(Between(help, "Options:", "Exit status:")));
    EXPECT_EQ(Words(Between(man, ".SH \"EXIT STATUS\"", ".SH")), Words(Between(help, "Exit status:", "See also:")));
    EXPECT_EQ(Words(Between(man, ".SH \"SEE ALSO\"", "")), Words(Between(help, "See also:", "")));
    EXPECT_NE(help.find("share/doc/camtool/camtool-json.md"), std::string::npos) << help;
    EXPECT_EQ(Words(Between(man, ".SH COMMANDS", ".SH")), Words(Between(help, "Commands:", "Options:")));
}

// Each text with its runs of blanks and line breaks made single spaces.
std::vector<std::string> Normalised(const std::vector<std::string> &texts)
{
    std::vector<std::string> out;
    for (const std::string &text : texts) {
        std::string joined;
        for (const std::string &word : Words(text)) {
            joined += (joined.empty() ? "" : " ") + word;
        }
        out.push_back(joined);
    }
    return out;
}

// The rows "| N | meaning |" of the README's table of exit statuses, as
// "N meaning" with the Markdown code marks taken out.
std::vector<std::string> ReadmeExitStatuses()
{
    std::vector<std::string> rows;
    std::ifstream in(kReadme);
    bool table = false;
    for (std::string line; std::getline(in, line);) {
        table = line.rfind("| Exit status |", 0) == 0 || (table && line.rfind("|", 0) == 0);
        const size_t bar = line.find(" | ", 2);
        if (table && line.size() > 2 && std::isdigit(static_cast<unsigned char>(line[2])) != 0 &&
            bar != std::string::npos) {
            std::string row = line.substr(2, bar - 2) + " " + line.substr(bar + 3, line.size() - bar - 5);
            row.erase(std::remove(row.begin(), row.end(), '`'), row.end());
            rows.push_back(row);
        }
    }
    return Normalised(rows);
}

// --help says what each exit status means in the words of the README (and the
// man page in those of --help, checked above). Each status begins a line of its own.
TEST_F(Manners, HelpListsTheExitStatusesOfTheReadme)
{
    const std::vector<std::string> readme = ReadmeExitStatuses();
    ASSERT_GE(readme.size(), 4u) << kReadme;
    std::vector<std::string> help;
    std::istringstream section(Between(Camtool({"--help"}).out, "Exit status:\n", "See also:"));
    for (std::string line; std::getline(section, line);) {
        if (line.size() > 2 && std::isdigit(static_cast<unsigned char>(line[2])) != 0) {
            help.push_back(line);
        } else if (!help.empty()) {
            help.back() += " " + line;
        }
    }
    EXPECT_EQ(Normalised(help), readme);
}

// Each record meets a freshly loaded module: a failed checksum in one file
// leaves no cached verdict for the next. "-" is standard input. This holds
// too where dlclose keeps a library loaded and so keeps its module's state.
TEST_F(Manners, SeveralFilesGiveOneJsonReportPerLine)
{
    Bytes record = Sample("good.bin");
    record[100] ^= 0x01;
    Write("bad.bin", record);
    for (const std::vector<std::string> &env : {std::vector<std::string>{}, Preload(kDlcloseKeeps)}) {
        RunOptions options;
        options.input = Path("bad.bin");
        options.env = env;
        ToolRun run = Camtool({"inspect", "--json", Path("bad.bin"), Path("good.bin"), "-"}, options);
        ASSERT_EQ(run.status, 0) << run.err;
        std::vector<std::string> lines = Lines(run.out);
        ASSERT_EQ(lines.size(), 3u) << run.out;
        const std::vector<std::string> files{Path("bad.bin"), Path("good.bin"), "standard input"};
        const std::vector<nlohmann::json> answers{{-1, 4}, {0}, {-1, 4}};
        for (size_t i = 0; i < lines.size(); ++i) {
            nlohmann::json report = nlohmann::json::parse(lines[i], nullptr, false);
            ASSERT_TRUE(report.is_object()) << lines[i];
            EXPECT_EQ(report["file"], files[i]);
            EXPECT_EQ(report["checksum"]["answers"], answers[i]) << files[i] << (env.empty() ? "" : " " + env[0]);
            EXPECT_EQ(report["fresh_module"]["otp_flag"], false) << files[i] << (env.empty() ? "" : " " + env[0]);
        }
    }
}

// A module that dies on a record takes only its own process down: that file
// gets an error line, the others their reports, in order.
TEST_F(Manners, ACrashOnOneRecordIsThatFilesError)
{
    Bytes record = Sample("good.bin");
    record[kCrashOffset] = kCrashByte;
    Write("deadly.bin", record);
    RunOptions noCore;
    noCore.prefix = {"prlimit", "--core=0", "--"};
    ToolRun run = Camtool(
        {"--plugin", kCrashingPlugin, "inspect", Path("good.bin"), Path("deadly.bin"), Path("good.bin")}, noCore);
    EXPECT_EQ(run.status, 1);
    // An emulator may report the signal of the process it ran too; that line is not camtool's.
    std::vector<std::string> lines = Lines(run.err);
    lines.erase(
        std::remove_if(lines.begin(), lines.end(), [](const std::string &l) { return l.rfind("qemu:", 0) == 0; }),
        lines.end());
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_EQ(lines[0].rfind("camtool: " + Path("deadly.bin") + ": the plug-in crashed on this record (", 0), 0u)
        << run.err;
    const std::string head = "Report for " + Path("good.bin") + "\n";
    EXPECT_EQ(run.out.rfind(head, 0), 0u) << run.out;
    EXPECT_NE(run.out.find("\n\n" + head), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("deadly"), std::string::npos) << "nothing of the dead process's report";
}

// A file that cannot be used is named on standard error; the others are still reported.
TEST_F(Manners, ABadFileAmongSeveralFailsOnlyItself)
{
    Sample("good.bin");
    ToolRun run = Camtool({"inspect", Path("good.bin"), Path("missing.bin"), Path("good.bin")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "camtool: cannot open " + Path("missing.bin") + ": No such file or directory\n");
    const std::string head = "Report for " + Path("good.bin") + "\n";
    EXPECT_EQ(run.out.rfind(head, 0), 0u);
    const size_t second = run.out.find("\n\n" + head);
    ASSERT_NE(second, std::string::npos) << "a blank line between the reports";
    EXPECT_EQ(run.out.find("Report for", second + 3), std::string::npos) << "two reports";
}

// In JSON an unusable file has an object too: one object per input, in order.
TEST_F(Manners, JsonGivesAnObjectForAnUnusableFile)
{
    Sample("good.bin");
    Write("short.bin", Bytes(10, 0));
    ToolRun run = Camtool({"inspect", "--json", Path("good.bin"), Path("missing.bin"), Path("short.bin")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(Lines(run.err).size(), 2u) << run.err;
    std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 3u) << run.out;
    EXPECT_EQ(nlohmann::json::parse(lines[0])["file"], Path("good.bin"));
    for (const auto &[line, error] :
         {std::pair<std::string, std::string>{lines[1],
                                              "cannot open " + Path("missing.bin") + ": No such file or directory"},
          {lines[2], Path("short.bin") + ": module record is 10 bytes, expected 57432"}}) {
        const nlohmann::json object = nlohmann::json::parse(line);
        EXPECT_EQ(object.size(), 3u) << line;
        EXPECT_EQ(object["schema_version"], 1);
        EXPECT_EQ(object["error"], error);
        EXPECT_NE(run.err.find("camtool: " + error + "\n"), std::string::npos) << run.err;
    }
    EXPECT_EQ(nlohmann::json::parse(lines[2])["file"], Path("short.bin"));
}

#if defined(__aarch64__)
constexpr uint16_t kOtherMachine = EM_X86_64;
constexpr const char *kOtherName = "x86_64";
#else
constexpr uint16_t kOtherMachine = EM_AARCH64;
constexpr const char *kOtherName = "aarch64";
#endif
// The plug-in built here needs musl's libc.so where the tests are built against musl.
#if defined(__GLIBC__)
constexpr bool kBuiltForMusl = false;
#else
constexpr bool kBuiltForMusl = true;
#endif

// An empty entry of a run path is the current folder of whoever runs the
// program: a library planted there would be loaded ahead of the system's.
TEST(BuiltTree, RunPathsNameNoFolderRelativeToTheCaller)
{
    for (const char *file : {kCamtool, kPlugin}) {
        const camtest::ElfFile elf(file);
        ASSERT_TRUE(elf.Valid()) << file;
        const std::string runPath = elf.RunPath().value_or("");
        std::istringstream entries(runPath);
        for (std::string entry; std::getline(entries, entry, ':');) {
            EXPECT_TRUE(entry.rfind('/', 0) == 0 || entry.rfind("$ORIGIN", 0) == 0)
                << file << ": entry \"" << entry << "\" of " << runPath;
        }
        EXPECT_TRUE(runPath.empty() || runPath.back() != ':') << file << ": " << runPath;
    }
}

// A copy of the plug-in with another machine in its ELF header, and its C++
// library's name in the dynamic strings replaced by `library` (no longer than
// it); without `runPath` its run path entry becomes one the loader ignores.
void WriteForeignPlugin(const std::string &path, const std::string &library, bool runPath)
{
    const camtest::ElfFile elf(kPlugin);
    ASSERT_TRUE(elf.Valid());
    std::string bytes(elf.Bytes());
    const std::string_view names = elf.Section(".dynstr").value_or("");
    size_t at = std::string::npos;
    std::string old;
    for (const char *name : {"libstdc++.so.6", "libc++.so.1"}) {
        const size_t found = names.find(std::string(name) + '\0');
        if (found != std::string::npos && (found == 0 || names[found - 1] == '\0')) {
            at = static_cast<size_t>(names.data() - elf.Bytes().data()) + found;
            old = name;
        }
    }
    ASSERT_NE(at, std::string::npos) << "the plug-in names no C++ library";
    ASSERT_LE(library.size(), old.size());
    bytes.replace(at, old.size(), library + std::string(old.size() - library.size(), '\0'));
    bytes[offsetof(Elf64_Ehdr, e_machine)] = static_cast<char>(kOtherMachine & 0xFF);
    bytes[offsetof(Elf64_Ehdr, e_machine) + 1] = static_cast<char>(kOtherMachine >> 8);
    const std::string_view dynamic = elf.Section(".dynamic").value_or("");
    const size_t base = static_cast<size_t>(dynamic.data() - elf.Bytes().data());
    for (size_t entry = 0; !runPath && entry + sizeof(Elf64_Dyn) <= dynamic.size(); entry += sizeof(Elf64_Dyn)) {
        Elf64_Dyn dyn{};
        std::memcpy(&dyn, dynamic.data() + entry, sizeof dyn);
        if (dyn.d_tag == DT_RUNPATH || dyn.d_tag == DT_RPATH) {
            dyn.d_tag = DT_DEBUG;
            std::memcpy(bytes.data() + base + entry, &dyn, sizeof dyn);
        }
    }
    std::ofstream(path, std::ios::binary) << bytes;
    ASSERT_EQ(camtest::ElfFile(path).RunPath().has_value(), runPath);
}

// The loader refuses it, and camtool says what it is and how to run a camtool
// of its kind. The emulator's loader finds only the C library by itself: a
// plug-in that needs libc++ needs that library's folder named, and one without
// a run path the folder of the platform libraries, which camtool names when
// they lie beside the plug-in.
TEST_F(Manners, PluginOfAnotherArchitectureIsNamedAsSuch)
{
    Sample("sample.bin");
    const std::string folder = std::filesystem::path(Path("other.so")).parent_path().string();
    struct Case {
        std::string library;
        bool runPath;
        bool platformBeside;    // libhilog.so and libffrt.so in the plug-in's folder
        std::string searchPath; // what -E LD_LIBRARY_PATH= names; empty: no such option
    };
    const std::vector<Case> cases{
        {"libc++.so.1", true, false, "FOLDER-OF-LIBC++"},
        {"libq.so.1", true, false, ""},
        {"libq.so.1", false, false, "FOLDER-OF-LIBHILOG"},
        {"libc++.so.1", false, false, "FOLDER-OF-LIBC++:FOLDER-OF-LIBHILOG"},
        {"libq.so.1", false, true, folder},
        {"libc++.so.1", false, true, "FOLDER-OF-LIBC++:" + folder},
        {"libc.so", true, false, ""}, // musl's C library: the emulator's root is a musl sysroot
    };
    for (const Case &c : cases) {
        WriteForeignPlugin(Path("other.so"), c.library, c.runPath);
        for (const char *library : {"libhilog.so", "libffrt.so"}) {
            std::filesystem::remove(Path(library));
            if (c.platformBeside) {
                std::ofstream(Path(library)) << "stand-in";
            }
        }
        ToolRun run = Camtool({"--plugin", Path("other.so"), "inspect", Path("sample.bin")});
        const std::string label = c.library + (c.runPath ? ", run path" : ", no run path") + "\n" + run.err;
        const bool musl = kBuiltForMusl || c.library == "libc.so";
        const std::string root = !musl ? "/usr/" : kOtherMachine == EM_AARCH64 ? "DEVICE-SYSROOT " : "MUSL-SYSROOT ";
        EXPECT_EQ(run.status, 3);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.find("it needs musl's libc.so") != std::string::npos, musl) << label;
        for (const std::string &part : {Path("other.so") + " is a plug-in built for " + kOtherName,
                                        std::string("qemu-") + kOtherName + " -L " + root}) {
            EXPECT_NE(run.err.find(part), std::string::npos) << part << "\n" << label;
        }
        if (c.searchPath.empty()) {
            EXPECT_EQ(run.err.find("LD_LIBRARY_PATH"), std::string::npos) << label;
        } else {
            EXPECT_NE(run.err.find(" -E LD_LIBRARY_PATH=" + c.searchPath + " "), std::string::npos) << label;
        }
        EXPECT_EQ(run.err.find("it needs libc++.so.1 of " + std::string(kOtherName)) != std::string::npos,
                  c.library == "libc++.so.1")
            << label;
        EXPECT_EQ(run.err.find("no run path") != std::string::npos, !c.runPath) << label;
        EXPECT_EQ(run.err.find("libhilog.so and libffrt.so") != std::string::npos, !c.runPath) << label;
    }
}

// A report that cannot be written is an error for every command that prints one;
// sample and import-raw print none there, so a full standard output is no concern of theirs.
TEST_F(Manners, FullStandardOutputExitsOneOnEveryPath)
{
    Sample("sample.bin");
    RunOptions full;
    full.output = "/dev/full";
    const std::vector<std::vector<std::string>> printing{{"--help"},
                                                         {"help", "inspect"},
                                                         {"--version"},
                                                         {"inspect", Path("sample.bin")},
                                                         {"inspect", "--json", Path("sample.bin")}};
    for (const std::vector<std::string> &args : printing) {
        ToolRun run = Camtool(args, full);
        EXPECT_EQ(run.status, 1) << args[0];
        EXPECT_NE(run.err.find("cannot write to standard output: No space left on device"), std::string::npos)
            << run.err;
    }
    EXPECT_EQ(Camtool({"sample", Path("again.bin")}, full).status, 0);
}

} // namespace
} // namespace tooltest
