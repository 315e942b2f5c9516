// The platform-log stream of the plug-in: level gate, domains, tags, task id
// and the dictionary reference into the library file on disk.
#include <gtest/gtest.h>

#include "elf_file.h"
#include "plugin_fixture.h"

namespace {

using namespace camtest;

// Makes the plug-in log through ordinary calls on its sensor specification and examines the
// records that arrive: which levels pass the gate, which domain each carries, how the text is
// rendered and where its format lies in the library file. Calling Logs() without using its result
// drops earlier records, so a test sees only what it caused itself. Tests that depend on the very
// first messages use the fixture that starts before the module is loaded.
constexpr unsigned int kEven = 0xD002BA0;
constexpr unsigned int kOdd = 0xD002BA5;

// One message at each of the levels error, warning and info.
void LogOneOfEach(HalCamera::ISensorSpec &spec)
{
    // The order matters: LevelGate compares the levels in sequence, with the error first, then the
    // warning, then the info.
    spec.GetOTPLength(1);
    spec.GetSensorType();
    spec.OemOtpSupport();
}

using LogConvention = PluginTest;
// The module's messages from its construction on.
using LogConventionFromLoad = FirstLoadTest;

TEST_F(LogConvention, LevelGate)
{
    struct Case {
        int32_t level;
        std::vector<int> emitted;
    };
    // Zero and below silence everything, and each step from 1 to 3 lets one more level through.
    // From 3 up the list stays the same, as these three calls log nothing at debug level.
    const Case cases[] = {{-1, {}},
                          {0, {}},
                          {1, {LOG_ERROR}},
                          {2, {LOG_ERROR, LOG_WARN}},
                          {3, {LOG_ERROR, LOG_WARN, LOG_INFO}},
                          {4, {LOG_ERROR, LOG_WARN, LOG_INFO}},
                          {100, {LOG_ERROR, LOG_WARN, LOG_INFO}}};
    for (const Case &c : cases) {
        LogLevel() = c.level;
        Logs();
        LogOneOfEach(*Spec());
        std::vector<int> levels;
        for (const auto &log : Logs()) {
            levels.push_back(log.level);
        }
        EXPECT_EQ(levels, c.emitted) << "gHalLogLevel " << c.level;
    }
}

TEST_F(LogConvention, DebugNeedsLevelFour)
{
    // Makes sure debug lines were let through until now; otherwise the silence below would prove
    // nothing about level 3.
    EXPECT_EQ(LogLevel(), 4);
    LogLevel() = 3;
    Logs();
    Unload(); // the destructor's debug line is gated off
    EXPECT_TRUE(Logs().empty());
    if (Resident()) { // the destructor runs at exit instead
        EXPECT_EQ(LogLinesAtExit().find("~R264KVNSpec"), std::string::npos);
    }
}

TEST_F(LogConventionFromLoad, DomainsAlternatePerSourceFileFromEven)
{
    Load(); // the constructor's line is the module source's first message
    auto spec = Spec();
    spec->OemOtpSupport();
    spec->GetOTPLength(1);
    LogLevel() = 0;
    spec->OemOtpSupport(); // not emitted, so it does not flip the domain
    LogLevel() = 4;
    spec->OemOtpSupport();
    spec->GetOTPLength(1);
    std::vector<std::pair<std::string, unsigned int>> seen;
    for (const auto &log : Logs()) {
        seen.emplace_back(log.tag, log.domain);
    }
    // Each source file alternates on its own: R264KVNSpec goes even, odd, even while SensorSpec
    // goes even, odd. Had the suppressed call flipped the domain, the fourth entry would be odd.
    const std::vector<std::pair<std::string, unsigned int>> expected = {{"R264KVNSpec", kEven},
                                                                        {"R264KVNSpec", kOdd},
                                                                        {"SensorSpec", kEven},
                                                                        {"R264KVNSpec", kEven},
                                                                        {"SensorSpec", kOdd}};
    EXPECT_EQ(seen, expected);
}

TEST_F(LogConvention, LeadingArgumentsAndRenderedText)
{
    auto spec = Spec();
    Logs();
    spec->SetOTP(nullptr);
    auto logs = Logs();
    ASSERT_EQ(logs.size(), 1u);
    const auto &log = logs[0];
    EXPECT_EQ(log.type, LOG_CORE);
    ASSERT_GE(log.args.size(), 2u);
    EXPECT_EQ(log.args[0], std::to_string(ThreadId()));
    // The format starts with the 13 characters of "T:%{public}u ", and the piece taken runs up to
    // and including the '>': with '>' at 40 it is 28 characters long, from 13 to 40. Taking it
    // from the format keeps the test independent of its content.
    const std::string line = log.formatText.substr(13, log.formatText.find('>') - 12);
    EXPECT_EQ(log.text, "T:" + std::to_string(ThreadId()) + " " + line + ": SetOTP input otpData is nullptr pointer\n");
}

TEST_F(LogConventionFromLoad, DictionaryReferenceFindsTheFormatInTheLibraryFile)
{
    ElfFile library(CAM_PLUGIN_PATH);
    ASSERT_TRUE(library.Valid());
    auto section = library.Section("_hilog_");
    ASSERT_TRUE(section.has_value());
    auto buildId = library.BuildIdWord();
    ASSERT_TRUE(buildId.has_value());

    Load();
    auto spec = Spec();
    LogOneOfEach(*spec);
    std::vector<uint8_t> record = EmptyRecord();
    spec->SetOTP(record.data());
    spec->GetE2promStatus();
    spec->SetSensorIndex(1);
    // The object's code lies in the plug-in, so the last reference held here has to go before the
    // unload.
    spec.reset();
    Unload();
    auto logs = Logs();
    // The destructor's line comes at the unload where the C library unloads, else at exit.
    ASSERT_GE(logs.size(), Resident() ? 6u : 7u);
    for (const auto &log : logs) {
        EXPECT_EQ(log.dictBuildId, *buildId);
        // The offset is checked first, since the next line reads from it up to a zero byte.
        ASSERT_LT(log.dictFormatOffset, section->size());
        EXPECT_EQ(std::string(section->data() + log.dictFormatOffset), log.formatText);
    }
}

TEST_F(LogConvention, FullFormatsLiveOnlyInTheirSection)
{
    ElfFile library(CAM_PLUGIN_PATH);
    auto section = library.Section("_hilog_");
    ASSERT_TRUE(section.has_value());
    size_t formats = 0;
    for (size_t at = 0; at < section->size();) {
        // The section holds zero-terminated formats back to back; the view ends at the zero, and
        // the step at the end of the loop moves past it.
        std::string_view format(section->data() + at);
        if (format.empty()) {
            ++at; // alignment padding
            continue;
        }
        ++formats;
        EXPECT_EQ(format.substr(0, 13), "T:%{public}u ");
        for (const auto &[name, data] : library.LoadedSections()) {
            if (name != "_hilog_") {
                // A second copy in another loaded section would mean the full text is also carried
                // outside the dictionary.
                EXPECT_EQ(data.find(format), std::string_view::npos) << format << " also in " << name;
            }
        }
        at += format.size() + 1;
    }
    // Guards against a section that is empty or nearly so, for which the loop would pass without
    // checking much.
    EXPECT_GE(formats, 30u);
}

} // namespace
