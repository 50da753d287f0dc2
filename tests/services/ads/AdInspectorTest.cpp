/*
 * Plays a short scripted session through the mediation SDK and a mobile app-open ad, then reads it
 * back from the simulation's inspector in two ways: as the lines of Report and as the label text
 * of the on-screen overlay.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "services/ads/AdInspector.h"
#include "services/ads/AdInspectorOverlay.h"
#include "services/ads/AdSimulation.h"
#include "services/ads/mediation/MediationSdk.h"
#include "services/ads/mobile/MobileAppOpenAd.h"
#include "tests/services/ads/AdTestFixture.h"

using services::AdFailure;
using services::AdFormat;
using services::AdSimulation;
using services::MediationSdk;

namespace {

class AdInspectorTest : public kivo::test::AdTest {};

// Requests, fills, failures and shows of both SDKs add up per format, and the latest entries
// follow, oldest first, on screen as in the printed report.
TEST_F(AdInspectorTest, ReportCountsTheRunPerSdkAndFormat) {
    auto& sdk = MediationSdk::Instance();
    sdk.Start();
    ASSERT_TRUE(StepUntil([&] { return sdk.IsStarted(); }));
    // Only the first of the two loads below takes this failure, which gives the expected 2
    // requests, 1 failure and 1 fill.
    AdSimulation::Instance().InjectLoadFailure(AdFormat::Interstitial, AdFailure::NoFill);
    sdk.LoadInterstitial("inter");
    // The wait must outlast the default latency, so that the first load has answered before the
    // second is asked.
    StepSeconds(0.6);
    sdk.LoadInterstitial("inter");
    StepSeconds(0.6);
    sdk.ShowInterstitial("inter", "choose_mode");
    StepFrames(1);
    AdSimulation::Instance().CloseFullScreen();
    // Loaded but not shown, so its line must count a fill and 0 shows. It also comes last, which
    // makes its fill the newest entry of the report.
    services::MobileAppOpenAd::Load("/1/open", {}, [](auto, auto) {});
    StepSeconds(0.6);

    const auto lines = AdSimulation::Instance().Inspector().Report(3);
    const auto has = [&](const std::string& text) {
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    };
    EXPECT_TRUE(has("mediation Interstitial: 2 requests, 1 fills, 1 failures, 1 shows"));
    EXPECT_TRUE(has("mobile App Open: 1 requests, 1 fills, 0 failures, 0 shows"));
    // Fatal on purpose: back() on an empty vector is undefined.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_NE(lines.back().find("mobile App Open fill /1/open"), std::string::npos);

    auto& overlay = services::AdInspectorOverlay::Install();
    overlay.SetVisible(true);
    StepFrames(1);
    auto* label = engine::GameObject::FindByPath("AdInspector/_panelInspector/_txtInspector");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->ActiveInHierarchy());
    EXPECT_NE(
        label->GetComponent<engine::Text>()->GetText().find("mediation Interstitial: 2 requests"),
        std::string::npos);
}

}  // namespace
