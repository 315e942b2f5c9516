// The plug-in's operations with the N-th allocation inside them failing, for
// every N. This executable replaces the global operator new and delete; the
// plug-in's allocations reach the replacement through the dynamic linker
// whichever C++ library it is built with, as they would reach a host's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>

#include "plugin_fixture.h"

namespace {

// Plain data: every allocation of the process reads it.
struct FailurePlan {
    bool armed;
    long failAt; // the allocation that fails, counted from 1 while armed
    long made;   // allocations asked for while armed
} g_plan;

void *Allocate(std::size_t size) noexcept
{
    if (g_plan.armed && ++g_plan.made == g_plan.failAt) {
        return nullptr;
    }
    return std::malloc(size != 0 ? size : 1);
}

void *AllocateOrThrow(std::size_t size)
{
    void *block = Allocate(size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}

} // namespace

#define CAMTEST_REPLACED __attribute__((visibility("default")))
CAMTEST_REPLACED void *operator new(std::size_t size)
{
    return AllocateOrThrow(size);
}
CAMTEST_REPLACED void *operator new[](std::size_t size)
{
    return AllocateOrThrow(size);
}
CAMTEST_REPLACED void *operator new(std::size_t size, const std::nothrow_t &) noexcept
{
    return Allocate(size);
}
CAMTEST_REPLACED void *operator new[](std::size_t size, const std::nothrow_t &) noexcept
{
    return Allocate(size);
}
CAMTEST_REPLACED void operator delete(void *block) noexcept
{
    std::free(block);
}
CAMTEST_REPLACED void operator delete[](void *block) noexcept
{
    std::free(block);
}
CAMTEST_REPLACED void operator delete(void *block, std::size_t) noexcept
{
    std::free(block);
}
CAMTEST_REPLACED void operator delete[](void *block, std::size_t) noexcept
{
    std::free(block);
}
CAMTEST_REPLACED void operator delete(void *block, const std::nothrow_t &) noexcept
{
    std::free(block);
}
CAMTEST_REPLACED void operator delete[](void *block, const std::nothrow_t &) noexcept
{
    std::free(block);
}

namespace {

using namespace camtest;

// The N-th allocation fails while the object lives.
class FailNth {
public:
    explicit FailNth(long n) { g_plan = FailurePlan{true, n, 0}; }
    ~FailNth() { g_plan.armed = false; }
    FailNth(const FailNth &) = delete;
    FailNth &operator=(const FailNth &) = delete;
};

std::string Hex(const uint8_t *bytes, size_t count)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0xF];
    }
    return text;
}

