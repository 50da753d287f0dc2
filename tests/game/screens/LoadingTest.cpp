// The loading screen: its timed bar, the mascot, the label, and when the game scene may take over.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Debug.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AppOpenAdManager.h"
#include "game/runtime/PersistAcrossScenes.h"
#include "game/screens/Loading.h"
#include "game/stage/SoundManager.h"
#include "tests/support/TestEngine.h"

namespace {

using engine::GameObject;

// The two mascot pictures are untextured sprites told apart by rect.x.
constexpr float NormalMark = 1.0f;
// Mascot() reads this number back from the image, so 1 means the normal picture is showing and 2
// the horror one. The two values only have to differ.
constexpr float HorrorMark = 2.0f;

engine::Sprite Marked(float mark) {
    engine::Sprite sprite;
    sprite.rect = {mark, 0.0f, 10.0f, 10.0f};
    return sprite;
}

// An app-open step that ends only when the test says so, as a shown ad would.
class HeldAppOpen : public AppOpenAdManager {
  public:
    // Keeps the callback instead of running it, so the loading screen stays at this step until a
    // test calls held(). The counter would show a second request made while the first is still
    // open.
    void ShowAdIfAvailable(std::function<void()> actionDone) override {
        ++asked;
        held = std::move(actionDone);
    }
    std::function<void()> held;
    int asked = 0;
};

// A loading scene as authored (slider, label, mascot, the managers kept across the change) and
// a stand-in "Game" scene that only marks that it was built.
class LoadingTest : public kivo::test::EngineTest {
  protected:
    // ResumeFromAds starts out true so that finding it false later proves the app-open step
    // cleared it. The preferences are discarded after the data folder is set, so that what is read
    // next comes from this test's own directory.
    LoadingTest() {
        engine::DataFolder::Set(DataDir());
        engine::PlayerPrefs::Discard();
        AppOpenAdManager::ResumeFromAds = true;
        engine::SceneManager::RegisterScene(
            Loading::GameSceneName, [](engine::Scene&) { GameObject::Create("GameScene"); });
    }
    // The flag, the preferences, the log file and the data folder are static state that outlives
    // the fixture, so they are put back here for the next test. The folder goes last, once the
    // steps before it no longer need it.
    void TearDown() override {
        EngineTest::TearDown();
        AppOpenAdManager::ResumeFromAds = false;
        engine::PlayerPrefs::Discard();
        engine::Debug::CloseLogFile();
        engine::DataFolder::Reset();
    }

    // Builds the screen; the first frame runs its start-up step.
    void Boot(bool withLabel = true, bool holdAppOpen = false) {
        // Found by Singleton<SoundManager>; it has no music, so nothing plays.
        GameObject::Create("SoundManager").AddComponent<SoundManager>();
        GameObject& services = GameObject::Create("Services");
        services.AddComponent<Kivo::Runtime::PersistAcrossScenes>();
        services.AddComponent<AdsManager>();
        // held stays null unless holdAppOpen is passed, so only such a test may use it. The
        // component sits on Services, which persists across scenes, so held can still be read once
        // the game scene has come.
        if (holdAppOpen) {
            held = &services.AddComponent<HeldAppOpen>();
        } else {
            services.AddComponent<AppOpenAdManager>();
        }
        GameObject& canvas = GameObject::Create<engine::RectTransform>("Canvas");
        loading = &GameObject::Create("Loading").AddComponent<Loading>();
        loading->TimeForLoading = 3.0f;  // start-up sets 10 whatever is authored
        loading->_slider =
            canvas.CreateChild<engine::RectTransform>("_slider").AddComponent<engine::Slider>();
        if (withLabel) {
            loading->_textContent = canvas.CreateChild<engine::RectTransform>("_textContent")
                                        .AddComponent<engine::Text>();
        }
        loading->mascotImg =
            canvas.CreateChild<engine::RectTransform>("mascotImg").AddComponent<engine::UiImage>();
        loading->mascot_normal = Marked(NormalMark);
        loading->mascot_horror = Marked(HorrorMark);
        StepFrames(1);
    }

    // Looks for the object that the registered scene builder creates, so it turns true only when
    // the change of scene has really happened, not when loading is merely ready.
    [[nodiscard]] static bool GameActive() {
        return GameObject::FindByPath("GameScene") != nullptr;
    }
    [[nodiscard]] float Bar() const { return loading->_slider->Value(); }
    [[nodiscard]] float Mascot() const { return loading->mascotImg->GetSprite().rect.x; }

