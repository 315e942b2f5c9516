// GetSpec and the life of the sensor specification singleton.
#include <gtest/gtest.h>

#include "plugin_fixture.h"

namespace {

using namespace camtest;
using HalCamera::ISensorSpec;

using SpecEntry = PluginTest;
using FirstLoad = FirstLoadTest;

TEST_F(SpecEntry, EveryHolderSharesTheOneObject)
{
    std::shared_ptr<ISensorSpec> a;
    std::shared_ptr<ISensorSpec> b;
    getSpec(a);
    getSpec(b);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(a.use_count(), 3); // two holders and the library's own reference
    // Assigning to a holder that already has the object takes a new reference and releases the old
    // one, so the count stays at 3.
    getSpec(a);
    EXPECT_EQ(a.use_count(), 3);
}

TEST_F(SpecEntry, AssigningReleasesThePreviousObject)
{
    // Its destructor reports through the flag; the overrides are stubs whose results the test does
    // not use.
    struct Probe : HalCamera::SensorSpecificationBase {
        explicit Probe(bool *flag) : gone(flag) {}
        ~Probe() override { *gone = true; }
        int32_t GetOtpDebugInfo(HalCamera::_OtpDebugInfo &) override { return 0; }
        uint32_t GetOTPLength() override { return 0; }
        uint32_t GetOTPLength(unsigned int) override { return 0; }
        int8_t GetSensorType() override { return 0; }
        void GetOtpValue(std::vector<char> &, const std::string &) override {}
        void GetOtpValue(std::vector<unsigned char> &, const std::string &) override {}
        int32_t GetTime(char *, int) override { return 0; }
        bool *gone;
    };
    // Declared before spec so that it outlives the Probe that writes to it.
    bool gone = false;
    // This is the sole owner, so replacing the pointer in getSpec must destroy the Probe at once.
    std::shared_ptr<ISensorSpec> spec = std::make_shared<Probe>(&gone);
    getSpec(spec);
    EXPECT_TRUE(gone);
}

TEST_F(SpecEntry, FreshObjectAfterLoad)
{
    auto spec = Spec();
    EXPECT_EQ(spec->GetOTPLength(), 57432u);
    // Type 0 gives the same length as the call without a type.
    EXPECT_EQ(spec->GetOTPLength(0), 57432u);
    EXPECT_FALSE(spec->GetOtpFlag());
    EXPECT_EQ(spec->GetSensorIndex(), -1);
    std::string name;
    spec->GetSensorName(name);
    EXPECT_EQ(name, "default");
    std::vector<uint8_t> out(57432, 0xEE);
    // Reading before a record is set succeeds and overwrites the whole buffer with zeros.
    EXPECT_EQ(spec->GetOTP(out.data()), 0);
    EXPECT_EQ(out, EmptyRecord());
}

TEST_F(FirstLoad, LoadAndUnloadLogTheConstructionAndDestruction)
{
    Load();
    auto logs = Logs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_TRUE(IsLog(logs[0], LOG_DEBUG, "R264KVNSpec", "R264KVNSpec", "%{public}s"));
    EXPECT_EQ(logs[0].args.back(), "R264KVNSpec");
    EXPECT_EQ(logs[0].domain, 0xD002BA0u);

    Unload();
    logs = Logs();
    if (Resident()) {
        // The C library keeps the library after dlclose: the module is destroyed at exit.
        EXPECT_TRUE(logs.empty());
        EXPECT_NE(LogLinesAtExit().find(": ~R264KVNSpec\n"), std::string::npos) << LogLinesAtExit();
        return;
    }
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_TRUE(IsLog(logs[0], LOG_DEBUG, "R264KVNSpec", "~R264KVNSpec", "%{public}s"));
    EXPECT_EQ(logs[0].args.back(), "~R264KVNSpec");
}

} // namespace
