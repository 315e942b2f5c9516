// The camera file log. The log directory of the product is fixed; this test
// executable interposes fopen to redirect it, and gettimeofday to set the clock.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "plugin_fixture.h"

namespace {

// Calls the plug-in's file log and reads back the files it leaves. The interposed fopen and
// gettimeofday are steered by the globals here: the fixture points them at a fresh directory and a
// fixed time before each test and resets them afterwards. While they are unset, both functions
// pass their calls on to the C library.
std::string g_logDir;                // where "/data/vendor/camera/" leads during a test
std::optional<struct timeval> g_now; // the clock, when a test sets it
bool g_clockFails = false;

template <typename Fn> Fn Next(const char *name)
{
    // RTLD_NEXT searches the objects after this executable; a plain lookup by name could find the
    // replacement itself and recurse without end.
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" __attribute__((visibility("default"))) FILE *fopen(const char *path, const char *mode)
{
    static const auto real = Next<FILE *(*)(const char *, const char *)>("fopen");
    const std::string fixed = "/data/vendor/camera/";
    std::string target = path;
    // Only paths below the fixed directory are redirected; other files the process opens keep
    // their path.
    if (!g_logDir.empty() && target.compare(0, fixed.size(), fixed) == 0) {
        target = g_logDir + "/" + target.substr(fixed.size());
    }
    return real(target.c_str(), mode);
}

// Declared as the C library declares it: noexcept for glibc, not for musl.
extern "C" __attribute__((visibility("default"))) int
gettimeofday(struct timeval *__restrict tv, void *__restrict tz) noexcept(noexcept(::gettimeofday(tv, tz)))
{
    static const auto real = Next<int (*)(struct timeval *, void *)>("gettimeofday");
    // Tested before g_now, because SetUp always sets a time and the failure has to win over it.
    if (g_clockFails) {
        return -1;
    }
    if (g_now) {
        *tv = *g_now;
        return 0;
    }
    return real(tv, tz);
}

namespace {

using namespace camtest;
using LogFileFn = int (*)(const char *, ...);

class FileLog : public PluginTest {
protected:
    void SetUp() override
    {
        // At() takes its fields as UTC, so the local zone must be UTC too for the expected file
        // names and times to hold on every machine.
        setenv("TZ", "UTC", 1);
        tzset();
        // The process id keeps test processes running side by side apart; remove_all clears what
        // an earlier process with the same id left behind.
        dir = std::filesystem::temp_directory_path() / ("camlog." + std::to_string(getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        g_logDir = dir.string();
        PluginTest::SetUp();
        logFile = Entry<LogFileFn>("CamLogPrintFile");
        At(2026, 3, 7, 9, 5, 1, 123);
    }
    void TearDown() override
    {
        // The redirection stays in place until the base class is done, and the directory goes
        // last.
        PluginTest::TearDown();
        g_logDir.clear();
        g_now.reset();
        g_clockFails = false;
        std::filesystem::remove_all(dir);
    }
    static void At(int year, int month, int day, int hour, int minute, int second, long micros)
    {
        struct tm t {};
        // struct tm counts years from 1900 and months from 0: March 2026 becomes 126 and 2.
        t.tm_year = year - 1900;
        t.tm_mon = month - 1;
        t.tm_mday = day;
        t.tm_hour = hour;
        t.tm_min = minute;
        t.tm_sec = second;
        g_now = timeval{timegm(&t), micros};
    }
    std::string Read(const std::string &name) const
    {
        // A file that does not exist reads as an empty string, so a missing log shows as a failed
        // comparison.
        std::ifstream in(dir / name, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        return content.str();
    }
    size_t FileCount() const
    {
        return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
    }
    // Holds the id of the calling thread, so it matches only lines logged from that same thread.
    std::string Ids() const { return std::to_string(getpid()) + " " + std::to_string(ThreadId()); }

    std::filesystem::path dir;
    LogFileFn logFile = nullptr;
};

TEST_F(FileLog, LineLayout)
{
    EXPECT_EQ(logFile("open %s", "cam0"), 0);
    // The line break comes before the line, not after it, and the 123 microseconds are padded to
    // six digits.
    EXPECT_EQ(Read("camera_03_07_09_05.log"), "\n03-07 09:05:01.000123  " + Ids() + " open cam0");
    EXPECT_EQ(FileCount(), 1u);
}

TEST_F(FileLog, OneFilePerMinuteLinesInCallOrder)
{
    logFile("first %d", 1);
    // The last microsecond of 09:05 still goes to the first file; the next one starts the 09_06
    // file.
    At(2026, 3, 7, 9, 5, 59, 999999);
    logFile("second");
    At(2026, 3, 7, 9, 6, 0, 0);
    logFile("third");
    EXPECT_EQ(Read("camera_03_07_09_05.log"),
              "\n03-07 09:05:01.000123  " + Ids() + " first 1\n03-07 09:05:59.999999  " + Ids() + " second");
    EXPECT_EQ(Read("camera_03_07_09_06.log"), "\n03-07 09:06:00.000000  " + Ids() + " third");
}

TEST_F(FileLog, LongMessageIsCutAt511Characters)
{
    const std::string message(1000, 'm');
    EXPECT_EQ(logFile("%s", message.c_str()), 0);
    const std::string line = Read("camera_03_07_09_05.log");
    const std::string prefix = "\n03-07 09:05:01.000123  " + Ids() + " ";
    // The limit covers the whole line, with its line break and prefix: if the prefix takes 34
    // characters, 477 of the message remain.
    ASSERT_EQ(line.size(), 511u);
    EXPECT_EQ(line.substr(0, prefix.size()), prefix);
    EXPECT_EQ(line.find_first_not_of('m', prefix.size()), std::string::npos);
}

TEST_F(FileLog, EmptyMessageWritesThePrefix)
{
    EXPECT_EQ(logFile(""), 0);
    EXPECT_EQ(Read("camera_03_07_09_05.log"), "\n03-07 09:05:01.000123  " + Ids() + " ");
}

TEST_F(FileLog, RefusedFormatWritesNothing)
{
    EXPECT_LT(logFile(nullptr), 0);
    EXPECT_LT(logFile("%n"), 0);
    // A refused format must be turned down before the file is opened, or an empty one would be
    // left here.
    EXPECT_EQ(FileCount(), 0u);
}

TEST_F(FileLog, MissingDirectoryIsNotCreated)
{
    g_logDir = (dir / "absent").string();
    // The line is lost, yet the result is still 0: a log file that cannot be opened is not
    // reported to the caller.
    EXPECT_EQ(logFile("lost"), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "absent"));
    EXPECT_EQ(FileCount(), 0u);
}

TEST_F(FileLog, UnreadableClockGivesALineWithoutPrefixInTheEpochFile)
{
    g_clockFails = true;
    EXPECT_EQ(logFile("no clock %d", 7), 0);
    // Without a clock the name comes from time 0, 1 January 00:00 in UTC, and even the leading
    // line break is left out.
    EXPECT_EQ(Read("camera_01_01_00_00.log"), "no clock 7");
}

} // namespace
