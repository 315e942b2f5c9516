// Sensor type, OTP length, OTP debug record, OTP fields by key and time text.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <regex>

#include "plugin_fixture.h"

namespace {

using namespace camtest;

using OtpHelpers = SpecTest;

TEST_F(OtpHelpers, SensorTypeTriesFragmentsInKeyOrder)
{
    // Names holding two fragments show the order: "x_SUNNY_M03" gives 12 for M03, not 3 for SUNNY,
    // and "x_LUXVISIONS_LG" gives 5 for LG, not 12. The last row group holds the misses: matching
    // is case-sensitive, and an incomplete "_M0" or an empty name finds nothing.
    const std::pair<const char *, int> cases[] = {
        {"imx_BYD", 10}, {"x_FOXCONN", 6},  {"a_LG_b", 5},       {"x_LUXVISIONS", 12},
        {"s_M01", 3},    {"s_M02", 6},      {"s_M03", 12},       {"s_M04", 9},
        {"s_M05", 10},   {"s_M06", 2},      {"s_M07", 5},        {"s_M08", 11},
        {"s_M09", 8},    {"ov_OFILM", 2},   {"_QTECH", 8},       {"s_SAMSUNG", 9},
        {"s_SHARP", 11}, {"imx_SUNNY", 3},  {"x_SUNNY_M03", 12}, {"x_LUXVISIONS_LG", 5},
        {"default", -1}, {"imx_sunny", -1}, {"_M0", -1},         {"", -1},
    };
    for (const auto &[name, code] : cases) {
        spec->SetSensorName(name);
        EXPECT_EQ(spec->GetSensorType(), code) << name;
        auto logs = Logs();
        // Every lookup logs exactly one line, a warning for a miss and an info line for a hit.
        // Argument 0 is the thread id, so the name is argument 1 and the code argument 2.
        ASSERT_EQ(logs.size(), 1u) << name;
        if (code == -1) {
            EXPECT_TRUE(IsLog(logs[0], LOG_WARN, "SensorSpec", "GetSensorType",
                              "sensorName:%{public}s not detected, check if need support arCore"));
            EXPECT_EQ(logs[0].args[1], name);
        } else {
            EXPECT_TRUE(IsLog(logs[0], LOG_INFO, "SensorSpec", "GetSensorType",
                              "sensorName:%{public}s, moduleType:%{public}d"));
            EXPECT_EQ(logs[0].args[2], std::to_string(code));
        }
    }
}

TEST_F(OtpHelpers, OtpLengthByType)
{
    EXPECT_EQ(spec->GetOTPLength(0), 57432u);
    // Types 4 and 1 both return 0, but 4 does so silently while 1 is reported as an error. The
    // return value alone does not tell them apart.
    EXPECT_EQ(spec->GetOTPLength(4), 0u);
    EXPECT_TRUE(Logs().empty());
    EXPECT_EQ(spec->GetOTPLength(1), 0u);
    auto logs = Logs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_TRUE(IsLog(logs[0], LOG_ERROR, "SensorSpec", "GetOTPLength", "get otp length fail!"));
}

TEST_F(OtpHelpers, DebugInfoWritesOnlyItsFirst13Bytes)
{
    std::vector<uint8_t> record = EmptyRecord();
    // Bytes 0 to 4 are copied as they are; the other eight form four 16-bit values, high byte
    // first: 0x12, 0x34 becomes 0x1234 and the final 0xFF, 0x00 becomes 0xFF00.
    const uint8_t head[13] = {0x01, 0x02, 0x03, 0x4E, 0x05, 0x12, 0x34, 0xAB, 0xCD, 0x00, 0x01, 0xFF, 0x00};
    std::memcpy(record.data(), head, sizeof head);
    spec->SetOTP(record.data());
    HalCamera::_OtpDebugInfo info;
    // The fill pattern makes bytes the call did not write recognisable: the 32 bytes from 13 to 44
    // must still hold 0x77.
    std::memset(&info, 0x77, sizeof info);
    EXPECT_EQ(spec->GetOtpDebugInfo(info), 0);
    const auto *bytes = reinterpret_cast<const uint8_t *>(&info);
    EXPECT_EQ(std::memcmp(bytes, head, 5), 0);
    EXPECT_EQ(info.otpWord5, 0x1234);
    EXPECT_EQ(info.otpWord7, 0xABCD);
    EXPECT_EQ(info.otpWord9, 0x0001);
    EXPECT_EQ(info.otpWord11, 0xFF00);
    EXPECT_EQ(std::count(bytes + 13, bytes + 45, 0x77), 32);
    EXPECT_TRUE(Logs().empty());
}

TEST_F(OtpHelpers, ValuesByKey)
{
    std::vector<uint8_t> record = EmptyRecord();
    // The "fuseid" value is the 30 bytes at 57346 to 57375, and "awb" the six bytes at 7 to 12.
    // Distinct values expose a shifted or shortened read.
    for (size_t i = 0; i < 30; ++i) {
        record[57346 + i] = static_cast<uint8_t>(0xA0 + i);
    }
    for (size_t i = 7; i < 13; ++i) {
        record[i] = static_cast<uint8_t>(i);
    }
    spec->SetOTP(record.data());

    // The old contents must be replaced, not appended to.
    std::vector<unsigned char> bytes = {9, 9};
    spec->GetOtpValue(bytes, "fuseid");
    EXPECT_EQ(bytes, std::vector<unsigned char>(record.begin() + 57346, record.begin() + 57376));
    // Keys match exactly, including case and trailing space. Each overload knows just its own key,
    // so "awb" fails here and "fuseid" fails for the char vector; a failed lookup empties the
    // vector without logging.
    for (const char *key : {"FuseId", "fuseid ", "", "awb"}) {
        bytes = {9};
        spec->GetOtpValue(bytes, key);
        EXPECT_TRUE(bytes.empty()) << key;
    }

    std::vector<char> chars = {1};
    spec->GetOtpValue(chars, "awb");
    EXPECT_EQ(chars, (std::vector<char>{7, 8, 9, 10, 11, 12}));
    for (const char *key : {"AWB", "fuseid"}) {
        chars = {1};
        spec->GetOtpValue(chars, key);
        EXPECT_TRUE(chars.empty()) << key;
    }
    EXPECT_TRUE(Logs().empty());
}

TEST_F(OtpHelpers, TimeText)
{
    char buffer[32];
    std::memset(buffer, 'x', sizeof buffer);
    // The text has 19 characters, so 20 bytes is the smallest size that also holds the terminator.
    // Byte 20 must keep its 'x'.
    EXPECT_EQ(spec->GetTime(buffer, 20), 0);
    EXPECT_TRUE(std::regex_match(buffer, std::regex(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})"))) << buffer;
    EXPECT_EQ(buffer[20], 'x');
    // A null buffer is refused silently, unlike the sizes below, which each log an error.
    EXPECT_EQ(spec->GetTime(nullptr, 20), -1);
    EXPECT_TRUE(Logs().empty());

    // The most negative size once overflowed while the count was worked out.
    for (int size : {19, 0, -5, INT_MIN}) {
        EXPECT_EQ(spec->GetTime(buffer, size), -1) << size;
        auto logs = Logs();
        ASSERT_EQ(logs.size(), 1u) << size;
        EXPECT_TRUE(IsLog(logs[0], LOG_ERROR, "SensorSpec", "GetTime", "snprintf_s return error(%{public}d)"));
        EXPECT_EQ(logs[0].args.back(), "-1");
    }
}

} // namespace
