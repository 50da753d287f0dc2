// A run from its first scene: the loading screen hands over to the game scene, the managers it
// made live on once, and the remote values fetched at boot pace the idle ad break.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "content/layouts/GameScene.h"
#include "content/layouts/LoadingScene.h"
#include "content/sounds/SoundResources.h"
#include "engine/core/FindObjects.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Debug.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiSystem.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AppOpenAdManager.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/analytics/FirebaseManager.h"
#include "game/analytics/RemoteConfigControl.h"
#include "game/runtime/KivoPanel.h"
#include "game/screens/Loading.h"
#include "game/screens/PanelArtBreak.h"
#include "game/screens/PanelMode.h"
#include "game/stage/SoundManager.h"
#include "services/remote_config/PlatformServices.h"
#include "services/remote_config/RemoteConfigService.h"
#include "tests/engine/audio/AudioTestKit.h"

namespace {

using engine::FindObjectsOfType;
using Kivo::Runtime::KivoPanel;
using services::PlatformServices;
using services::RemoteConfigService;

// Scenes, services, preferences and panels are reached through statics that outlive a single test,
// so the fixture resets them on both sides of each run. Tests set cached preferences and the
// remote template after construction and before they load a scene.
class BootTest : public kivo::test::OfflineAudioTest {
  protected:
    // Starts from empty preferences and new service instances, so a value cached or a template set
    // by an earlier test cannot decide this one. The scenes are registered here because the tests
    // load them by name.
    BootTest() {
        engine::DataFolder::Set(DataDir());
        engine::PlayerPrefs::Discard();
        engine::Screen::SetSize(1080, 1920);
        RemoteConfigService::ResetInstance();
        PlatformServices::ResetInstance();
        content::layouts::RegisterGameScene();
        content::layouts::RegisterLoadingScene();
    }
    void TearDown() override {
        // Joins the interface sounds' synthesis, which a run ended early may never have waited
        // for, before the program's statics go.
        content::sounds::FinishInterfaceClips();
        OfflineAudioTest::TearDown();
        // The panel parent is a static; left set, it would carry this run's canvas into the next
        // test.
        KivoPanel::parent = nullptr;
        RemoteConfigService::ResetInstance();
        PlatformServices::ResetInstance();
        engine::PlayerPrefs::Discard();
        engine::Debug::CloseLogFile();
        engine::DataFolder::Reset();
    }

    // Starts the run and steps until the mode screen is up; returns the game time it took.
    double BootToModeScreen() {
        // A test may have loaded the loading scene already. Its run is then continued instead of
        // restarted, and the time returned leaves out the frames stepped before this call.
        if (FindObjectsOfType<Loading>().empty()) {
            engine::SceneManager::LoadScene(content::layouts::LoadingSceneName);
        }
        double waited = 0.0;
        // Giving up after 20 seconds of game time, about 1200 frames, is not reported as a failure
        // here, so callers assert ModeScreenShowing() afterwards.
        while (!ModeScreenShowing() && waited < 20.0) {
            // The services answer on their own threads; let them before each frame.
            PlatformServices::Instance().WaitIdle();
            RemoteConfigService::Instance().WaitIdle();
            StepFrames(1);
            waited += 1.0 / 60.0;
        }
        return waited;
    }
    static bool ModeScreenShowing() {
        // The search comes first, so GetPanel is asked only once a PanelMode object exists.
        return !FindObjectsOfType<PanelMode>().empty() &&
               KivoPanel::GetPanel<PanelMode>().IsShowing();
    }
    // These are expectations, not assertions, so one wrong count does not hide the others; the
    // text passed in tells which moment failed.
    static void ExpectEachManagerOnce(const char* when) {
        EXPECT_EQ(FindObjectsOfType<AdsManager>().size(), 1u) << when;
        EXPECT_EQ(FindObjectsOfType<AnalyticsManager>().size(), 1u) << when;
        EXPECT_EQ(FindObjectsOfType<RemoteConfigControl>().size(), 1u) << when;
        EXPECT_EQ(FindObjectsOfType<FirebaseManager>().size(), 1u) << when;
        EXPECT_EQ(FindObjectsOfType<AppOpenAdManager>().size(), 1u) << when;
        // At most one is enough here; the test that goes through the loading screen checks for
        // exactly one itself.
        EXPECT_LE(FindObjectsOfType<SoundManager>().size(), 1u) << when;
    }

