// The imaging parameters as the host reaches them: GetParam from the loaded plug-in.
#include <gtest/gtest.h>

#include <cstring>

#include "plugin_fixture.h"

namespace {

using HalCamera::IImagingParam;

using ImagingParam = camtest::PluginTest;

TEST_F(ImagingParam, FlashRecordContentAndAddress)
{
    std::shared_ptr<IImagingParam> param;
    getParam(param);
    ASSERT_NE(param, nullptr);
    void *first = nullptr;
    void *second = nullptr;
    // Two calls must give one address, so the record is not built afresh for each caller.
    param->GetFlashSetting(&first);
    param->GetFlashSetting(&second);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    // The comparison is byte for byte, so a change in field order, width or byte order fails as
    // well as a changed value.
    const uint8_t expected[32] = {0x60, 0x00, 0x7D, 0x01, 0x60, 0x00, 0x00, 0x00, 0xC8, 0x00, 0x00,
                                  0x00, 0x74, 0x01, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0xE8, 0x00,
                                  0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0xB8, 0x00, 0x00, 0x00};
    EXPECT_EQ(std::memcmp(first, expected, sizeof expected), 0);
}

TEST_F(ImagingParam, OtherSettingsLeaveThePointerAlone)
{
    std::shared_ptr<IImagingParam> param;
    getParam(param);
    int marker = 0;
    // The pointer starts at a known address, so a setter that stored anything, even null, would be
    // noticed at the end.
    void *p = &marker;
    param->GetLcdSetting(&p);
    param->GetFlashSoftLightSetting(&p);
    param->GetFlashIRLedSetting(&p);
    EXPECT_EQ(p, &marker);
    EXPECT_TRUE(param->HasPQSetting());
}

TEST_F(ImagingParam, EveryCallSharesTheOneObject)
{
    std::shared_ptr<IImagingParam> a;
    std::shared_ptr<IImagingParam> b;
    getParam(a);
    getParam(b);
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(a.use_count(), 3); // two holders and the library's own reference
    // The holder already has this object: assigning it again takes one reference and drops one, so
    // the count stays at 3.
    getParam(a);
    EXPECT_EQ(a.use_count(), 3);
}

TEST_F(ImagingParam, AssigningReleasesThePreviousObject)
{
    // Its destructor raises the flag, which makes the release visible from outside.
    struct Probe : HalCamera::ImagingParameterBase {
        explicit Probe(bool *flag) : gone(flag) {}
        ~Probe() override { *gone = true; }
        bool *gone;
    };
    bool gone = false;
    // param is the only owner, so the probe dies as soon as getParam overwrites it. The flag is
    // declared before param and so outlives the probe even if that never happens.
    std::shared_ptr<IImagingParam> param = std::make_shared<Probe>(&gone);
    getParam(param);
    EXPECT_TRUE(gone);
}

} // namespace
