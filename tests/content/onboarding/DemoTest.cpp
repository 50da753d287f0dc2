/*
 * Checks the demo screen, where tapping characters layers looping beats and a button later leads
 * to the home screen. Each test shows the panel itself, steps time and then reads the panel's
 * audio sources, figures and button. The captured mix confirms that the beats are really heard.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "content/sounds/DemoClips.h"
#include "engine/time/Time.h"
#include "game/screens/HomePanel.h"
#include "game/screens/PanelDemoManage.h"
#include "game/screens/PanelMode.h"
#include "tests/content/onboarding/OnboardingTestKit.h"

namespace {

using Kivo::Runtime::KivoPanel;

class Demo : public kivo::test::OnboardingTest {
  protected:
    // The panel is fetched after Launch because Launch destroys the panels registered before it; a
    // pointer taken earlier would dangle.
    Demo() {
        Launch(false);
        demo = &KivoPanel::GetPanel<PanelDemoManage>();
    }
    static std::string Character(int i) {
        return "PanelDemoManage/content/_listeBtn[" + std::to_string(i) + "]";
    }
    [[nodiscard]] engine::AudioSource& Source(int i) const {
        return *demo->_audioSources[static_cast<std::size_t>(i)];
    }
    // Index of the active figure, or -1 when none is active. Two active figures are reported as a
    // failure and the later index is returned.
    [[nodiscard]] int FigureShown() const {
        int shown = -1;
        for (std::size_t i = 0; i < demo->_listBopli.size(); ++i) {
            if (demo->_listBopli[i]->ActiveSelf()) {
                EXPECT_EQ(shown, -1) << "two figures at once";
                shown = static_cast<int>(i);
            }
        }
        return shown;
    }

    PanelDemoManage* demo = nullptr;
};

TEST_F(Demo, BeatsAreThemeSoundsOfOneLoopLength) {
    const auto& beats = content::sounds::DemoBeatClips();
    ASSERT_EQ(beats.size(), content::sounds::DemoSoundNames.size());
    ASSERT_EQ(demo->demoBeats, beats);
    ASSERT_EQ(demo->_listeBtn.size(), beats.size());
    for (const auto& beat : beats) {
        ASSERT_NE(beat, nullptr);
        // In one tempo: layered, they restart together forever.
        EXPECT_EQ(beat->Samples(), beats.front()->Samples()) << beat->Name();
        EXPECT_GT(beat->Samples(), 48000) << beat->Name();
    }
}

TEST_F(Demo, EachCharacterLayersItsBeatAndARepeatOnlyBringsItsFigureForward) {
    demo->Show();
    StepSeconds(0.3);
    EXPECT_TRUE(Source(0).IsPlaying());
    EXPECT_EQ(Source(0).Clip(), demo->demoBeats[0]);
    EXPECT_TRUE(Source(0).IsLoop());
    EXPECT_EQ(FigureShown(), 0);

    struct TapCase {
        int character;
        std::vector<bool> playing;
    };
    // Showing the demo has already started beat 0. The first tap adds beat 1, the second adds beat
    // 2, and the repeat on character 1 stops nothing but makes its figure the one shown.
    const TapCase taps[] = {
        {1, {true, true, false}}, {2, {true, true, true}}, {1, {true, true, true}}};
    float beatOneAtFirstTap = 0.0f;
    for (const TapCase& c : taps) {
        Tap(Character(c.character));
        StepSeconds(0.5);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Source(i).IsPlaying(), c.playing[static_cast<std::size_t>(i)]) << i;
        }
        EXPECT_EQ(FigureShown(), c.character);
        // Read about half a second into beat 1. The two later taps step another second, so a beat
        // restarted by the repeat would stand near this same value and miss the margin below.
        if (&c == &taps[0]) {
            beatOneAtFirstTap = Source(1).Time();
        }
    }
    // Beat 1 went on from its first tap: the repeat did not restart it.
    EXPECT_GT(Source(1).Time(), beatOneAtFirstTap + 0.5f);
    // The mix carries the beats.
    float peak = 0.0f;
    for (const float sample : capture->samples) {
        peak = std::max(peak, std::fabs(sample));
    }
    EXPECT_GT(peak, 0.05f);

    // A new show empties the list: the next tap counts as a first one and restarts its beat.
    demo->Show();
    StepSeconds(1.0);
    const float before = Source(1).Time();
    // Beat 1 must be well past its start before the tap, otherwise the small time read afterwards
    // would not prove a restart.
    ASSERT_GT(before, 1.0f);
    Tap(Character(1));
    StepSeconds(0.1);
    EXPECT_LT(Source(1).Time(), 0.3f);
}

TEST_F(Demo, TheCallToActionComesAfterFiveRealSecondsAndLeadsHomeInSilence) {
    KivoPanel::GetPanel<PanelMode>().Show();
    demo->Show();
    StepSeconds(0.3);
    EXPECT_FALSE(demo->_btnPlayAllBeats->GetGameObject().ActiveSelf());
    // Game time stopped (as under a full-screen ad) does not hold the button back.
    engine::Time::SetTimeScale(0.0f);
    // Brings the wait to 4.8 seconds, just short of five, with nearly all of it at time scale
    // zero; the next half second makes 5.3 and the button must be there.
    StepSeconds(4.5);
    EXPECT_FALSE(demo->_btnPlayAllBeats->GetGameObject().ActiveSelf());
    StepSeconds(0.5);
    EXPECT_TRUE(demo->_btnPlayAllBeats->GetGameObject().ActiveSelf());
    engine::Time::SetTimeScale(1.0f);
    StepSeconds(1.0);

    Tap("PanelDemoManage/content/_btnPlayAllBeats");
    // A second tap while the first is still being handled must change nothing: the result is still
    // one way home.
    Tap("PanelDemoManage/content/_btnPlayAllBeats");
    StepSeconds(1.0);
    EXPECT_FALSE(demo->IsShowing());
    EXPECT_TRUE(Showing<HomePanel>());
    EXPECT_FALSE(Showing<PanelMode>());
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(Source(i).IsPlaying()) << i;
    }
}

}  // namespace
