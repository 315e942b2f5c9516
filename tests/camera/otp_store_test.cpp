// The module's OTP store, checksum verdict and identity answers.
#include <gtest/gtest.h>

#include <cstring>

#include "plugin_fixture.h"

namespace {

using namespace camtest;

using OtpStore = SpecTest;

TEST_F(OtpStore, SetAndGetRoundTrip)
{
    std::vector<uint8_t> record = ValidRecord();
    EXPECT_EQ(spec->SetOTP(record.data()), 0);
    EXPECT_TRUE(spec->GetOtpFlag());
    // Sixteen extra bytes with a known value reveal a write beyond the 57432-byte record.
    std::vector<uint8_t> out(57432 + 16, 0xEE);
    EXPECT_EQ(spec->GetOTP(out.data()), 0);
    EXPECT_TRUE(std::equal(record.begin(), record.end(), out.begin()));
    EXPECT_EQ(std::count(out.begin() + 57432, out.end(), 0xEE), 16); // nothing past the record
    EXPECT_TRUE(Logs().empty());
}

TEST_F(OtpStore, NullArgumentsAreRefusedWithAnErrorLine)
{
    EXPECT_EQ(spec->SetOTP(nullptr), -1);
    // A refused null must not count as a stored record.
    EXPECT_FALSE(spec->GetOtpFlag());
    EXPECT_EQ(spec->GetOTP(nullptr), -1);
    auto logs = Logs();
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_TRUE(IsLog(logs[0], LOG_ERROR, "R264KVNSpec", "SetOTP", "%{public}s input otpData is nullptr pointer\n"));
    EXPECT_EQ(logs[0].args[1], "SetOTP");
    EXPECT_TRUE(IsLog(logs[1], LOG_ERROR, "R264KVNSpec", "GetOTP", "%{public}s input otpData is nullptr pointer\n"));
}

// One record layout and the answer expected from it: moduleId goes to byte 3, and the two checksum
// bytes to 16379 and 16380. The name becomes the test's suffix.
struct VerdictCase {
    const char *name;
    uint8_t moduleId;
    uint8_t checksumHigh;
    uint8_t checksumLow;
    int32_t verdict;
};

// Joins the OtpStore fixture, which supplies spec, with the parameter source that feeds one
// VerdictCase to each run.
class ChecksumVerdict : public OtpStore, public ::testing::WithParamInterface<VerdictCase> {};

// All zero but byte 3: the sum of bytes 0-16378 is the module id.
TEST_P(ChecksumVerdict, FirstCall)
{
    const VerdictCase &c = GetParam();
    std::vector<uint8_t> record = EmptyRecord();
    record[3] = c.moduleId;
    record[16379] = c.checksumHigh;
    record[16380] = c.checksumLow;
    spec->SetOTP(record.data());
    EXPECT_EQ(spec->GetOTPTestResult(), c.verdict);
}

// With id 0x4E the sum is 78, so 00 4E matches, while 4E 00 reads as 19968 and fails. Id 0x4D is
// accepted although 0xABCD is not its sum, because the checksum is not judged for it. FF FF reads
// as 65535, which a remainder modulo 65535 cannot reach.
INSTANTIATE_TEST_SUITE_P(Records, ChecksumVerdict,
                         ::testing::Values(VerdictCase{"BigEndianMatch", 0x4E, 0x00, 0x4E, 0},
                                           VerdictCase{"LittleEndianIsWrong", 0x4E, 0x4E, 0x00, -1},
                                           VerdictCase{"OtherModuleIsAccepted", 0x4D, 0xAB, 0xCD, 0},
                                           VerdictCase{"AllOnesNeverMatches", 0x4E, 0xFF, 0xFF, -1}),
                         [](const auto &test) { return std::string(test.param.name); });

TEST_F(OtpStore, ModuloIs65535NotSixtyFiveThousandFiveHundredThirtySix)
{
    std::vector<uint8_t> record = EmptyRecord();
    record[3] = 0x4E;
    // 257 bytes of 0xFF plus the module id: 65535 + 78 -> 78 modulo 65535.
    std::fill(record.begin() + 100, record.begin() + 357, 0xFF);
    // The sum is 65613. Modulo 65536 it would be 77 and this stored 78 would fail, so the record
    // tells the two divisors apart.
    record[16379] = 0x00;
    record[16380] = 0x4E;
    spec->SetOTP(record.data());
    EXPECT_EQ(spec->GetOTPTestResult(), 0);
}

TEST_F(OtpStore, FailureAllowsOneRetestThenSticks)
{
    std::vector<uint8_t> record = ValidRecord();
    // Flipping the lowest bit of the stored checksum is enough to make it differ from the sum.
    record[16380] ^= 1;
    spec->SetOTP(record.data());
    spec->SetSensorIndex(3);
    Logs();

    // The first failure returns -1 and also resets the sensor index from 3 to -1. The second call
    // checks again and returns 4, and from then on 4 is the stored answer.
    EXPECT_EQ(spec->GetOTPTestResult(), -1);
    EXPECT_EQ(spec->GetSensorIndex(), -1);
    EXPECT_EQ(spec->GetOTPTestResult(), 4);
    EXPECT_EQ(spec->GetOTPTestResult(), 4);
    auto logs = Logs();
    ASSERT_EQ(logs.size(), 2u); // the third call answers from the cached verdict
    for (const auto &log : logs) {
        EXPECT_TRUE(IsLog(log, LOG_ERROR, "R264KVNSpec", "GetOTPTestResult", "%{public}s OTP checksum is fail\n"));
    }
}

TEST_F(OtpStore, CorrectedRecordPassesTheRetest)
{
    std::vector<uint8_t> record = ValidRecord();
    record[16380] ^= 1;
    spec->SetOTP(record.data());
    EXPECT_EQ(spec->GetOTPTestResult(), -1);
    // Flipping the same bit again restores the valid checksum. The new record arrives before the
    // second check, so the verdict can still become 0.
    record[16380] ^= 1;
    spec->SetOTP(record.data());
    // Drops the error line of the first check, leaving just the message of the retest.
    Logs();
    EXPECT_EQ(spec->GetOTPTestResult(), 0);
    auto logs = Logs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_TRUE(IsLog(logs[0], LOG_INFO, "R264KVNSpec", "GetOTPTestResult", "%{public}s OTP checksum SUCC\n"));
}

TEST_F(OtpStore, VerdictBeforeSetOtpJudgesTheEmptyRecordAndStays)
{
    // The store starts as zeros, so the module id is 0 rather than 0x4E and the record is accepted
    // without a checksum match. That 0 is then kept.
    EXPECT_EQ(spec->GetOTPTestResult(), 0);
    auto logs = Logs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_TRUE(IsLog(logs[0], LOG_INFO, "R264KVNSpec", "GetOTPTestResult",
                      "%{public}s OTP module_id=0x%{public}x,vendor_id=0x%{public}x\n"));
    EXPECT_EQ(logs[0].args, (std::vector<std::string>{std::to_string(ThreadId()), "GetOTPTestResult", "0", "0"}));
    std::vector<uint8_t> record = ValidRecord();
    record[16380] ^= 1;
    spec->SetOTP(record.data());
    // The same broken record gives -1 when it is the first one judged; here the earlier verdict
    // answers instead. Callers must set the record before asking.
    EXPECT_EQ(spec->GetOTPTestResult(), 0);
}

TEST_F(OtpStore, EepromStatus)
{
    // Without a record the answer is 1, the same as for a missing EEPROM; just the error line
    // tells the two apart.
    EXPECT_EQ(spec->GetE2promStatus(), 1);
    auto logs = Logs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_TRUE(IsLog(logs[0], LOG_ERROR, "R264KVNSpec", "GetE2promStatus", "%{public}s otpData is not init"));

    std::vector<uint8_t> record = EmptyRecord();
    // Byte 57376, directly after the 30 bytes from 57346, decides the status. The value 1 gives 0
    // and the other values tried, 2 and 0, give 1. The status is not kept like the checksum
    // verdict: it follows each new record.
    for (auto [present, status, message] : {std::tuple{1, 0, "%{public}s eeprom exists, return 0"},
                                            std::tuple{2, 1, "%{public}s eeprom not exists, return 1"},
                                            std::tuple{0, 1, "%{public}s eeprom not exists, return 1"}}) {
        record[57376] = static_cast<uint8_t>(present);
        spec->SetOTP(record.data());
        EXPECT_EQ(spec->GetE2promStatus(), status) << present;
        logs = Logs();
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_TRUE(IsLog(logs[0], LOG_INFO, "R264KVNSpec", "GetE2promStatus", message));
    }
}

TEST_F(OtpStore, SerialNumber)
{
    HalCamera::_CameraSn sn;
    // The pattern shows both whether a failed call wrote anything and whether a successful one
    // clears the unused tail.
    std::memset(&sn, 0x5A, sizeof sn);
    EXPECT_EQ(spec->GetSN(&sn), -1);
    EXPECT_EQ(sn.snLen, 0x5A); // untouched before the record is set
    auto logs = Logs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_TRUE(IsLog(logs[0], LOG_ERROR, "R264KVNSpec", "GetSN", "%{public}s otpData is no init\n"));

    std::vector<uint8_t> record = EmptyRecord();
    for (size_t i = 0; i < 40; ++i) {
        // Forty distinct bytes, 'A' to 'h', are stored but just the first 30 belong to the number.
        // The last ten of sn.sn must come back as zeros.
        record[57346 + i] = static_cast<uint8_t>('A' + i); // 10 bytes past the number must not show
    }
    spec->SetOTP(record.data());
    // A null target fails even with a record set, and without a log line.
    EXPECT_EQ(spec->GetSN(nullptr), -1);
    EXPECT_EQ(spec->GetSN(&sn), 0);
    EXPECT_EQ(sn.snLen, 30);
    EXPECT_EQ(std::memcmp(sn.sn, record.data() + 57346, 30), 0);
    EXPECT_EQ(std::count(sn.sn + 30, sn.sn + 40, 0), 10);
    EXPECT_TRUE(Logs().empty());
}

TEST_F(OtpStore, SensorIndex)
{
    spec->SetSensorIndex(2);
    EXPECT_EQ(spec->GetSensorIndex(), 2);
    auto logs = Logs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_TRUE(IsLog(logs[0], LOG_INFO, "R264KVNSpec", "SetSensorIndex", "%{public}s nIndex = %{public}d\n"));
    EXPECT_EQ(logs[0].args.back(), "2");
}

TEST_F(OtpStore, FixedAnswers)
{
    // Start values that differ from the real answers, so a refused call that still wrote one of
    // them would show.
    unsigned int offset = 1;
    unsigned int length = 2;
    // Both pointers are required; if either is null, the other is left alone. The cast turns the
    // unsigned literal into the negative 32-bit value that is returned.
    EXPECT_EQ(spec->GetFuseIdInfo(&offset, nullptr), static_cast<int32_t>(0x80000008));
    EXPECT_EQ(spec->GetFuseIdInfo(nullptr, &length), static_cast<int32_t>(0x80000008));
    EXPECT_EQ(offset, 1u);
    EXPECT_EQ(length, 2u);
    EXPECT_EQ(spec->GetFuseIdInfo(&offset, &length), 0);
    // The region starts directly after the checksum's second byte, 16380.
    EXPECT_EQ(offset, 16381u);
    EXPECT_EQ(length, 30u);

    unsigned char snOffset = 0;
    EXPECT_EQ(spec->GetSnOffset(nullptr), static_cast<int32_t>(0x80000008));
    EXPECT_EQ(spec->GetSnOffset(&snOffset), 0);
    EXPECT_EQ(snOffset, 7);

    EXPECT_EQ(spec->VendorCodeIndex(), 5);
    EXPECT_EQ(spec->GetDesignOtpSize(), 16381u);
    std::string path;
    spec->GetGoldenOtpPath(path);
    EXPECT_EQ(path, "/chip_prod/etc/camera/golden_otp/R264KVN/OTP_GOLDEN.bin");
    EXPECT_TRUE(spec->IsIndependentDevice());
    EXPECT_TRUE(spec->IsSupportFreqAdapt());
    EXPECT_FALSE(spec->GetOisSupportFlag());
    EXPECT_FALSE(spec->GetOisDownloadFwFlag());
    EXPECT_EQ(spec->GetVcmOtpInfo(nullptr, 0), 0);
    // All the answers above are silent; OemOtpSupport below is the one in this test that logs.
    EXPECT_TRUE(Logs().empty());

    EXPECT_TRUE(spec->OemOtpSupport());
    auto logs = Logs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_TRUE(IsLog(logs[0], LOG_INFO, "R264KVNSpec", "OemOtpSupport", "%{public}s : support camera cloud otp\n"));
}

TEST_F(OtpStore, OverloadsTheModuleDoesNotOverrideKeepTheirDefaults)
{
    // The forms with an extra argument are separate functions with fixed answers. SetOTP and
    // GetOTP return 0 here even for null, where the module's own one-argument forms return -1 and
    // log an error, and the flag is true though no record was set.
    EXPECT_EQ(spec->SetOTP(nullptr, 1u), 0);
    EXPECT_EQ(spec->GetOTP(nullptr, 1u), 0);
    EXPECT_EQ(spec->GetOTPTestResult(1u), 0);
    EXPECT_TRUE(spec->GetOtpFlag(1u));
    EXPECT_EQ(spec->GetSN(nullptr, 1u), -1);
    EXPECT_TRUE(Logs().empty());
}

} // namespace
