/*
 * Takes the native ad templates from request to close against the simulated mobile ads SDK, using
 * taps and stepped time as a player would. SetUp builds the interstitial template on its manager
 * and starts the SDK; a test then requests an ad, waits for it, shows it and checks what the
 * template displays. Because the SDK answers from a worker thread, the waits poll with StepUntil
 * and do not count on a fixed number of frames. The time scale and the resume flags are global
 * state, so TearDown puts them back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "content/layouts/NativeAdLayouts.h"
#include "engine/core/GameObject.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/Png.h"
#include "engine/render/RenderList.h"
#include "engine/time/Time.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiSystem.h"
#include "game/ads/AdmobNativeIntertitial.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AppOpenAdManager.h"
#include "game/ads/ItemNativeAds.h"
#include "game/ads/NativeBanner.h"
#include "game/analytics/RemoteConfigControl.h"
#include "game/runtime/KivoPanel.h"
#include "services/ads/AdSimulation.h"
#include "services/ads/mobile/MobileAdsSdk.h"
#include "tests/services/ads/AdTestFixture.h"

namespace {

using engine::GameObject;

// The game's own layouts with the simulated mobile ads SDK behind them, whose events come on
// its worker thread.
class NativeAdLayoutsTest : public kivo::test::AdTest {
  protected:
    void SetUp() override {
        AdTest::SetUp();
        GameObject& managers = GameObject::Create("Managers");
        ads = &managers.AddComponent<AdsManager>();
        managers.AddComponent<RemoteConfigControl>();
        native = &managers.AddComponent<AdmobNativeIntertitial>();
        // The ads manager is pointed at the component before the layout is built and the SDK
        // starts, so the pieces are connected before an ad can arrive.
        ads->nativeIntertitial = *native;
        content::layouts::BuildNativeIntertitial(*native);
        services::MobileAdsSdk::Instance().Start({});
        // GoogleTest runs SetUp and the test body on the same thread, so this is the thread that
        // steps the engine and the one on which callbacks are expected.
        mainThread = std::this_thread::get_id();
    }
    void TearDown() override {
        // A test that stops at a failed assertion can leave the template open, so the time scale
        // and flags are reset here and not at the end of each test.
        engine::Time::SetTimeScale(1.0f);
        AppOpenAdManager::ResumeFromAds = false;
        AppOpenAdManager::ResumeAppNative = false;
        AdTest::TearDown();
    }

    // Writes what the screen shows when KIVO_AD_SHOTS names a folder (for looking at it).
    static void Shot(const std::string& name) {
        // Without the variable nothing is rendered or written, so normal runs skip this cost. The
        // name passed in becomes the file name, as in "native_banner.png".
        const char* folder = std::getenv("KIVO_AD_SHOTS");
        if (folder == nullptr) {
            return;
        }
        engine::RenderList list;
        engine::UiSystem::BuildRenderList(list);
        engine::OffscreenRenderer renderer(engine::Screen::Width(), engine::Screen::Height());
        renderer.Render(list);
        engine::SavePng(renderer.Frame(), std::filesystem::path(folder) / (name + ".png"));
    }

    AdsManager* ads = nullptr;
    AdmobNativeIntertitial* native = nullptr;
    std::thread::id mainThread;
};

TEST_F(NativeAdLayoutsTest, ASdkAdFillsTheTemplateOnTheMainThreadAndTheCloseButtonEndsIt) {
    native->RequestNativeAds();
    ASSERT_TRUE(StepUntil([&] { return native->IsNativeReady(); }));
    // Starts false and is set only inside the callback, so the one check at the end proves both
    // that the callback ran and that it ran on the main thread.
    bool continuedOnMain = false;
    native->ShowNativeIntertitial(
        [&] { continuedOnMain = std::this_thread::get_id() == mainThread; });
    StepFrames(2);
    EXPECT_EQ(native->tmpHeadline->GetText(), native->CurrentAd()->headline);
    EXPECT_FALSE(native->tmpHeadline->GetText().empty());
    EXPECT_TRUE(static_cast<bool>(native->rawAdChoice->GetTexture()));
    Shot("native_interstitial_countdown");

    // The close control is not there during the countdown: a tap on its place does nothing.
    _driver->Tap("canvasNativeInter/objContent/groupTimer");
    StepFrames(2);
    EXPECT_TRUE(native->IsShowing());
    // Waits out the countdown, after which the close button takes the tap that had no effect
    // before.
    StepSeconds(3.1);
    Shot("native_interstitial_close");
    _driver->Tap("canvasNativeInter/objContent/btnClose");
    StepSeconds(0.2);
    EXPECT_FALSE(native->IsShowing());
    EXPECT_TRUE(continuedOnMain);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}

TEST_F(NativeAdLayoutsTest, AClickedSdkAdComesBackFromItsPageAndClosesTheTemplate) {
    native->RequestNativeAds();
    ASSERT_TRUE(StepUntil([&] { return native->IsNativeReady(); }));
    // A counter and not a flag, because the wait below accepts exactly one continuation.
    int continued = 0;
    native->ShowNativeIntertitial([&] { ++continued; });
    StepFrames(2);
    _driver->Tap("canvasNativeInter/objContent/card/btnCta/tmpCta");
    // The click is reported from the SDK's thread, so the flag is polled. The flag being set shows
    // that the tap reached the ad.
    ASSERT_TRUE(StepUntil([] { return AppOpenAdManager::ResumeAppNative; }, 2.0));
    // The landing page sends the app away and back; the ad's close ends the template.
    ASSERT_TRUE(StepUntil([&] { return continued == 1; }, 30.0));
    EXPECT_FALSE(native->IsShowing());
    ASSERT_TRUE(StepUntil([] { return !AppOpenAdManager::ResumeAppNative; }, 2.0));
}

TEST_F(NativeAdLayoutsTest, ANativeBannerViewFillsFromTheSdk) {
    GameObject& panel = GameObject::Create<engine::RectTransform>("Panel");
    panel.AddComponent<engine::Canvas>();
    NativeBanner& banner =
        content::layouts::AddNativeBanner(panel, "nativeBanner", {0, -800}, {1000, 220});
    // The test sends no request of its own: adding the banner to a canvas is enough to make it
    // load and fill.
    ASSERT_TRUE(StepUntil([&] { return banner.itemNativeAds->hasAd; }));
    EXPECT_FALSE(banner.itemNativeAds->load->ActiveSelf());
    EXPECT_EQ(banner.itemNativeAds->headline->GetText(), banner.adNative->headline);
    Shot("native_banner");
}

}  // namespace
