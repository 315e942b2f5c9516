// The host finds every operation by its slot in the virtual table, so the
// slots are checked directly: a moved, dropped or inserted operation fails.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "camera/imaging_param.h"
#include "camera/sensor_spec.h"

namespace {

using namespace HalCamera;

// Slot index of a virtual member function under the Itanium C++ ABI. Arm
// keeps the byte offset in the pointer word and marks virtuals in the
// adjustment; other targets store offset + 1.
template <typename Method> long VirtualSlot(Method method)
{
    // This ABI stores a pointer to a member function as two words, and the struct gives access to
    // both.
    struct {
        uintptr_t ptr;
        intptr_t adj;
    } raw;
    // Stops the build where such a pointer has another size, since the words read below would then
    // mean nothing.
    static_assert(sizeof(method) == sizeof(raw));
    // The bytes are copied because reading the pointer through a cast to another type would be
    // undefined behaviour.
    std::memcpy(&raw, &method, sizeof raw);
#if defined(__aarch64__) || defined(__arm__)
    // On Arm the lowest bit of adj is set for a virtual function. Without it, ptr is a code
    // address and there is no slot, so the answer is -1, which matches no expected index.
    if ((raw.adj & 1) == 0) {
        return -1;
    }
    // With 8-byte pointers, offset 16 gives slot 16 / 8 = 2.
    return static_cast<long>(raw.ptr / sizeof(void *));
#else
    // Here the mark is the lowest bit of ptr itself: virtual offsets are multiples of the pointer
    // size, so adding 1 always makes them odd.
    if ((raw.ptr & 1) == 0) {
        return -1;
    }
    // With 8-byte pointers, slot 2 has offset 16 and is stored as 17; (17 - 1) / 8 gives 2 again.
    return static_cast<long>((raw.ptr - 1) / sizeof(void *));
#endif
}

// An operation inserted or dropped shifts all that follow it, so the first line that fails points
// to the place of the change. A new operation belongs behind the last slot, or hosts built earlier
// would call the wrong function.
TEST(InterfaceLayout, SensorSpecSlotsFollowTheDeclaredOrder)
{
    using S = ISensorSpec;
    // An overloaded name has no single address, so the cast picks the signature to check. It also
    // pins the return and parameter types: changing them stops the build.
    EXPECT_EQ(VirtualSlot(static_cast<int32_t (S::*)(const void *)>(&S::SetOTP)), 0);
    EXPECT_EQ(VirtualSlot(static_cast<int32_t (S::*)(const void *, unsigned int)>(&S::SetOTP)), 1);
    EXPECT_EQ(VirtualSlot(static_cast<int32_t (S::*)(void *)>(&S::GetOTP)), 2);
    EXPECT_EQ(VirtualSlot(static_cast<int32_t (S::*)(void *, unsigned int)>(&S::GetOTP)), 3);
    // A name without overloads needs no cast. Adding an overload to it would make this expression
    // ambiguous and stop the build.
    EXPECT_EQ(VirtualSlot(&S::GetVcmOtpInfo), 4);
    EXPECT_EQ(VirtualSlot(&S::GetOtpInfo), 5);
    EXPECT_EQ(VirtualSlot(&S::SetOtpInfo), 6);
    EXPECT_EQ(VirtualSlot(&S::GetOtpDebugInfo), 7);
    EXPECT_EQ(VirtualSlot(&S::GetPdafOtp), 8);
    EXPECT_EQ(VirtualSlot(&S::GetPdafSpcOtp), 9);
    // The two overloads of GetOTPLength are not neighbours: GetAfCodeOtp4Pellix sits between them
    // at 11. Moving them together would change slots 11 and 12.
    EXPECT_EQ(VirtualSlot(static_cast<uint32_t (S::*)()>(&S::GetOTPLength)), 10);
    EXPECT_EQ(VirtualSlot(&S::GetAfCodeOtp4Pellix), 11);
    EXPECT_EQ(VirtualSlot(static_cast<uint32_t (S::*)(unsigned int)>(&S::GetOTPLength)), 12);
    EXPECT_EQ(VirtualSlot(static_cast<int32_t (S::*)()>(&S::GetOTPTestResult)), 13);
    EXPECT_EQ(VirtualSlot(static_cast<int32_t (S::*)(unsigned int)>(&S::GetOTPTestResult)), 14);
    EXPECT_EQ(VirtualSlot(static_cast<bool (S::*)()>(&S::GetOtpFlag)), 15);
    EXPECT_EQ(VirtualSlot(static_cast<bool (S::*)(unsigned int)>(&S::GetOtpFlag)), 16);
    EXPECT_EQ(VirtualSlot(&S::GetSubSensorName), 17);
    EXPECT_EQ(VirtualSlot(&S::GetSensorIndex), 18);
    EXPECT_EQ(VirtualSlot(&S::SetSensorIndex), 19);
    EXPECT_EQ(VirtualSlot(&S::GetSubSensorPosition), 20);
    EXPECT_EQ(VirtualSlot(&S::SetOisIcNum), 21);
    EXPECT_EQ(VirtualSlot(&S::GetOrientation), 22);
    EXPECT_EQ(VirtualSlot(&S::GetOisSupportFlag), 23);
    EXPECT_EQ(VirtualSlot(&S::GetDefaultGyroGain), 24);
    EXPECT_EQ(VirtualSlot(&S::GetOisDriverIcType), 25);
    EXPECT_EQ(VirtualSlot(&S::SetOtpUseCaseType), 26);
    EXPECT_EQ(VirtualSlot(&S::GetPdafSpcmOtp), 27);
    EXPECT_EQ(VirtualSlot(&S::GetPdafDccOtp), 28);
    EXPECT_EQ(VirtualSlot(&S::GetPdafSlopeOtp), 29);
    EXPECT_EQ(VirtualSlot(&S::GetDepthOTP), 30);
    EXPECT_EQ(VirtualSlot(&S::GetTorchBrightness), 31);
    // Both overloads take a _CameraSn pointer, so swapping their declarations would still compile;
    // only the slot numbers reveal it.
    EXPECT_EQ(VirtualSlot(static_cast<int32_t (S::*)(_CameraSn *)>(&S::GetSN)), 32);
    EXPECT_EQ(VirtualSlot(static_cast<int32_t (S::*)(_CameraSn *, unsigned int)>(&S::GetSN)), 33);
    EXPECT_EQ(VirtualSlot(&S::GetVaSN), 34);
    EXPECT_EQ(VirtualSlot(&S::IsFactoryVersion), 35);
    EXPECT_EQ(VirtualSlot(&S::SetFactoryVersion), 36);
    EXPECT_EQ(VirtualSlot(&S::GetModuleType), 37);
    EXPECT_EQ(VirtualSlot(&S::SetVersion), 38);
    EXPECT_EQ(VirtualSlot(&S::GetSharedGyroVendor), 39);
    EXPECT_EQ(VirtualSlot(&S::SetSharedGyroMode), 40);
    EXPECT_EQ(VirtualSlot(&S::GetSharedGyroPos), 41);
    EXPECT_EQ(VirtualSlot(&S::GetOisDownloadFwFlag), 42);
    EXPECT_EQ(VirtualSlot(&S::SetFPGA), 43);
    EXPECT_EQ(VirtualSlot(&S::IsFPGA), 44);
    EXPECT_EQ(VirtualSlot(&S::CheckSensorValid), 45);
    EXPECT_EQ(VirtualSlot(&S::IsIndependentDevice), 46);
    EXPECT_EQ(VirtualSlot(&S::IsSupportFreqAdapt), 47);
    EXPECT_EQ(VirtualSlot(&S::SetSensorName), 48);
    EXPECT_EQ(VirtualSlot(&S::GetSensorName), 49);
    EXPECT_EQ(VirtualSlot(&S::GetSensorType), 50);
    EXPECT_EQ(VirtualSlot(&S::GetChipId), 51);
    EXPECT_EQ(VirtualSlot(&S::IsPublishedCamera), 52);
    EXPECT_EQ(VirtualSlot(&S::IsNeedMipiSwitch), 53);
    EXPECT_EQ(VirtualSlot(&S::IsNeedFpcCheck), 54);
    EXPECT_EQ(VirtualSlot(&S::IsNeedChangeSensorName), 55);
    // The overload for char comes before the one for unsigned char. In the opposite order a host
    // would pass a vector of the other element type without any error from the compiler or the
    // linker.
    EXPECT_EQ(VirtualSlot(static_cast<void (S::*)(std::vector<char> &, const std::string &)>(&S::GetOtpValue)), 56);
    EXPECT_EQ(VirtualSlot(static_cast<void (S::*)(std::vector<unsigned char> &, const std::string &)>(&S::GetOtpValue)),
              57);
    EXPECT_EQ(VirtualSlot(&S::UpdateSensorName4PQ), 58);
    EXPECT_EQ(VirtualSlot(&S::UpdateSensorNameByModulecode), 59);
    EXPECT_EQ(VirtualSlot(&S::NeedCheckSn), 60);
    EXPECT_EQ(VirtualSlot(&S::CheckSn), 61);
    EXPECT_EQ(VirtualSlot(&S::GetTofNorraErrStatus), 62);
    EXPECT_EQ(VirtualSlot(&S::GetSensorTemperature), 63);
    EXPECT_EQ(VirtualSlot(&S::GetCurrent), 64);
    EXPECT_EQ(VirtualSlot(&S::NeedSkipMatchId), 65);
    EXPECT_EQ(VirtualSlot(&S::IsAgingMod), 66);
    EXPECT_EQ(VirtualSlot(&S::OemOtpSupport), 67);
    EXPECT_EQ(VirtualSlot(&S::GetFuseIdInfo), 68);
    EXPECT_EQ(VirtualSlot(&S::VendorCodeIndex), 69);
    EXPECT_EQ(VirtualSlot(&S::GetSnOffset), 70);
    EXPECT_EQ(VirtualSlot(&S::GetE2promStatus), 71);
    EXPECT_EQ(VirtualSlot(&S::GetGoldenOtpPath), 72);
    EXPECT_EQ(VirtualSlot(&S::GetDesignOtpSize), 73);
    EXPECT_EQ(VirtualSlot(&S::GetOtpMiscInfo), 74);
    EXPECT_EQ(VirtualSlot(&S::GetTofDriverIcType), 75);
    EXPECT_EQ(VirtualSlot(&S::GetVcmUpdateFwFlag), 76);
    EXPECT_EQ(VirtualSlot(&S::GetVcmFwParams), 77);
    EXPECT_EQ(VirtualSlot(&S::GetVcmFwPath), 78);
    EXPECT_EQ(VirtualSlot(&S::SaveOtpRawInfo), 79);
    EXPECT_EQ(VirtualSlot(&S::SaveOtpFuseid), 80);
    // The address of a destructor cannot be taken, so its two slots are checked only indirectly:
    // GetTime can be at 84 only if exactly two entries lie between it and this one.
    EXPECT_EQ(VirtualSlot(&S::GetFuseidData), 81);
    // The destructor takes two slots (complete and deleting), 82 and 83.
    EXPECT_EQ(VirtualSlot(&S::GetTime), 84);
}

TEST(InterfaceLayout, ImagingParamSlotsFollowTheDeclaredOrder)
{
    using P = IImagingParam;
    // The five operations fill the slots from 0 without a gap, so a virtual destructor can only
    // come after them; declared first, it would push each of them back by two.
    EXPECT_EQ(VirtualSlot(&P::HasPQSetting), 0);
    EXPECT_EQ(VirtualSlot(&P::GetLcdSetting), 1);
    EXPECT_EQ(VirtualSlot(&P::GetFlashSetting), 2);
    EXPECT_EQ(VirtualSlot(&P::GetFlashSoftLightSetting), 3);
    EXPECT_EQ(VirtualSlot(&P::GetFlashIRLedSetting), 4);
}

TEST(InterfaceLayout, RecordSizes)
{
    // Host and plug-in share these records by address, so their sizes are part of the interface
    // just as the slots are.
    EXPECT_EQ(sizeof(_CameraSn), 41u);
    EXPECT_EQ(sizeof(camerafuseid_t), 81u);
    EXPECT_EQ(sizeof(_OtpDebugInfo), 45u);
    // A 16-bit word at the odd offset 5 shows that the record is packed: natural alignment would
    // move it to 6. The words then follow at 7, 9 and 11, matching the numbers in their names.
    EXPECT_EQ(offsetof(_OtpDebugInfo, otpWord5), 5u);
    EXPECT_EQ(offsetof(_OtpDebugInfo, otpWord11), 11u);
}

} // namespace
