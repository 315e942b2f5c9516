/*
 * Each test gets a temporary root with a work folder inside it, and the whole tree is removed when
 * the test ends. A run builds an argument list and an environment, spawns the program with its
 * output sent to files, waits for it, and reads those files back into a ToolRun. The captured
 * output sits beside the work folder, not in it, so it does not show up among the names a test
 * lists. The free functions at the end prepare a preload environment and pick apart reports and
 * records.
 */
#include "tool_fixture.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tool_paths.h"

extern char **environ;

namespace tooltest {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

void ToolTest::SetUp()
{
    std::string pattern = (fs::temp_directory_path() / "camtool-test-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so the pattern must be a writable string, and it then
    // holds the real folder name.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    fs::create_directory(root_ + "/work");
}

void ToolTest::TearDown()
{
    fs::remove_all(root_);
}

std::string ToolTest::Path(const std::string &name) const
{
    return root_ + "/work/" + name;
}

ToolRun ToolTest::Camtool(const std::vector<std::string> &args, const RunOptions &options)
{
    std::vector<std::string> words = options.prefix;
    // The last element of kLauncher is a terminator and is left out; an array of just that element
    // adds no words.
    words.insert(words.end(), std::begin(kLauncher), std::end(kLauncher) - 1);
    words.emplace_back(kCamtool);
    words.insert(words.end(), args.begin(), args.end());
    // These pointers refer into the strings of words, which must not change or grow until the
    // spawn is done.
    std::vector<char *> argv;
    for (std::string &word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> env = options.env;
    std::vector<char *> envp;
    for (std::string &entry : env) {
        envp.push_back(entry.data());
    }
    for (char **entry = environ; *entry != nullptr; ++entry) {
        envp.push_back(*entry); // the first of two entries of one name is the one that counts
    }
    envp.push_back(nullptr);

    const std::string outPath = options.output.empty() ? root_ + "/stdout" : options.output;
    const std::string errPath = root_ + "/stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!options.input.empty()) {
        posix_spawn_file_actions_addopen(&actions, 0, options.input.c_str(), O_RDONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ToolRun run;
    EXPECT_EQ(spawned, 0) << "cannot start " << argv[0];
    int wait = 0;
    if (spawned == 0 && waitpid(pid, &wait, 0) == pid) {
        // A process ended by signal 2 gives 130.
        run.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : 128 + WTERMSIG(wait);
    }
    // A caller's own output target is not read back: /dev/full, for one, would supply zeros
    // without end.
    run.out = options.output.empty() ? Slurp(outPath) : "";
    run.err = Slurp(errPath);
    return run;
}

Bytes ToolTest::Sample(const std::string &name)
{
    ToolRun run = Camtool({"sample", Path(name)});
    EXPECT_EQ(run.status, 0) << run.err;
    return Read(name);
}

void ToolTest::Write(const std::string &name, const Bytes &bytes) const
{
    std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes ToolTest::Read(const std::string &name) const
{
    std::string text = Slurp(Path(name));
    return Bytes(text.begin(), text.end());
}

std::vector<std::string> ToolTest::Entries() const
{
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(root_ + "/work")) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> Preload(const std::string &library)
{
    if (std::size(kLauncher) > 1) {
        return {"QEMU_SET_ENV=LD_PRELOAD=" + library};
    }
    // AddressSanitizer wants to come first; the preloaded library does not use it.
    const char *asan = std::getenv("ASAN_OPTIONS");
    // This entry hides the inherited ASAN_OPTIONS, so it repeats the old value and appends its own
    // setting.
    return {"LD_PRELOAD=" + library,
            std::string("ASAN_OPTIONS=") + (asan != nullptr ? asan : "") + ":verify_asan_link_order=0"};
}

nlohmann::json ReportOf(const ToolRun &run)
{
    EXPECT_EQ(run.status, 0) << run.err;
    // With exceptions off, malformed text gives a discarded value, which fails the object check
    // instead of throwing.
    nlohmann::json report = nlohmann::json::parse(run.out, nullptr, false);
    EXPECT_TRUE(report.is_object()) << run.out;
    return report;
}

std::string Hex(const Bytes &bytes, size_t offset, size_t count)
{
    std::ostringstream text;
    text << std::uppercase << std::hex;
    for (size_t i = offset; i < offset + count; ++i) {
        // Two digits per byte keep the leading zero: 0x0A prints as 0A.
        text << (bytes[i] >> 4) << (bytes[i] & 0xF);
    }
    return text.str();
}

unsigned Checksum(const Bytes &record)
{
    unsigned sum = 0;
    // The record must hold at least 16379 bytes. The sum cannot overflow: 16379 * 255 is 4176645.
    for (size_t i = 0; i < 16379; ++i) {
        sum += record[i];
    }
    return sum % 0xFFFF;
}

std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A final newline adds no empty line, but blank lines inside count: "a\n\nb\n" gives three.
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

} // namespace tooltest
