// An OUT that is a symbolic link: the link stays, and the file it names is
// written whole, kept as it was, or refused as an OUT of its kind is.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <filesystem>

#include "tool_fixture.h"

namespace tooltest {
namespace {

namespace fs = std::filesystem;

using Output = ToolTest;

// What the link at `path` holds, or "" when `path` is no link.
std::string LinkText(const std::string &path)
{
    std::error_code error;
    return fs::read_symlink(path, error).string();
}

mode_t ModeOf(const std::string &path)
{
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

std::vector<std::string> EntriesOf(const std::string &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A relative link is taken from the link's own folder; an absolute one from the root.
TEST_F(Output, LinkStaysAndTheFileItNamesIsReplacedWhole)
{
    struct Link {
        const char *name;
        std::string text;
    };
    struct Case {
        const char *what;
        std::vector<Link> links; // made in order; the first is OUT
        std::vector<std::string> entries;
    };
    fs::create_directory(Path("records"));
    const Case cases[] = {
        {"one link", {{"out.bin", "records/a.bin"}}, {"out.bin", "records"}},
        {"two links", {{"out.bin", "hop.bin"}, {"hop.bin", Path("records/a.bin")}}, {"hop.bin", "out.bin", "records"}},
    };
    for (const Case &c : cases) {
        Write("records/a.bin", Bytes{'o', 'l', 'd'});
        ASSERT_EQ(chmod(Path("records/a.bin").c_str(), 0640), 0);
        for (const Link &link : c.links) {
            ASSERT_EQ(symlink(link.text.c_str(), Path(link.name).c_str()), 0) << link.name;
        }
        ToolRun run = Camtool({"sample", Path("out.bin")});
        ASSERT_EQ(run.status, 0) << c.what << ": " << run.err;
        for (const Link &link : c.links) {
            EXPECT_EQ(LinkText(Path(link.name)), link.text) << c.what << ": " << link.name;
        }
        EXPECT_EQ(Read("records/a.bin").size(), kRecordSize) << c.what;
        EXPECT_EQ(ModeOf(Path("records/a.bin")), 0640) << c.what;
        EXPECT_EQ(Entries(), c.entries) << c.what;
        EXPECT_EQ(EntriesOf(Path("records")), std::vector<std::string>{"a.bin"}) << c.what;
        for (const Link &link : c.links) {
            std::remove(Path(link.name).c_str());
        }
    }
}

// Standard output's entry under /proc (where /dev/stdout leads) is a link to
// the file it was redirected to. That entry, not /dev/stdout, so that a
// regression cannot replace a node in the machine's /dev.
TEST_F(Output, StandardOutputRedirectedToAFileIsWrittenThrough)
{
    RunOptions options;
    options.output = Path("captured.bin");
    ToolRun run = Camtool({"sample", "/proc/self/fd/1"}, options);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Read("captured.bin").size(), kRecordSize);
    EXPECT_EQ(Entries(), std::vector<std::string>{"captured.bin"});
}

// A link that names nothing yet gives the file it names, made as a new OUT is.
TEST_F(Output, DanglingLinkGetsTheFileItNames)
{
    fs::create_directory(Path("records"));
    ASSERT_EQ(symlink("records/new.bin", Path("out.bin").c_str()), 0);
    const mode_t saved = umask(027);
    ToolRun run = Camtool({"sample", Path("out.bin")});
    umask(saved);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(LinkText(Path("out.bin")), "records/new.bin");
    EXPECT_EQ(Read("records/new.bin").size(), kRecordSize);
    EXPECT_EQ(ModeOf(Path("records/new.bin")), 0640);
    EXPECT_EQ(EntriesOf(Path("records")), std::vector<std::string>{"new.bin"});
}

// A link to what cannot be replaced by a file is refused, and the link and
// what it names stay as they were. A pipe stands for every node that is not a
// file (a link to a device under /dev would put the machine's own at risk).
TEST_F(Output, LinkToAFolderPipeOrItselfIsLeftAlone)
{
    struct Case {
        const char *text;
        std::string reason; // as the C library words it, where it is the system's
    };
    fs::create_directory(Path("folder"));
    ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0644), 0);
    for (const Case &c : {Case{"folder", std::strerror(EISDIR)}, Case{"pipe", "not a regular file"},
                          Case{"out.bin", std::strerror(ELOOP)}}) {
        ASSERT_EQ(symlink(c.text, Path("out.bin").c_str()), 0);
        ToolRun run = Camtool({"sample", Path("out.bin")});
        EXPECT_EQ(run.status, 1) << c.text;
        EXPECT_EQ(run.err, "camtool: cannot write " + Path("out.bin") + ": " + c.reason + "\n") << c.text;
        EXPECT_EQ(LinkText(Path("out.bin")), c.text);
        EXPECT_EQ(Entries(), (std::vector<std::string>{"folder", "out.bin", "pipe"})) << c.text;
        EXPECT_TRUE(fs::is_empty(Path("folder"))) << c.text;
        EXPECT_TRUE(fs::is_fifo(Path("pipe"))) << c.text;
        std::remove(Path("out.bin").c_str());
    }
}

} // namespace
} // namespace tooltest
