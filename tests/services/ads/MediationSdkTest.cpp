#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "services/ads/AdSimulation.h"
#include "services/ads/mediation/MediationSdk.h"
#include "tests/services/ads/AdTestFixture.h"

using services::AdFailure;
using services::AdFormat;
using services::AdSimulation;
using services::MediatedAdError;
using services::MediatedAdInfo;
using services::MediationSdk;

namespace {

constexpr const char* Unit = "1b2c3d4e5f607182";

class MediationSdkTest : public kivo::test::AdTest {
  protected:
    void StartSdk() {
        MediationSdk::Instance().Start();
        ASSERT_TRUE(StepUntil([] { return MediationSdk::Instance().IsStarted(); }));
    }
};

TEST_F(MediationSdkTest, InterstitialFillsAfterItsLatencyOnTheMainThread) {
    StartSdk();
    AdSimulation::Instance().SetLatency(AdFormat::Interstitial, 1.0);
    auto& sdk = MediationSdk::Instance();
    const auto mainThread = std::this_thread::get_id();
    double loadedAt = -1.0;
    bool onMain = false;
    sdk.InterstitialEvents.Loaded.AddListener(
        [&](const std::string& unit, const MediatedAdInfo& info) {
            EXPECT_EQ(unit, Unit);
            EXPECT_EQ(info.adUnitIdentifier, Unit);
            loadedAt = Clock().Now();
            onMain = std::this_thread::get_id() == mainThread;
        });
    const double start = Clock().Now();
    sdk.LoadInterstitial(Unit);
    ASSERT_TRUE(StepUntil([&] { return loadedAt >= 0.0; }));
    EXPECT_NEAR(loadedAt - start, 1.0, 0.05);
    EXPECT_TRUE(onMain);
    EXPECT_TRUE(sdk.IsInterstitialReady(Unit));
}

}  // namespace
