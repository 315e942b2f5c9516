// A fresh load of the plug-in per test, reached only through its entry points.
#ifndef TESTS_PLUGIN_FIXTURE_H
#define TESTS_PLUGIN_FIXTURE_H

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hilog_dict.h"
#include "hilog_stub.h"
#include "plugin_loader.h"

namespace camtest {

class PluginTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the plug-in (again); the singletons come into being.
    void Load();
    // Drops every reference this test holds and unloads the plug-in.
    void Unload();

    std::shared_ptr<HalCamera::ISensorSpec> Spec();
    std::shared_ptr<HalCamera::IImagingParam> Param();
    int32_t &LogLevel() { return *logLevel; }
    template <typename Fn> Fn Entry(const char *name)
    {
        std::string error;
        void *address = plugin->EntryPoint(name, &error);
        EXPECT_NE(address, nullptr) << error;
        return reinterpret_cast<Fn>(address);
    }

    // The log calls made since the last call of this function.
    static std::vector<hilog_stub::Record> Logs() { return hilog_stub::TakeRecords(); }
    // Whether the plug-in's file is still mapped in this process: after Unload, on a C library
    // whose dlclose never unloads (musl), where the module keeps its state until exit.
    static bool Resident();
    // The plug-in's log lines of this process's exit, as HILOG_STDERR shows them: a child forked
    // from here exits, running the destructors that a library kept after dlclose runs then.
    static std::string LogLinesAtExit();

    std::optional<camtool::Plugin> plugin;
    GetSpecFn getSpec = nullptr;
    GetParamFn getParam = nullptr;
    int32_t *logLevel = nullptr;
};

// A test of the module's first load: it starts with no plug-in in the process, so its Load()
// constructs the module afresh whether or not the C library unloads on dlclose. Where it does
// not, that holds for a test run in a process of its own, as ctest runs every test.
class FirstLoadTest : public PluginTest {
protected:
    void SetUp() override;
};

// A loaded plug-in and a reference to its sensor specification; the log is
// empty when the test body starts.
class SpecTest : public PluginTest {
protected:
    void SetUp() override;
    void TearDown() override;

    std::shared_ptr<HalCamera::ISensorSpec> spec;
};

// One recorded message is of this level and tag, and its format is the full
// "T:%{public}u <function><line>: <callerFormat>".
::testing::AssertionResult IsLog(const hilog_stub::Record &record, int level, const std::string &tag,
                                 const std::string &function, const std::string &callerFormat);

// The messages of one tag.
std::vector<hilog_stub::Record> WithTag(const std::vector<hilog_stub::Record> &records, const std::string &tag);

// A 57432-byte module record filled with zeros.
std::vector<uint8_t> EmptyRecord();
// A record with module id 0x4E, the EEPROM-present byte and a valid checksum.
std::vector<uint8_t> ValidRecord();
// Stores the big-endian checksum of bytes 0-16378 into bytes 16379-16380.
void SealRecord(std::vector<uint8_t> &record);

// Runs body in a child forked from this process and returns what it returned: each run meets the
// module as it is now, however the one before changed it, which reloading gives only where
// dlclose unloads. An empty optional when the child did not end normally.
std::optional<std::string> InForkedCopy(const std::function<std::string()> &body);

// Kernel id of the calling thread.
unsigned int ThreadId();

} // namespace camtest

#endif
