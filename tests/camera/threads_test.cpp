// The host may take references and make the first sensor-type lookups from
// several threads at once.
#include <gtest/gtest.h>

#include "plugin_fixture.h"
#include "start_together.h"

namespace {

using namespace camtest;

constexpr int kThreads = 8;

// Runs body(i) on kThreads threads that start together.
template <typename Body> void OnThreads(Body body)
{
    testthreads::StartTogether(kThreads, body);
}

using Threads = PluginTest;

TEST_F(Threads, EntryPointsFromManyThreads)
{
    std::vector<std::shared_ptr<HalCamera::ISensorSpec>> specs(kThreads);
    std::vector<std::shared_ptr<HalCamera::IImagingParam>> params(kThreads);
    OnThreads([&](int i) {
        for (int round = 0; round < 500; ++round) {
            getSpec(specs[i]);
            getParam(params[i]);
            std::shared_ptr<HalCamera::ISensorSpec> extra;
            getSpec(extra);
        }
    });
    for (int i = 1; i < kThreads; ++i) {
        EXPECT_EQ(specs[i].get(), specs[0].get());
        EXPECT_EQ(params[i].get(), params[0].get());
    }
    EXPECT_EQ(specs[0].use_count(), kThreads + 1);
    EXPECT_EQ(params[0].use_count(), kThreads + 1);
}

TEST_F(Threads, ConcurrentFirstSensorTypeLookups)
{
    auto spec = Spec();
    spec->SetSensorName("imx_QTECH");
    Logs();
    std::vector<int> codes(kThreads);
    OnThreads([&](int i) { codes[i] = spec->GetSensorType(); });
    EXPECT_EQ(codes, std::vector<int>(kThreads, 8));
    auto logs = Logs();
    ASSERT_EQ(logs.size(), static_cast<size_t>(kThreads));
    size_t even = 0;
    for (const auto &log : logs) {
        even += log.domain == 0xD002BA0u;
    }
    EXPECT_EQ(even, kThreads / 2u); // every message flipped the source's domain once
}

} // namespace
