// Raw EEPROM info, module serial number and fuse-ID export, as the host reaches them.
#include <gtest/gtest.h>

#include <cstring>

#include "plugin_fixture.h"

namespace {

using namespace camtest;

// Only the top bit is set, which makes it the lowest int32_t, -2147483648.
constexpr int32_t kSpecFailure = static_cast<int32_t>(0x80000000u);

class FuseIdExport : public SpecTest {
protected:
    void SetUp() override
    {
        SpecTest::SetUp();
        spec->SetOTP(record.data());
    }
    // Reads back the whole record of 57432 bytes: the raw area of 57344 and the 88 bytes behind
    // it. GetOTP is given no size, so the vector must have its full length beforehand.
    std::vector<uint8_t> Stored()
    {
        std::vector<uint8_t> out(57432);
        spec->GetOTP(out.data());
        return out;
    }
    std::vector<uint8_t> record = ValidRecord();
};

// Neighbouring bytes differ and the pattern repeats only after 256 bytes, so a copy that is off by
// a few bytes does not compare equal. Byte 7, for example, is 7 * 13 + 5 = 96.
std::vector<uint8_t> RawImage(size_t size)
{
    std::vector<uint8_t> raw(size);
    for (size_t i = 0; i < size; ++i) {
        raw[i] = static_cast<uint8_t>(i * 13 + 5);
    }
    return raw;
}

TEST_F(FuseIdExport, RawInfoFillsTheRawArea)
{
    std::vector<uint8_t> raw = RawImage(57344);
    // A length of 0 is accepted and changes nothing.
    EXPECT_EQ(spec->SaveOtpRawInfo(raw.data(), 0), 0);
    EXPECT_EQ(Stored(), record);
    EXPECT_EQ(spec->SaveOtpRawInfo(raw.data(), 57344), 0);
    // A full image replaces the first 57344 bytes; the 88 behind them stay as SetOTP stored them.
    std::vector<uint8_t> expected = raw;
    expected.insert(expected.end(), record.begin() + 57344, record.end());
    EXPECT_EQ(Stored(), expected);
    EXPECT_TRUE(Logs().empty());
}

TEST_F(FuseIdExport, OversizedRawInfoZeroesTheRawAreaOnly)
{
    std::vector<uint8_t> raw = RawImage(57345);
    // One byte too many and a negative length must end the same way. The record is stored anew in
    // each round, because the round before has zeroed the raw area.
    for (int len : {57345, -1}) {
        spec->SetOTP(record.data());
        EXPECT_EQ(spec->SaveOtpRawInfo(raw.data(), len), kSpecFailure) << len;
        std::vector<uint8_t> stored = Stored();
        EXPECT_EQ(std::count(stored.begin(), stored.begin() + 57344, 0), 57344) << len;
        EXPECT_TRUE(std::equal(stored.begin() + 57344, stored.end(), record.begin() + 57344)) << len;
        auto logs = Logs();
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_TRUE(IsLog(logs[0], LOG_ERROR, "SensorSpec", "SaveOtpRawInfo", "%{public}s, memcpy_s info failed"));
    }
    EXPECT_EQ(spec->SaveOtpRawInfo(nullptr, 4), kSpecFailure);
    auto logs = Logs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_TRUE(IsLog(logs[0], LOG_ERROR, "SensorSpec", "SaveOtpRawInfo", "%{public}s invaild args"));
    EXPECT_EQ(logs[0].args[1], "SaveOtpRawInfo");
}

TEST_F(FuseIdExport, ModuleSerialNumberFromTheRawImage)
{
    std::vector<uint8_t> raw = RawImage(37);
    // The serial number takes bytes 7 to 36 of the image, so 7 + 30 = 37 is the shortest length
    // accepted. At 36 the call must fail and leave the record alone.
    EXPECT_EQ(spec->SaveOtpFuseid(raw.data(), 36), kSpecFailure);
    EXPECT_EQ(Stored(), record);
    auto logs = Logs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_TRUE(IsLog(logs[0], LOG_ERROR, "SensorSpec", "SaveOtpFuseid", "%{public}s, otpLength error"));

    EXPECT_EQ(spec->SaveOtpFuseid(raw.data(), 37), 0);
    std::vector<uint8_t> expected = record;
    // Image bytes 7 to 36 land at 57346 to 57375 of the record; every other byte keeps its value.
    std::copy(raw.begin() + 7, raw.begin() + 37, expected.begin() + 57346);
    EXPECT_EQ(Stored(), expected);

    // The same 30 bytes must come back through both readers, the lookup by key and GetSN.
    std::vector<unsigned char> value;
    spec->GetOtpValue(value, "fuseid");
    EXPECT_EQ(value, std::vector<unsigned char>(raw.begin() + 7, raw.begin() + 37));
    HalCamera::_CameraSn sn{};
    EXPECT_EQ(spec->GetSN(&sn), 0);
    EXPECT_EQ(std::memcmp(sn.sn, raw.data() + 7, 30), 0);

    EXPECT_EQ(spec->SaveOtpFuseid(nullptr, 37), kSpecFailure);
    logs = Logs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_TRUE(IsLog(logs[0], LOG_ERROR, "SensorSpec", "SaveOtpFuseid", "%{public}s invaild args"));
}

TEST_F(FuseIdExport, FuseIdOfAnImage)
{
    camerafuseid_t out;
    // The filler tells written bytes from unwritten ones: after the refused call fuseIdLen still
    // holds 0x5A.
    std::memset(&out, 0x5A, sizeof out);
    EXPECT_EQ(spec->GetFuseidData(nullptr, out), kSpecFailure);
    EXPECT_EQ(out.fuseIdLen, 0x5A);
    auto logs = Logs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_TRUE(IsLog(logs[0], LOG_ERROR, "SensorSpec", "GetFuseidData", "%{public}s invaild args"));

    EXPECT_EQ(spec->GetFuseidData(record.data(), out), 0);
    EXPECT_EQ(out.fuseIdLen, 30);
    // The ID is read from the image passed in, at offset 16381. The other 50 of the 80 bytes held
    // 0x5A before, so finding zeros there proves that the call clears them.
    EXPECT_EQ(std::memcmp(out.fuseId, record.data() + 16381, 30), 0);
    EXPECT_EQ(std::count(out.fuseId + 30, out.fuseId + 80, 0), 50);
    EXPECT_TRUE(Logs().empty());
}

} // namespace
