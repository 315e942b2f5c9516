// Every default of the base, reached through the interface pointer the host holds.
#include <gtest/gtest.h>

#include <cstring>

#include "camera/sensor_spec.h"

namespace {

using namespace HalCamera;

// The base with its seven pure operations filled in, and its state readable.
class BareModule : public SensorSpecificationBase {
public:
    // These overrides exist so that the class can be instantiated; apart from GetOTPLength, which
    // hands out the base's otpLength, they return constants or do nothing.
    int32_t GetOtpDebugInfo(_OtpDebugInfo &) override { return 0; }
    uint32_t GetOTPLength() override { return otpLength; }
    uint32_t GetOTPLength(unsigned int) override { return 0; }
    int8_t GetSensorType() override { return -1; }
    void GetOtpValue(std::vector<char> &, const std::string &) override {}
    void GetOtpValue(std::vector<unsigned char> &, const std::string &) override {}
    int32_t GetTime(char *, int) override { return 0; }

    // The accessors below expose members inherited from the base, so tests can see state that they
    // do not read through the interface.
    const std::unordered_map<uint8_t, _camModuleName> &ModuleNames() const { return moduleNameMap; }
    bool UseCaseFlag() const { return otpUseCaseFlag; }
    int32_t Version() const { return version; }
    int32_t BaseIndex() const { return sensorIndex; }
};

// The test framework builds a new fixture for every test, so a value set in one test does not show
// up in another.
class BaseDefaults : public ::testing::Test {
protected:
    BareModule module;
    // Calls through this pointer are dispatched virtually, as a holder of the interface would make
    // them; module is the same object, used to look at its state.
    ISensorSpec *spec = &module;
};

TEST_F(BaseDefaults, OtpQueriesWithNullArguments)
{
    // Null is accepted throughout, and the answers fall into two groups: some defaults report 0
    // although they have nothing to deliver, others report -1. A caller cannot take 0 to mean that
    // data was written.
    EXPECT_EQ(spec->SetOTP(nullptr), 0);
    EXPECT_EQ(spec->SetOTP(nullptr, 1u), 0);
    EXPECT_EQ(spec->GetOTP(nullptr), 0);
    EXPECT_EQ(spec->GetOTP(nullptr, 1u), 0);
    EXPECT_EQ(spec->GetVcmOtpInfo(nullptr, 0), -1);
    EXPECT_EQ(spec->GetOtpInfo(SENSOR_OTP_NONE, nullptr), -1);
    EXPECT_EQ(spec->SetOtpInfo(SENSOR_OTP_NONE, nullptr, 4), -1);
    EXPECT_EQ(spec->GetPdafOtp(nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(spec->GetPdafSpcOtp(nullptr), 0);
    EXPECT_EQ(spec->GetAfCodeOtp4Pellix(nullptr), -1);
    EXPECT_EQ(spec->GetOTPTestResult(), 0);
    EXPECT_EQ(spec->GetOTPTestResult(3u), 0);
    // Both forms of the flag answer true by default, with or without an index.
    EXPECT_TRUE(spec->GetOtpFlag());
    EXPECT_TRUE(spec->GetOtpFlag(3u));
    EXPECT_EQ(spec->GetPdafSpcmOtp(nullptr, 8), -1);
    EXPECT_EQ(spec->GetPdafDccOtp(nullptr, 8), -1);
    EXPECT_EQ(spec->GetPdafSlopeOtp(nullptr, 8), -1);
    EXPECT_EQ(spec->GetDepthOTP(nullptr, 8), -1);
    EXPECT_EQ(spec->GetSN(nullptr), -1);
    EXPECT_EQ(spec->GetSN(nullptr, 1u), -1);
    EXPECT_EQ(spec->GetVaSN(nullptr), -1);
    EXPECT_EQ(spec->GetOtpMiscInfo(SENSOR_OTP_MISC_NONE, nullptr), -1);
    EXPECT_EQ(spec->SaveOtpRawInfo(nullptr, 16), 0);
    EXPECT_EQ(spec->SaveOtpFuseid(nullptr, 16), 0);
    camerafuseid_t record;
    // The fill pattern makes a write visible: fuseIdLen must still hold 0x5A after a call that
    // returned 0.
    std::memset(&record, 0x5A, sizeof record);
    EXPECT_EQ(spec->GetFuseidData(nullptr, record), 0);
    EXPECT_EQ(record.fuseIdLen, 0x5A);
}

TEST_F(BaseDefaults, FixedAnswers)
{
    EXPECT_EQ(spec->GetSubSensorName(), "");
    // This is the value before SetSensorIndex has been called.
    EXPECT_EQ(spec->GetSensorIndex(), -1);
    EXPECT_EQ(spec->GetSubSensorPosition(), 0xFFFF);
    EXPECT_EQ(spec->GetOrientation(), 0);
    EXPECT_FALSE(spec->GetOisSupportFlag());
    EXPECT_EQ(spec->GetOisDriverIcType(), 0);
    EXPECT_EQ(spec->GetTorchBrightness(), 0);
    // The factory flag starts out true, unlike the FPGA flag, which starts out false.
    EXPECT_TRUE(spec->IsFactoryVersion());
    EXPECT_EQ(spec->GetModuleType(), 0);
    EXPECT_EQ(spec->GetSharedGyroVendor(), 15);
    EXPECT_EQ(spec->SetSharedGyroMode(7), 0);
    EXPECT_EQ(spec->GetSharedGyroPos(), 1);
    EXPECT_FALSE(spec->GetOisDownloadFwFlag());
    EXPECT_FALSE(spec->IsFPGA());
    EXPECT_TRUE(spec->CheckSensorValid(nullptr));
    EXPECT_FALSE(spec->IsIndependentDevice());
    EXPECT_FALSE(spec->IsSupportFreqAdapt());
    EXPECT_EQ(spec->GetChipId(), 0xFFFF);
    EXPECT_TRUE(spec->IsPublishedCamera());
    EXPECT_FALSE(spec->IsNeedMipiSwitch(1, 2));
    EXPECT_FALSE(spec->IsNeedFpcCheck());
    EXPECT_FALSE(spec->IsNeedChangeSensorName());
    EXPECT_FALSE(spec->NeedCheckSn());
    // Even a serial number record filled with zeros passes the default check.
    _CameraSn sn{};
    EXPECT_TRUE(spec->CheckSn(sn));
    EXPECT_EQ(spec->GetTofNorraErrStatus(nullptr, 0), 0);
    EXPECT_EQ(spec->GetSensorTemperature(nullptr, 0), 0.0f);
    EXPECT_EQ(spec->GetCurrent(nullptr, 0), 0);
    EXPECT_FALSE(spec->NeedSkipMatchId());
    EXPECT_FALSE(spec->IsAgingMod());
    EXPECT_FALSE(spec->OemOtpSupport());
    EXPECT_EQ(spec->VendorCodeIndex(), 0);
    EXPECT_EQ(spec->GetE2promStatus(), 0);
    EXPECT_EQ(spec->GetDesignOtpSize(), 0u);
    EXPECT_EQ(spec->GetTofDriverIcType(), 0);
    EXPECT_FALSE(spec->GetVcmUpdateFwFlag());
    EXPECT_EQ(spec->GetVcmFwParams(*reinterpret_cast<VcmCfgParams *>(&sn)), -1);
}

TEST_F(BaseDefaults, OutParametersAreLeftAlone)
{
    const float marker = 1.0f;
    // The function gets the address of this pointer and could redirect it, so the test compares
    // the pointer itself, not the float behind it.
    const float *gain = &marker;
    unsigned int count = 9;
    spec->GetDefaultGyroGain(&gain, count);
    EXPECT_EQ(gain, &marker);
    EXPECT_EQ(count, 9u);

    unsigned int offset = 11;
    unsigned int length = 12;
    // The code does not fit a signed 32-bit integer as written; the cast turns it into
    // -2147483638, the value the function returns.
    EXPECT_EQ(spec->GetFuseIdInfo(&offset, &length), static_cast<int32_t>(0x8000000A));
    EXPECT_EQ(offset, 11u);
    EXPECT_EQ(length, 12u);
    // Null gives the same answer, since the default does not touch its arguments.
    EXPECT_EQ(spec->GetFuseIdInfo(nullptr, nullptr), static_cast<int32_t>(0x8000000A));
    unsigned char snOffset = 3;
    EXPECT_EQ(spec->GetSnOffset(&snOffset), static_cast<int32_t>(0x8000000A));
    EXPECT_EQ(snOffset, 3);

    // One string goes through four calls, and the single comparison at the end catches a change
    // made by any of them.
    std::string text = "keep";
    spec->GetGoldenOtpPath(text);
    spec->GetVcmFwPath(text);
    spec->UpdateSensorName4PQ(text);
    EXPECT_FALSE(spec->UpdateSensorNameByModulecode(text));
    EXPECT_EQ(text, "keep");
}

TEST_F(BaseDefaults, SettersStoreTheirValues)
{
    spec->SetSensorIndex(2);
    EXPECT_EQ(spec->GetSensorIndex(), 2);
    spec->SetFactoryVersion(false);
    EXPECT_FALSE(spec->IsFactoryVersion());
    spec->SetFPGA(true);
    EXPECT_TRUE(spec->IsFPGA());
    spec->SetVersion(7);
    // The version is read from the object through the test class's own accessor.
    EXPECT_EQ(module.Version(), 7);
    spec->SetOisIcNum();

    // The name starts empty here, so "default" must come from the base.
    std::string name;
    spec->GetSensorName(name);
    EXPECT_EQ(name, "default");
    std::string given = "imx_SUNNY";
    spec->SetSensorName(given);
    // Setting the name must leave the caller's string as it was.
    EXPECT_EQ(given, "imx_SUNNY");
    spec->GetSensorName(name);
    EXPECT_EQ(name, "imx_SUNNY");
}

TEST_F(BaseDefaults, UseCaseFlagIsSetOnlyByTwoAndNeverCleared)
{
    // The order matters: 1 has to be tried while the flag is still false, because after 2 it stays
    // true, as the final call with 0 shows.
    spec->SetOtpUseCaseType(1);
    EXPECT_FALSE(module.UseCaseFlag());
    spec->SetOtpUseCaseType(2);
    EXPECT_TRUE(module.UseCaseFlag());
    spec->SetOtpUseCaseType(0);
    EXPECT_TRUE(module.UseCaseFlag());
}

TEST_F(BaseDefaults, ModuleNameMap)
{
    const auto &names = module.ModuleNames();
    // With the eleven pairs checked below, this size rules out further entries.
    EXPECT_EQ(names.size(), 11u);
    EXPECT_EQ(names.max_load_factor(), 1.0f);
    // Codes and values are not one to one: 13 and 14 both lead to 18.
    const std::pair<uint8_t, int> expected[] = {{1, 3}, {2, 6},  {3, 12}, {4, 17},  {5, 10}, {6, 2},
                                                {7, 5}, {8, 11}, {9, 8},  {13, 18}, {14, 18}};
    for (const auto &[code, value] : expected) {
        auto it = names.find(code);
        // The test has to stop here if the code is missing, since the next line reads through the
        // iterator. The cast to int prints the code as a number, not as a character.
        ASSERT_NE(it, names.end()) << int(code);
        EXPECT_EQ(it->second, value) << int(code);
    }
    // Tries both ends of the key range and the gap from 10 to 12.
    for (uint8_t absent : {0, 10, 11, 12, 15, 255}) {
        EXPECT_EQ(names.count(absent), 0u) << int(absent);
    }
}

TEST(BaseLifetime, DeletingThroughTheInterfaceReleasesEverything)
{
    ISensorSpec *spec = new BareModule;
    // A name of 200 characters is too long for the string's internal buffer, so it lives on the
    // heap and is freed only if the delete through the interface reaches the base's members.
    spec->SetSensorName(std::string(200, 'x'));
    delete spec; // the leak checker of the sanitizer build watches this
}

} // namespace