    // Belongs to the loading scene and goes away with it. Bar(), Mascot() and direct reads through
    // this pointer are valid only while GameActive() is false.
    Loading* loading = nullptr;
    HeldAppOpen* held = nullptr;
};

// Samples the screen once a frame up to the change of scene, then checks the whole series of bar
// values. The loop tests GameActive() before each round, so the destroyed screen is never read,
// and its limit of 700 frames ends the test if the game scene fails to come.
TEST_F(LoadingTest, BarRunsTenSecondsFromATenthWithItsLabelAndTheMascotTurnsOncePastHalf) {
    Boot();
    EXPECT_EQ(loading->TimeForLoading, 10.0f);
    EXPECT_EQ(engine::Time::TargetFrameRate(), 60);

    std::vector<float> bars;
    int turns = 0;
    float lastMascot = Mascot();
    EXPECT_EQ(lastMascot, NormalMark);
    // Frame by frame until the game scene takes over.
    for (int frame = 0; frame < 700 && !GameActive(); ++frame) {
        const float bar = Bar();
        bars.push_back(bar);
        const std::string label = loading->_textContent->GetText();
        // The percentage is cut, not rounded: a bar at 0.259 must read 25%.
        EXPECT_EQ(label, "加载中..." + std::to_string(static_cast<int>(bar * 100.0f)) + "%")
            << "frame " << frame;
        // The comparison is strict, so at exactly 0.5 the normal picture still shows.
        EXPECT_EQ(Mascot(), bar > 0.5f ? HorrorMark : NormalMark) << "bar " << bar;
        if (Mascot() != lastMascot) {
            ++turns;
            lastMascot = Mascot();
        }
        StepFrames(1);
    }
    ASSERT_TRUE(GameActive());
    EXPECT_EQ(turns, 1);

    // The first second shows a tenth ("10%"), then the bar grows with game time.
    ASSERT_GE(bars.size(), 600u);
    EXPECT_FLOAT_EQ(bars.front(), 0.1f);
    for (std::size_t frame = 0; frame < 59; ++frame) {
        EXPECT_FLOAT_EQ(bars[frame], 0.1f) << "frame " << frame;
    }
    // At 60 frames a second, index 299 is about 5 s into the 10 s, hence 0.5, and index 450 about
    // 7.5 s, hence 0.75. One frame moves the bar by 1/600, about 0.0017, so the tolerance of 0.002
    // allows a shift of a single frame.
    EXPECT_NEAR(bars[299], 0.5f, 0.002f);
    EXPECT_NEAR(bars[450], 0.75f, 0.002f);
    for (std::size_t frame = 1; frame < bars.size(); ++frame) {
        EXPECT_GE(bars[frame], bars[frame - 1]);
    }
    EXPECT_FLOAT_EQ(bars.back(), 1.0f);
    EXPECT_EQ(bars.size(), 601u) << "the game scene comes on the frame after the bar is full";
}

TEST_F(LoadingTest, WithoutALabelTheLoadingRunsTheSameWay) {
    Boot(/*withLabel=*/false);
    // With the single frame from Boot() this stays just short of 10 s, and the next 0.2 s crosses
    // it.
    StepSeconds(9.9);
    EXPECT_FALSE(GameActive());
    EXPECT_EQ(Mascot(), HorrorMark);
    StepSeconds(0.2);
    EXPECT_TRUE(GameActive());
}

TEST_F(LoadingTest, BarStandsStillWhileTheGameClockIsStopped) {
    // Set before Boot() so that even the start-up frame adds no game time to the bar.
    engine::Time::SetTimeScale(0.0f);
    Boot();
    StepSeconds(30.0);
    EXPECT_FLOAT_EQ(Bar(), 0.1f);
    EXPECT_EQ(loading->_textContent->GetText(), "加载中...10%");
    EXPECT_FALSE(GameActive());
    // The scene went on loading meanwhile: it waits, ready.
    ASSERT_NE(loading->asyncOperation, nullptr);
    EXPECT_FLOAT_EQ(loading->asyncOperation->Progress(), 0.9f);

    engine::Time::SetTimeScale(1.0f);
    // The bar counts from here as if the 30 stopped seconds had not been: 5 s give one half, and
    // 5.1 s more pass the full 10.
    StepSeconds(5.0);
    EXPECT_NEAR(Bar(), 0.5f, 0.01f);
    EXPECT_FALSE(GameActive());
    StepSeconds(5.1);
    EXPECT_TRUE(GameActive());
}

TEST_F(LoadingTest, GameSceneWaitsForTheAppOpenStepEvenWhenLoadedLongBefore) {
    Boot(/*withLabel=*/true, /*holdAppOpen=*/true);
    StepSeconds(1.0);
    ASSERT_NE(loading->asyncOperation, nullptr);
    // Progress rests at 0.9 while activation is not allowed; the remaining tenth belongs to the
    // activation itself.
    EXPECT_FLOAT_EQ(loading->asyncOperation->Progress(), 0.9f) << "loaded, held back";
    EXPECT_FALSE(loading->asyncOperation->AllowSceneActivation());

    StepSeconds(9.1);
    EXPECT_EQ(held->asked, 1) << "the app-open step begins when the bar is full";
    EXPECT_TRUE(held->isStart);
    StepSeconds(20.0);
    EXPECT_FALSE(GameActive()) << "the ad is still up";
    EXPECT_EQ(held->asked, 1);

    // Ends the app-open step by hand. The four checks that follow run before another frame is
    // stepped, so the callback itself must change the flags and store done_ads; only the change of
    // scene may take the next frames.
    held->held();
    EXPECT_FALSE(held->isStart);
    EXPECT_FALSE(AppOpenAdManager::ResumeFromAds);
    EXPECT_TRUE(AdsManager::instance->IsDone());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("done_ads"), 1);
    StepFrames(2);
    EXPECT_TRUE(GameActive());
    EXPECT_EQ(GameObject::FindByPath("Loading"), nullptr) << "the loading scene is gone";
    EXPECT_NE(GameObject::FindByPath("Services"), nullptr) << "its managers live on";
}

}  // namespace
