#include <gtest/gtest.h>

#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiImage.h"
#include "game/screens/HomePanel.h"
#include "game/screens/PanelArtBreak.h"
#include "game/screens/PanelDemoManage.h"
#include "game/screens/PanelIntoManage.h"
#include "game/screens/PanelMode.h"
#include "tests/content/onboarding/OnboardingTestKit.h"

namespace {

using Kivo::Runtime::KivoPanel;

class Onboarding : public kivo::test::OnboardingTest {
  protected:
    static constexpr const char* Topics = "PanelIntoManage/content/_lstStep[0]/";
    static constexpr const char* About = "PanelIntoManage/content/_lstStep[1]/";

    static std::string Topic(int i) {
        return std::string(Topics) + "_areaBtn/_lstBtnStepContinue[" + std::to_string(i) + "]";
    }
    static std::string Description(int i) {
        return std::string(About) + "_lstbtnPreferDescirp[" + std::to_string(i) + "]";
    }
    static float PageX(int i) {
        return KivoPanel::GetPanel<PanelIntoManage>()
            ._lstStep[static_cast<std::size_t>(i)]
            ->AnchoredPosition()
            .x;
    }
    // From the first launch's questionnaire to the demo, by the shortest way.
    void AnswerTheQuestionnaire() {
        StepSeconds(2.5);  // the hints and the topics come in
        Tap(Topic(2));
        Tap(std::string(Topics) + "_btnContinue");
        StepSeconds(1.0);
        Tap(Description(0));
        StepSeconds(1.0);
    }
};

TEST_F(Onboarding, OnlyTheFirstLaunchOnAFolderShowsItAndSkippingLeavesTheFolderUnmarked) {
    struct LaunchCase {
        bool offer;
        bool questionnaire;
        int flagAfter;
    };
    // Skipped launches behave as later ones and leave no mark; the first offered one shows the
    // questionnaire and marks the folder, so the next one does not.
    const LaunchCase launches[] = {{false, false, 0}, {true, true, 1}, {true, false, 1}};
    int n = 0;
    for (const LaunchCase& c : launches) {
        SCOPED_TRACE(++n);
        Launch(c.offer);
        EXPECT_EQ(Showing<PanelIntoManage>(), c.questionnaire);
        EXPECT_TRUE(Showing<PanelMode>());
        EXPECT_EQ(engine::PlayerPrefs::GetInt(GameManager::OnboardingShownKey, 0), c.flagAfter);
    }
    // The mark is on disk as soon as the questionnaire shows.
    engine::PlayerPrefs::Discard();
    EXPECT_EQ(engine::PlayerPrefs::GetInt(GameManager::OnboardingShownKey, 0), 1);
}

TEST_F(Onboarding, TopicMarksOpenContinueWhichSlidesToTheDescriptionsThatLeadToTheDemo) {
    Launch(true);
    PanelIntoManage& panel = KivoPanel::GetPanel<PanelIntoManage>();
    StepSeconds(2.5);
    EXPECT_TRUE(Active(std::string(Topics) + "_tapOnce"));
    EXPECT_TRUE(Active(std::string(Topics) + "_tapTwo"));
    // The hints popped in the middle and moved up over the topics.
    const auto position = [](const std::string& path) {
        return static_cast<engine::RectTransform&>(At(path).GetTransform()).AnchoredPosition();
    };
    EXPECT_FLOAT_EQ(position(std::string(Topics) + "_tapOnce").y, 773.0f);
    EXPECT_FLOAT_EQ(position(std::string(Topics) + "_tapTwo").y, 656.0f);

    // Continue is deaf until a topic is marked.
    engine::Button& next = *panel._btnContinue;
    EXPECT_FALSE(next.IsEnabled());
    Tap(std::string(Topics) + "_btnContinue");
    StepSeconds(0.5);
    EXPECT_FLOAT_EQ(PageX(0), 0.0f);

    // One mark, then the stronger one in its place, then no more change.
    struct TapCase {
        bool first;
        bool second;
    };
    const TapCase taps[] = {{true, false}, {false, true}, {false, true}};
    for (const TapCase& c : taps) {
        Tap(Topic(1));
        StepSeconds(0.5);
        EXPECT_EQ(Active(Topic(1) + "/_lstGbLike[1]"), c.first);
        EXPECT_EQ(Active(Topic(1) + "/_lstGbLike[2]"), c.second);
        EXPECT_TRUE(Active(Topic(1) + "/_lstGbLike[0]"));
        EXPECT_TRUE(next.IsEnabled());
        EXPECT_EQ(next.GetGameObject().GetComponent<engine::UiImage>()->GetSprite().texture,
                  panel._spriteOpen.texture);
    }
    EXPECT_EQ(panel._lstBtnStepContinue[1]->Index(), 3);
    EXPECT_FALSE(Active(Topic(0) + "/_lstGbLike[1]"));

    EXPECT_FALSE(Active(Description(0)));
    Tap(std::string(Topics) + "_btnContinue");
    StepSeconds(1.0);
    EXPECT_FLOAT_EQ(PageX(0), -PanelIntoManage::PageWidth);
    EXPECT_FLOAT_EQ(PageX(1), 0.0f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Active(Description(i))) << i;
    }

    // From the last page there is nowhere to slide: nothing moves, the follow-up never runs.
    bool ran = false;
    panel.ChangeStep(1, [&] { ran = true; });
    StepSeconds(0.5);
    EXPECT_FALSE(ran);
    EXPECT_FLOAT_EQ(PageX(1), 0.0f);

    Tap(Description(2));
    Tap(Description(1));  // a second choice while the first goes out changes nothing
    StepSeconds(1.0);
    EXPECT_FALSE(Showing<PanelIntoManage>());
    EXPECT_TRUE(Showing<PanelDemoManage>());
    int demos = 0;
    for (const auto& registered : KivoPanel::RegisteredPanels()) {
        demos += registered && typeid(*registered.Get()) == typeid(PanelDemoManage) ? 1 : 0;
    }
    EXPECT_EQ(demos, 1);
}

TEST_F(Onboarding, TheIdleAdBreakWaitsUntilTheOnboardingHasHandedOverToHome) {
    Launch(true);
    const float idle = gameManager->IdleDelaySeconds();
    AnswerTheQuestionnaire();
    StepSeconds(idle + 1.0);  // on the mode screen, under the demo, untouched all along
    EXPECT_TRUE(Showing<PanelDemoManage>());
    EXPECT_FALSE(Showing<PanelArtBreak>());

    Tap("PanelDemoManage/content/_btnPlayAllBeats");
    StepSeconds(1.0);
    EXPECT_FALSE(Showing<PanelDemoManage>());
    EXPECT_TRUE(Showing<HomePanel>());
    EXPECT_FALSE(Showing<PanelMode>());
    EXPECT_FALSE(Showing<PanelArtBreak>());
    // The home screen counts from its own show, as ever.
    StepSeconds(idle);
    EXPECT_TRUE(Showing<PanelArtBreak>());
}

}  // namespace
