#include "plugin_fixture.h"

#include <dlfcn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace camtest {

void PluginTest::SetUp()
{
    Logs();
    Load();
}

void PluginTest::TearDown()
{
    // Unloading comes first so that anything it logs is drained as well.
    Unload();
    Logs();
}

void PluginTest::Load()
{
    plugin.emplace();
    std::string error;
    ASSERT_TRUE(plugin->Load(CAM_PLUGIN_PATH, &error)) << error;
    getSpec = Entry<GetSpecFn>("GetSpec");
    getParam = Entry<GetParamFn>("GetParam");
    logLevel = Entry<int32_t *>("gHalLogLevel");
}

void PluginTest::Unload()
{
    // The three pointers lead into the library, so they are cleared as soon as it is gone.
    plugin.reset();
    getSpec = nullptr;
    getParam = nullptr;
    logLevel = nullptr;
}

void FirstLoadTest::SetUp()
{
    Logs();
    ASSERT_FALSE(Resident()) << "the plug-in was loaded before in this process, and this C library keeps "
                                "it after dlclose: run the test in a process of its own";
}

bool PluginTest::Resident()
{
    void *handle = dlopen(CAM_PLUGIN_PATH, RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) {
        return false;
    }
    dlclose(handle);
    return true;
}

namespace {

// Reads fd to its end.
std::string ReadAll(int fd)
{
    std::string text;
    char block[4096];
    ssize_t got;
    while ((got = read(fd, block, sizeof block)) > 0) {
        text.append(block, static_cast<size_t>(got));
    }
    return text;
}

// Runs body in a forked child whose descriptor `into` is the writing end of a pipe; the child ends
// through body. Returns what came through the pipe, or nothing when the child did not exit with 0.
std::optional<std::string> ChildOutput(int into, const std::function<void(int)> &body)
{
    int fds[2];
    if (pipe(fds) != 0) {
        return std::nullopt;
    }
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], into);
        body(into);
    }
    close(fds[1]);
    std::string text = ReadAll(fds[0]);
    close(fds[0]);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return text;
}

// The descriptor a forked copy answers on: one no test uses.
constexpr int kAnswerFd = 63;

} // namespace

std::string PluginTest::LogLinesAtExit()
{
    auto lines = ChildOutput(STDERR_FILENO, [](int) {
        setenv("HILOG_STDERR", "1", 1);
        std::exit(0);
    });
    return lines.value_or("(the exiting child failed)");
}

std::optional<std::string> InForkedCopy(const std::function<std::string()> &body)
{
    return ChildOutput(kAnswerFd, [&](int fd) {
        const std::string answer = body();
        const bool sent = write(fd, answer.data(), answer.size()) == static_cast<ssize_t>(answer.size());
        _exit(sent ? 0 : 1);
    });
}

void SpecTest::SetUp()
{
    PluginTest::SetUp();
    spec = Spec();
    Logs();
}

void SpecTest::TearDown()
{
    // The object's code lives in the plug-in, so this reference must go before the base class
    // unloads it.
    spec.reset();
    PluginTest::TearDown();
}

std::shared_ptr<HalCamera::ISensorSpec> PluginTest::Spec()
{
    std::shared_ptr<HalCamera::ISensorSpec> spec;
    getSpec(spec);
    return spec;
}

std::shared_ptr<HalCamera::IImagingParam> PluginTest::Param()
{
    std::shared_ptr<HalCamera::IImagingParam> param;
    getParam(param);
    return param;
}

::testing::AssertionResult IsLog(const hilog_stub::Record &record, int level, const std::string &tag,
                                 const std::string &function, const std::string &callerFormat)
{
    const std::string head = "T:%{public}u " + function + "<";
    const std::string tail = ">: " + callerFormat;
    const std::string &format = record.formatText;
    // The strict size comparison demands at least one character between head and tail, and the
    // search demands that all of them are digits. "GetSN<123>: x" fits, while "GetSN<>: x" does
    // not.
    bool shaped = format.size() > head.size() + tail.size() && format.compare(0, head.size(), head) == 0 &&
                  format.compare(format.size() - tail.size(), tail.size(), tail) == 0 &&
                  format.find_first_not_of("0123456789", head.size()) == format.size() - tail.size();
    if (!shaped || record.level != level || record.tag != tag) {
        return ::testing::AssertionFailure()
               << "got level " << record.level << " tag " << record.tag << " format \"" << format << "\"; want level "
               << level << " tag " << tag << " format \"" << head << "N" << tail << "\"";
    }
    return ::testing::AssertionSuccess();
}

std::vector<hilog_stub::Record> WithTag(const std::vector<hilog_stub::Record> &records, const std::string &tag)
{
    std::vector<hilog_stub::Record> picked;
    for (const auto &record : records) {
        if (record.tag == tag) {
            picked.push_back(record);
        }
    }
    return picked;
}

std::vector<uint8_t> EmptyRecord()
{
    return std::vector<uint8_t>(57432, 0);
}

void SealRecord(std::vector<uint8_t> &record)
{
    uint32_t sum = 0;
    for (size_t i = 0; i < 16379; ++i) {
        sum += record[i];
    }
    // The remainder is at most 0xFFFE. A sum of 70000 leaves 4465, which is 0x1171, stored as 0x11
    // then 0x71.
    sum %= 0xFFFF;
    record[16379] = static_cast<uint8_t>(sum >> 8);
    record[16380] = static_cast<uint8_t>(sum);
}

std::vector<uint8_t> ValidRecord()
{
    std::vector<uint8_t> record = EmptyRecord();
    for (size_t i = 0; i < 16379; ++i) {
        record[i] = static_cast<uint8_t>(i * 7 + 1);
    }
    // The module id is inside the summed range, so it must be set before sealing; byte 57376 is
    // outside it.
    record[3] = 0x4E;
    record[57376] = 1;
    SealRecord(record);
    return record;
}

unsigned int ThreadId()
{
    return static_cast<unsigned int>(syscall(SYS_gettid));
}

} // namespace camtest