template <typename Byte> std::string Hex(const std::vector<Byte> &bytes)
{
    return Hex(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
}

class FailingAllocation : public SpecTest {
protected:
    void SetUp() override
    {
        SpecTest::SetUp();
        record = ValidRecord();
        for (size_t i = 0; i < 30; ++i) {
            record[57346 + i] = static_cast<uint8_t>(0xC0 + i);
        }
        Prepare();
    }

    // The module as each run finds it; the log silenced, so that only the plug-in's own allocations count.
    void Prepare()
    {
        LogLevel() = 0;
        spec->SetOTP(record.data());
        spec->SetSensorName(std::string(kLongName));
    }

    // Runs `operation(n)` for n = 1, 2, ...: it arms FailNth(n) around the one
    // call and renders the answer after it. Every run that an allocation failure
    // reached must answer `failed`; the first run that none reached, `done`.
    // With `freshModule` each run meets the module as SetUp left it, for
    // operations that build something once per module: it runs in a forked copy.
    void Sweep(const std::function<std::string(long)> &operation, const std::string &failed, const std::string &done,
               bool freshModule = false)
    {
        for (long n = 1; n < 1000; ++n) {
            std::string answer;
            try {
                answer = freshModule ? InFreshModule(operation, n) : operation(n);
            } catch (...) {
                ADD_FAILURE() << "an exception left the operation when allocation " << n << " failed";
                continue;
            }
            if (g_plan.made < n) {
                EXPECT_GT(n, 1) << "the operation allocated nothing";
                EXPECT_EQ(answer, done);
                return;
            }
            EXPECT_EQ(answer, failed) << "allocation " << n << " failed";
        }
        ADD_FAILURE() << "the operation never ran without a failure";
    }

    // operation(n) in a forked copy of this process; the copy's count of allocations comes back with its answer.
    static std::string InFreshModule(const std::function<std::string(long)> &operation, long n)
    {
        const auto reply = InForkedCopy([&] {
            const std::string answer = operation(n);
            return std::to_string(g_plan.made) + "\n" + answer;
        });
        if (!reply) {
            return "(the copy failed)";
        }
        const size_t end = reply->find('\n');
        g_plan.made = std::stol(reply->substr(0, end));
        return reply->substr(end + 1);
    }

    // GetOtpValue into a vector that held bytes before: emptied when it fails.
    template <typename Byte> void SweepOtpValue(const std::string &key, const std::string &done)
    {
        Sweep(
            [&](long n) {
                std::vector<Byte> value = {1, 2, 3};
                {
                    FailNth fail(n);
                    spec->GetOtpValue(value, key);
                }
                return Hex(value);
            },
            "", done);
    }

    // An operation that answers with a text, into a string that held another: empty when it fails.
    void SweepText(void (HalCamera::ISensorSpec::*operation)(std::string &), const std::string &done)
    {
        Sweep(
            [&](long n) {
                std::string text = "old";
                {
                    FailNth fail(n);
                    (spec.get()->*operation)(text);
                }
                return text;
            },
            "", done);
    }

    static constexpr const char *kLongName = "imx_SUNNY_a_name_longer_than_any_short_string";
    std::vector<uint8_t> record;
};

TEST_F(FailingAllocation, OtpValueByKeyIsEmpty)
{
    SweepOtpValue<unsigned char>("fuseid", Hex(record.data() + 57346, 30));
    SweepOtpValue<char>("awb", Hex(record.data() + 7, 6));
}

TEST_F(FailingAllocation, OtpDebugInfoFailsAndLeavesTheRecord)
{
    auto render = [](int32_t result, const HalCamera::_OtpDebugInfo &info) {
        return std::to_string(result) + " " + Hex(reinterpret_cast<const uint8_t *>(&info), sizeof info);
    };
    HalCamera::_OtpDebugInfo untouched;
    std::memset(&untouched, 0x5A, sizeof untouched);
    HalCamera::_OtpDebugInfo filled = untouched;
    std::memcpy(filled.otpHeader, record.data(), 5);
    filled.otpWord5 = static_cast<uint16_t>(record[5] << 8 | record[6]);
    filled.otpWord7 = static_cast<uint16_t>(record[7] << 8 | record[8]);
    filled.otpWord9 = static_cast<uint16_t>(record[9] << 8 | record[10]);
    filled.otpWord11 = static_cast<uint16_t>(record[11] << 8 | record[12]);
    Sweep(
        [&](long n) {
            HalCamera::_OtpDebugInfo info = untouched;
            int32_t result;
            {
                FailNth fail(n);
                result = spec->GetOtpDebugInfo(info);
            }
            return render(result, info);
        },
        render(-1, untouched), render(0, filled));
}

TEST_F(FailingAllocation, TextAnswersAreEmpty)
{
    SweepText(&HalCamera::ISensorSpec::GetSensorName, kLongName);
    SweepText(&HalCamera::ISensorSpec::GetGoldenOtpPath, "/chip_prod/etc/camera/golden_otp/R264KVN/OTP_GOLDEN.bin");
}

TEST_F(FailingAllocation, SensorTypeIsUnknownWhileItsTableCannotBeBuilt)
{
    Sweep(
        [&](long n) {
            int8_t type;
            {
                FailNth fail(n);
                type = spec->GetSensorType();
            }
            // A table that could not be built is built on a later call.
            const int8_t later = spec->GetSensorType();
            return std::to_string(type) + " then " + std::to_string(later);
        },
        "-1 then 3", "3 then 3", true);
}

// The platform log drops a message it has no memory for; the operation's answer stays.
TEST_F(FailingAllocation, OperationsThatLogKeepTheirAnswers)
{
    std::vector<uint8_t> badChecksum = record;
    badChecksum[16379] ^= 1;
    Sweep(
        [&](long n) {
            LogLevel() = 4;
            spec->SetOTP(badChecksum.data());
            spec->GetSensorType(); // builds the table
            int8_t type;
            int32_t verdict;
            int32_t e2prom;
            int32_t nullRecord;
            {
                FailNth fail(n);
                spec->SetSensorIndex(3);
                verdict = spec->GetOTPTestResult();
                e2prom = spec->GetE2promStatus();
                nullRecord = spec->SetOTP(nullptr);
                type = spec->GetSensorType();
            }
            return std::to_string(spec->GetSensorIndex()) + " " + std::to_string(verdict) + " " +
                   std::to_string(e2prom) + " " + std::to_string(nullRecord) + " " + std::to_string(type);
        },
        "-1 -1 0 -1 3", "-1 -1 0 -1 3", true);
}

} // namespace
