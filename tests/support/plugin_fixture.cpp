/*
 * Gives each test its own load of the plug-in and supplies helpers for checking log records and
 * building module records. SetUp empties the log, loads the library and resolves its entry points;
 * TearDown unloads it and empties the log again, so messages do not carry over to the next test.
 * SpecTest adds a specification object, which has to be released before the library goes.
 */
#include "plugin_fixture.h"

#include <sys/syscall.h>
#include <unistd.h>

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