    // Built after the base that supplies Engine() and destroyed before it, so it is still alive
    // while TearDown runs.
    engine::UiSystem ui{Engine()};
};

TEST_F(BootTest, ManagersOfTheLoadingSceneLiveOnOnceThroughTheGameSceneAndItsReload) {
    engine::SceneManager::LoadScene(content::layouts::LoadingSceneName);
    StepFrames(2);
    ASSERT_TRUE(SoundManager::IsAvailable());
    ASSERT_TRUE(SoundManager::Instance().audioSourceMusic);
    EXPECT_TRUE(SoundManager::Instance().audioSourceMusic->IsPlaying()) << "music from the start";
    // Adds back the two frames stepped above, which BootToModeScreen did not count.
    const double took = BootToModeScreen() + 2.0 / 60.0;
    ASSERT_TRUE(ModeScreenShowing());
    EXPECT_GT(took, 10.0) << "the bar runs its ten seconds first";
    EXPECT_LT(took, 10.5);
    EXPECT_TRUE(FindObjectsOfType<Loading>().empty()) << "the loading scene is gone";
    ExpectEachManagerOnce("after the loading");
    EXPECT_EQ(FindObjectsOfType<SoundManager>().size(), 1u) << "the loading screen's music";
    ASSERT_TRUE(AppOpenAdManager::instance);
    EXPECT_FALSE(AppOpenAdManager::instance->isStart);
    EXPECT_TRUE(FirebaseManager::instance->isInitialized);
    // A count of one would also hold if the old object had been replaced by a new one; the same id
    // after the reload shows that the first one survived.
    const auto configId = RemoteConfigControl::instance->GetInstanceID();

    engine::SceneManager::LoadScene(content::layouts::GameSceneName);
    StepFrames(2);
    ExpectEachManagerOnce("after the game scene is loaded again");
    EXPECT_EQ(RemoteConfigControl::instance->GetInstanceID(), configId);
}

TEST_F(BootTest, GameSceneBuiltAloneMakesItsOwnManagersAndFetches) {
    // Set before the scene loads, so the fetch made at its start finds it. The 5 differs from the
    // 12 seen when nothing is set, so it can only come from the template.
    ASSERT_TRUE(RemoteConfigService::Instance().SetTemplateJson(R"({"inter_ad_capping_time": 5})"));
    engine::SceneManager::LoadScene(content::layouts::GameSceneName);
    // Waiting for both services before each frame keeps the result independent of thread timing;
    // the frames let the game pick up the answers.
    for (int i = 0; i < 5; ++i) {
        PlatformServices::Instance().WaitIdle();
        RemoteConfigService::Instance().WaitIdle();
        StepFrames(1);
    }
    ExpectEachManagerOnce("game scene alone");
    EXPECT_EQ(RemoteConfigControl::instance->inter_ad_capping_time, 5);
}

struct CappingCase {
    const char* name;
    const char* values;  // the value file's text; nullptr: no file
    // Stored before the boot under the same key as the remote value; nullopt leaves the
    // preferences empty.
    std::optional<int> cached;
    int capping;  // what the idle ad break waits, plus half a second
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures
// instead of its raw bytes.
void PrintTo(const CappingCase& c, std::ostream* out) {
    *out << c.name;
}

class BootCappingTest : public BootTest, public ::testing::WithParamInterface<CappingCase> {};

TEST_P(BootCappingTest, RemoteCappingTimeSetsWhenTheIdleAdBreakComes) {
    const CappingCase& c = GetParam();
    // Both sources must be in place before BootToModeScreen loads the first scene, since the value
    // is settled during the boot.
    if (c.cached) {
        engine::PlayerPrefs::SetInt("inter_ad_capping_time", *c.cached);
    }
    if (c.values) {
        ASSERT_TRUE(RemoteConfigService::Instance().SetTemplateJson(c.values));
    }
    BootToModeScreen();
    ASSERT_TRUE(ModeScreenShowing());
    ASSERT_TRUE(RemoteConfigControl::instance);
    EXPECT_EQ(RemoteConfigControl::instance->inter_ad_capping_time, c.capping);

    PanelArtBreak& adBreak = KivoPanel::GetPanel<PanelArtBreak>();
    // Counting starts when the mode screen shows, not at the start of the run. The 40 second limit
    // is well past the longest case, 12.5 seconds.
    double waited = 0.0;
    while (!adBreak.IsShowing() && waited < 40.0) {
        StepSeconds(0.1);
        waited += 0.1;
    }
    ASSERT_TRUE(adBreak.IsShowing());
    // With a capping of 3 the break must come between 3.25 and 3.75 seconds; the margin covers the
    // 0.1 second steps.
    EXPECT_NEAR(waited, c.capping + 0.5, 0.25);
}

// The numbers within a case differ so that the result tells which source won: a failed fetch with
// 3 in the file and 6 in the cache must give 6, neither the 3 nor the default 12.
INSTANTIATE_TEST_SUITE_P(
    Values, BootCappingTest,
    ::testing::Values(
        CappingCase{"NoFileCachedDefault", nullptr, std::nullopt, 12},
        CappingCase{"ShortRemoteValue", R"({"inter_ad_capping_time": 3})", std::nullopt, 3},
        CappingCase{"RemoteValueOverCache", R"({"inter_ad_capping_time": 4})", 20, 4},
        CappingCase{"FailedFetchKeepsCache",
                    R"({"inter_ad_capping_time": 3, "_service": {"fetch": "failure"}})", 6, 6},
        CappingCase{"ThrottledFetchKeepsCache",
                    R"({"inter_ad_capping_time": 3, "_service": {"fetch": "throttled",
                        "throttled_until": "2026-12-25T08:00:00Z"}})",
                    7, 7}),
    [](const ::testing::TestParamInfo<CappingCase>& param) {
        // The name becomes part of the test's own name, so it must be unique and made of letters
        // and digits.
        return std::string(param.param.name);
    });

}  // namespace
