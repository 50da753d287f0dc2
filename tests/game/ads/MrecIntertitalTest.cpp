/*
 * One test takes a full-screen ad frame through its whole life: show, freeze, countdown, close,
 * continue. The fixture assembles the content tree by hand and counts the pause and unpause
 * events. While the frame is up the time scale is 0, so the countdown has to run on real time;
 * closing puts the scale back to 1 before the continuation is checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/AdsManager.h"
#include "game/ads/MrecIntertital.h"
#include "game/analytics/RemoteConfigControl.h"
#include "tests/support/TestEngine.h"

namespace {

using engine::GameObject;
using engine::RectTransform;

class MrecIntertitalTest : public kivo::test::EngineTest {
  protected:
    void SetUp() override {
        engine::DataFolder::Set(DataDir());
        GameObject& managers = GameObject::Create("Managers");
        ads = &managers.AddComponent<AdsManager>();
        managers.AddComponent<RemoteConfigControl>();
        mrec = &managers.AddComponent<MrecIntertital>();
        GameObject& content = GameObject::Create<RectTransform>("goContent");
        mrec->goContent = content;
        mrec->rectContent = static_cast<RectTransform&>(
            content.CreateChild<RectTransform>("rectContent").GetTransform());
        GameObject& group = content.CreateChild<RectTransform>("groupTimer");
        mrec->tmpTimer = group.CreateChild<RectTransform>("tmpTimer").AddComponent<engine::Text>();
        mrec->btnClose =
            content.CreateChild<RectTransform>("btnClose").AddComponent<engine::Button>();
        // Hidden at first, so the later ActiveSelf check shows that the call opened it.
        content.SetActive(false);
        mrec->OnPauseEvent.AddListener([this] { ++pauses; });
        mrec->OnUnpauseEvent.AddListener([this] { ++unpauses; });
        StepFrames(1);
    }
    void TearDown() override {
        // The scale belongs to the engine, not to a test object: a test ending with the frame
        // still open would leave it at 0.
        engine::Time::SetTimeScale(1.0f);
        EngineTest::TearDown();
        engine::PlayerPrefs::Discard();
        engine::DataFolder::Reset();
    }

    AdsManager* ads = nullptr;
    MrecIntertital* mrec = nullptr;
    int pauses = 0;
    int unpauses = 0;
};

TEST_F(MrecIntertitalTest, FrameFreezesTheGameCountsDownFromThreeAndContinuesAfterClose) {
    int continued = 0;
    mrec->ShowMrecIntertitial([&] { ++continued; });
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_TRUE(mrec->goContent->ActiveSelf());
    StepFrames(1);
    EXPECT_EQ(mrec->rectContent->SizeDelta().x, 1080.0f);
    EXPECT_EQ(mrec->rectContent->SizeDelta().y, 1000.0f) << "3 px per dp x 300 + 100";

    std::vector<std::string> shown;
    while (!mrec->btnClose->GetGameObject().ActiveSelf() && shown.size() < 400) {
        // Stores a text when it differs from the last one, so many frames of "3" leave a single
        // entry and the list reads as the sequence 3, 2, 1, 0.
        if (shown.empty() || shown.back() != mrec->tmpTimer->GetText()) {
            shown.push_back(mrec->tmpTimer->GetText());
        }
        StepFrames(1);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1", "0"}));
    // Measured from engine start, so it includes the few frames stepped before the countdown; the
    // 0.1 s tolerance covers them.
    EXPECT_NEAR(engine::Time::RealtimeSinceStartup(), 3.0, 0.1);

    mrec->btnClose->onClick.Invoke();
    // Comes on top of the close button, yet continued and unpauses both end at 1 below: the frame
    // finishes once.
    mrec->HandleNativeAdClicked();
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_FALSE(ads->DoneAdsInterval());
    // The callback, the unpause event and the hidden content are checked after 0.15 s rather than
    // straight after the close.
    StepSeconds(0.15);
    EXPECT_EQ(continued, 1);
    EXPECT_EQ(unpauses, 1);
    EXPECT_FALSE(mrec->goContent->ActiveSelf());
}

}  // namespace
