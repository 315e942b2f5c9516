// The shared export operations driven by modules whose answers differ from R264KVN's.
#include <gtest/gtest.h>

#include <cstring>

#include "SensorSpecification.h"
#include "hilog_stub.h"

// The image buffer of GetFuseidData comes from malloc, which this executable
// wraps at link time so that a test can refuse it.
namespace {
// While this is true every wrapped allocation fails, so it must be set just around the call under
// test.
bool g_mallocRefused = false;
} // namespace

extern "C" void *__real_malloc(size_t size);
// Exported: the linker binds a shared library's unversioned references (musl's symbols carry no
// versions) to a wrapper too, and refuses a hidden one.
extern "C" __attribute__((visibility("default"))) void *__wrap_malloc(size_t size)
{
    return g_mallocRefused ? nullptr : __real_malloc(size);
}

namespace {

using namespace HalCamera;

// A module that answers the fuse-ID and serial-number questions as told.
class ScriptedModule : public SensorSpecification {
public:
    int32_t GetFuseIdInfo(unsigned int *offset, unsigned int *length) override
    {
        // Falling back to the base class gives the answer of a module that has no fuse-ID
        // location.
        if (!answersFuseId) {
            return SensorSpecification::GetFuseIdInfo(offset, length);
        }
        *offset = fuseOffset;
        *length = fuseLength;
        return 0;
    }
    bool answersFuseId = true;
    unsigned int fuseOffset = 0;
    unsigned int fuseLength = 0;
};

// Gives each test a fresh module, an image with known bytes and an out record filled with 0x5A, so
// the tests can see whether a failing call wrote to it.
class SharedOps : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (size_t i = 0; i < image.size(); ++i) {
            // The value wraps every 256 bytes: image[0] is 1, image[254] is 255 and image[255] is
            // 0.
            image[i] = static_cast<uint8_t>(i + 1);
        }
        std::memset(&out, 0x5A, sizeof out);
        hilog_stub::TakeRecords();
    }
    static std::string OnlyLogFormat()
    {
        auto logs = hilog_stub::TakeRecords();
        // With no message or several, the count is returned as text instead, so the caller's
        // search for the expected format fails and the assertion shows why. The records are
        // consumed either way.
        return logs.size() == 1 ? logs[0].formatText : "(" + std::to_string(logs.size()) + " messages)";
    }
    bool OutUntouched() const
    {
        const auto *bytes = reinterpret_cast<const uint8_t *>(&out);
        return std::count(bytes, bytes + sizeof out, 0x5A) == static_cast<long>(sizeof out);
    }
    ScriptedModule module;
    // Calls go through the interface, as a host would make them. The module is declared first so
    // that it exists when this reference is bound.
    ISensorSpec &spec = module;
    std::vector<uint8_t> image = std::vector<uint8_t>(57432);
    camerafuseid_t out;
};

TEST_F(SharedOps, ModuleWithoutFuseIdLocation)
{
    module.answersFuseId = false;
    EXPECT_EQ(spec.GetFuseidData(image.data(), out), kSpecFailure);
    EXPECT_TRUE(OutUntouched());
    EXPECT_NE(OnlyLogFormat().find(">: %{public}s, GetFuseIdInfo failed"), std::string::npos);
}

TEST_F(SharedOps, RegionOutsideTheImageIsRefused)
{
    // 57430 + 30 ends at 57460, past the 57432 bytes. The last pair wraps in 32 bits: 0xFFFFFFF0 +
    // 0x20 gives 0x10, so a check on the plain sum would let it through.
    for (auto [offset, length] : {std::pair{57430u, 30u}, std::pair{0u, 0xFFFFFFFFu}, std::pair{0xFFFFFFF0u, 0x20u}}) {
        module.fuseOffset = offset;
        module.fuseLength = length;
        EXPECT_EQ(spec.GetFuseidData(image.data(), out), kSpecFailure) << offset << "+" << length;
        EXPECT_TRUE(OutUntouched());
        EXPECT_NE(OnlyLogFormat().find(">: %{public}s, GetFuseIdInfo failed"), std::string::npos);
    }
}

TEST_F(SharedOps, RegionEndingAtTheImageEndIsRead)
{
    // The region covers 57352 to 57431, the last valid byte, and 80 is also the longest ID the
    // record can hold.
    module.fuseOffset = 57432 - 80;
    module.fuseLength = 80;
    EXPECT_EQ(spec.GetFuseidData(image.data(), out), 0);
    EXPECT_EQ(out.fuseIdLen, 80);
    EXPECT_EQ(std::memcmp(out.fuseId, image.data() + 57352, 80), 0);
}

TEST_F(SharedOps, FuseIdLongerThanTheRecordLeavesItZeroed)
{
    module.fuseOffset = 100;
    // The region lies inside the image, but one byte more than the 80 of fuseId. This failure
    // comes late: out has already been cleared, so it holds zeros instead of the 0x5A fill.
    module.fuseLength = 81;
    EXPECT_EQ(spec.GetFuseidData(image.data(), out), kSpecFailure);
    const auto *bytes = reinterpret_cast<const uint8_t *>(&out);
    EXPECT_EQ(std::count(bytes, bytes + sizeof out, 0), 81);
    EXPECT_NE(OnlyLogFormat().find(">: %{public}s memcpy otp fuse id info fail"), std::string::npos);
}

TEST_F(SharedOps, NoMemoryForTheImage)
{
    // A valid region, so that the allocation is the one step that can fail.
    module.fuseOffset = 16381;
    module.fuseLength = 30;
    g_mallocRefused = true;
    const int32_t result = spec.GetFuseidData(image.data(), out);
    // Must be reset before the assertions, which may allocate memory themselves.
    g_mallocRefused = false;
    EXPECT_EQ(result, kSpecFailure);
    EXPECT_TRUE(OutUntouched());
    EXPECT_NE(OnlyLogFormat().find(">: %{public}s failed to malloc"), std::string::npos);
}

// This module keeps the default GetOTP, which supplies no record: the helpers see zeros, not stale heap.
TEST_F(SharedOps, HelpersReadZerosWhenTheModuleSuppliesNoRecord)
{
    { // leave a freed block of the scratch copy's size full of stale bytes
        std::vector<uint8_t> stale(57432, 0xAB);
    }
    _OtpDebugInfo info;
    std::memset(&info, 0x77, sizeof info);
    // The call reports success although no record was supplied; the caller sees 13 zero bytes, not
    // an error.
    EXPECT_EQ(spec.GetOtpDebugInfo(info), 0);
    const auto *bytes = reinterpret_cast<const uint8_t *>(&info);
    EXPECT_EQ(std::count(bytes, bytes + 13, 0), 13);
    std::vector<char> awb;
    spec.GetOtpValue(awb, "awb");
    EXPECT_EQ(awb, std::vector<char>(6, 0));
    std::vector<unsigned char> fuseid;
    spec.GetOtpValue(fuseid, "fuseid");
    EXPECT_EQ(fuseid, std::vector<unsigned char>(30, 0));
}

TEST_F(SharedOps, ModuleWithoutSerialNumberOffset)
{
    std::vector<uint8_t> raw(64, 1);
    // ScriptedModule does not override GetSnOffset, so the default answer makes the save fail.
    EXPECT_EQ(spec.SaveOtpFuseid(raw.data(), 64), kSpecFailure);
    EXPECT_NE(OnlyLogFormat().find(">: %{public}s, GetSnOffset failed"), std::string::npos);
}

} // namespace
