// The stage played from the keyboard and a gamepad reaches the same stage as the taps and drags
// the keys stand for, on the built-in themes with the game screen as the game scene dresses it.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "content/layouts/GamePanelDress.h"
#include "content/layouts/MenuDress.h"
#include "content/layouts/RecordLayouts.h"
#include "content/layouts/StageKeysLayout.h"
#include "content/layouts/ThemeStages.h"
#include "content/sounds/SoundResources.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Haptics.h"
#include "engine/ui/Input.h"
#include "game/recording/InGameAudioRecorder.h"
#include "game/recording/MixSoundManager.h"
#include "game/runtime/KivoPanel.h"
#include "game/screens/EscapeKeyRouter.h"
#include "game/screens/GamePanel.h"
#include "game/screens/KeyHelpOverlay.h"
#include "game/screens/PanelTemplates.h"
#include "game/screens/SettingPanel.h"
#include "game/screens/StageControls.h"
#include "game/screens/StageGamepad.h"
#include "game/screens/StageKeyboard.h"
#include "game/stage/SoundManager.h"
#include "tests/game/stage/StageTestKit.h"

namespace {

using engine::GameObject;
using engine::Input;
using Kivo::Runtime::KivoPanel;

constexpr int NormalTheme = 0;  // Nimbus: 7 singers (5 and 6 locked), sound 1 locked
constexpr int DjTheme = 0;      // DJ_Harbor: 12 pads, 10 and 11 locked

// One thing the player does, written as keys and as the taps (object paths under the stage)
// or the drag it stands for.
struct Step {
    std::vector<std::string> keys;  // "shift+2", "Delete", "1"
    std::vector<std::string> taps;
    int dragSound = -1;  // a drag of this sound's icon onto slot dragSlot
    int dragSlot = -1;
    double waitAfter = 0.1;
};

class StageKeysTest : public kivo::test::StageTest {
  protected:
    StageKeysTest() {
        engine::DataFolder::Set(DataDir());
        // As in the game scene: the stage on a canvas of its own under the screens.
        canvasObject->GetComponent<engine::Canvas>()->SetSortingOrder(10);
        KivoPanel::parent = canvasObject->GetTransform();
        GameObject& stageCanvas = GameObject::Create<engine::RectTransform>("CanvasStage");
        stageCanvas.AddComponent<engine::Canvas>().SetSortingOrder(0);
        RegisterScreenTemplates();
        content::layouts::InstallRecordingLayouts();
        content::sounds::RegisterSoundResources();
        content::layouts::FillThemeLists(*game);
        game->transSpawnTheme = stageCanvas.GetTransform();
        GamePanel& panel = KivoPanel::GetPanel<GamePanel>();
        content::layouts::DressGamePanel(panel);
        content::layouts::DressMenuPanels();
        content::layouts::InstallStageKeys(panel);
        recorder = &capture->GetGameObject().AddComponent<InGameAudioRecorder>();
        GameObject::Create("EscapeKey").AddComponent<Kivo::Runtime::EscapeKeyRouter>();
        engine::Haptics::Reset();
        // The controller opens the mode screen; the player leaves it for a stage.
        StepSeconds(0.5);
        KivoPanel::HideAll();
        StepSeconds(0.3);
    }
    void TearDown() override {
        engine::Haptics::Reset();
        StageTest::TearDown();
        KivoPanel::parent = nullptr;
        engine::DataFolder::Reset();
    }

    ThemeManager& Play(ModePlay mode, int index) {
        UserData::ModeCurrentPlay = mode;
        game->PlayTheme(index);
        StepSeconds(0.4);
        return Stage();
    }
    static ThemeManager& Stage() {
        ThemeManager* stage = GameManager::CurrentThemes.Get();
        if (stage == nullptr) {
            throw std::runtime_error("no live stage");
        }
        return *stage;
    }
    // A fresh copy of the same stage, as the replay button makes it.
    ThemeManager& Replay() {
        game->ReplayTheme();
        StepSeconds(0.4);
        return Stage();
    }
    std::string PathOf(const std::string& below) const {
        return Stage().GetGameObject().GetPath() + "/" + below;
    }

    // Presses "shift+2" as a person would: modifiers down, the key down, a frame, all up.
    void Key(const std::string& written) {
        std::vector<std::string> parts;
        std::stringstream in(written);
        for (std::string part; std::getline(in, part, '+');) {
            parts.push_back(part == "shift" ? "Shift" : part == "alt" ? "Alt" : part);
        }
        for (const std::string& part : parts) {
            Input::FeedKey(part, true);
        }
        StepFrames(1);
        for (const std::string& part : parts) {
            Input::FeedKey(part, false);
        }
        StepFrames(1);
    }
    void Pad(const std::string& button) {
        Input::FeedGamepadButton(button, true);
        StepFrames(1);
        Input::FeedGamepadButton(button, false);
        StepFrames(1);
    }

    void Run(const Step& step, bool byKeys) {
        if (byKeys) {
            for (const std::string& key : step.keys) {
                Key(key);
            }
        } else {
            for (const std::string& tap : step.taps) {
                driver.Tap(PathOf(tap));
            }
            if (step.dragSound >= 0) {
                driver.Drag(
                    kivo::test::UiDriver::CenterOf(PathOf(
                        "Bar/soundButtonUIs[" + std::to_string(step.dragSound) + "]/imgIcon")),
                    kivo::test::UiDriver::CenterOf(
                        PathOf("Slots/slots[" + std::to_string(step.dragSlot) + "]")),
                    6);
            }
        }
        StepSeconds(step.waitAfter);
    }

    // What a player sees of the stage: per slot its sound, mute, solo and waiting marks, and
    // per picker button whether it is available; then the loop state.
    static std::string Snapshot() {
        ThemeManager& stage = Stage();
        std::string text;
        for (const auto& ref : stage.slots) {
            const SoundSlotTheme& slot = *ref;
            text += "[";
            if (slot.IsActive()) {
                text += slot.CurrentSound() ? slot.CurrentSound()->GetGameObject().GetName() : "?";
                text += slot.CurrentSound() && slot.CurrentSound()->isStartSound ? " on" : " wait";
            }
            text += slot.IsMute() ? " M" : "";
            text += slot.IsMuteOthers() ? " S" : "";
            text += "]";
        }
        for (const auto& button : stage.soundButtonUIs) {
            text += button->IsOn() ? "." : "x";
        }
        text += stage.IsPlaying() ? " playing" : " idle";
        return text;
    }

    // Runs the steps by keys on a fresh stage and by touch on another, in step with the loop.
    void ExpectKeysMatchTouch(ModePlay mode, int theme, const std::vector<Step>& steps) {
        std::vector<std::string> byKeys;
        std::vector<std::string> byTouch;
        Play(mode, theme);
        for (const Step& step : steps) {
            Run(step, true);
            byKeys.push_back(Snapshot());
        }
        Replay();
        for (const Step& step : steps) {
            Run(step, false);
            byTouch.push_back(Snapshot());
        }
        for (std::size_t i = 0; i < steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i));
            EXPECT_EQ(byKeys[i], byTouch[i]);
        }
    }

    static StageControls& Controls() {
        return *KivoPanel::GetPanel<GamePanel>().GetGameObject().GetComponent<StageControls>();
    }
    static StageKeyboard& Keyboard() {
        return *KivoPanel::GetPanel<GamePanel>().GetGameObject().GetComponent<StageKeyboard>();
    }
    static KeyHelpOverlay& Help() {
        return *KivoPanel::GetPanel<GamePanel>()
                    .GetGameObject()
                    .GetComponentInChildren<KeyHelpOverlay>(true);
    }

    InGameAudioRecorder* recorder = nullptr;
};

TEST_F(StageKeysTest, DjKeysPlayThePadsAsTapsDo) {
    const std::string pad0 = "Slots/slots[0]";
    const std::string pad1 = "Slots/slots[1]";
    const std::vector<Step> steps = {
        {{"1"}, {pad0}},
        // Mid-loop: the second pad waits for the next loop start, by key as by tap.
        {{"2"}, {pad1}},
        {{}, {}, -1, -1, 2.5},
        {{"shift+2"}, {pad1, pad1 + "/objButtonParent/btnMute"}},
        {{"alt+1"}, {pad0, pad0 + "/objButtonParent/btnMuteOther"}},
        {{"alt+1"}, {pad0, pad0 + "/objButtonParent/btnMuteOther"}},
        {{"Delete", "2"}, {pad1, pad1 + "/objButtonParent/btnDelete"}},
        {{"Delete", "1"}, {pad0, pad0 + "/objButtonParent/btnDelete"}},
    };
    ExpectKeysMatchTouch(ModePlay::Dj, DjTheme, steps);
}

TEST_F(StageKeysTest, NormalKeysPickPlaceAndControlSingersAsDragsAndTapsDo) {
    const std::string s2 = "Slots/slots[2]/objButtonParent/";
    const std::string s0 = "Slots/slots[0]/objButtonParent/";
    const std::vector<Step> steps = {
        // Sound 1 of the top row onto singer 1: the same digit twice.
        {{"1", "1"}, {}, 0, 0},
        {{"3", "3"}, {}, 2, 2},
        // The next row of the bar: its first place is sound 10 (9 places a row).
        {{"Down", "1", "2"}, {}, 9, 1},
        {{"shift+3"}, {s2 + "btnMute"}},
        {{"alt+1"}, {s0 + "btnMuteOther"}},
        {{"alt+1"}, {s0 + "btnMuteOther"}},
        {{"Delete", "3"}, {s2 + "btnDelete"}, -1, -1, 1.0},
    };
    ExpectKeysMatchTouch(ModePlay::Normal, NormalTheme, steps);
}

TEST_F(StageKeysTest, TheFirstPlayHintHoldsBackTheKeysAsItHoldsBackTheFingers) {
    UserData::SetIsDoneTutorial(false);
    ThemeManager& stage = Play(ModePlay::Normal, NormalTheme);
    ASSERT_TRUE(stage._tutorial->ActiveSelf());
    Key("2");  // held back while the hint points at the first sound
    EXPECT_EQ(Controls().PickedId(), -1);
    Key("1");
    EXPECT_FALSE(stage._tutorial->ActiveSelf());  // picked: the hint steps aside, as for a finger
    Key("Escape");
    EXPECT_TRUE(stage._tutorial->ActiveSelf());
    Key("1");
    Key("4");
    StepSeconds(0.3);
    EXPECT_EQ(stage.slots[3]->CurrentSound()->GetGameObject().GetName(), "soundBasePrefabs[0]");
    EXPECT_TRUE(UserData::IsDoneTutorial());
    EXPECT_FALSE(stage._tutorial->ActiveSelf());
    EXPECT_TRUE(stage.soundButtonUIs[2]->IsInteractive());
}

TEST_F(StageKeysTest, EscapeLetsAPickGoAndStaysOnTheStage) {
    ThemeManager& stage = Play(ModePlay::Normal, NormalTheme);
    Key("3");
    ASSERT_EQ(Controls().PickedId(), 2);
    EXPECT_TRUE(GameObject::FindByPath("Canvas/GamePanel/content/_gbPickHint", false) != nullptr);
    EXPECT_FLOAT_EQ(stage.soundButtonUIs[2]->rectDrag->LocalScale().x, 1.2f);
    Key("Escape");
    StepSeconds(0.5);
    EXPECT_EQ(Controls().PickedId(), -1);
    EXPECT_EQ(SoundButtonUI::CurrentHolding.Get(), nullptr);
    EXPECT_FLOAT_EQ(stage.soundButtonUIs[2]->rectDrag->LocalScale().x, 1.0f);
    EXPECT_EQ(GameManager::CurrentThemes.Get(), &stage);
    EXPECT_TRUE(KivoPanel::GetPanel<GamePanel>().IsShowing());
    // A second Escape is the game screen's way home again.
    Key("Escape");
    StepSeconds(1.0);
    EXPECT_EQ(GameManager::CurrentThemes.Get(), nullptr);
}

TEST_F(StageKeysTest, ADialogOverAPickLetsItGoAndKeepsEscapeForItself) {
    ThemeManager& stage = Play(ModePlay::Normal, NormalTheme);
    Key("1");
    Key("1");
    Key("Space");
    StepSeconds(1.0);
    ASSERT_TRUE(recorder->IsRecording());
    Key("3");
    ASSERT_EQ(Controls().PickedId(), 2);
    Key("Space");  // too short: the dialog comes up over the pick
    StepSeconds(0.5);
    MixSoundManager& record = MixSoundManager::Instance();
    ASSERT_TRUE(record.MessageToShot->ActiveSelf());
    EXPECT_EQ(Controls().PickedId(), -1);
    EXPECT_TRUE(stage.soundButtonUIs[2]->IsOn());
    EXPECT_FALSE(Controls()._gbPickHint->ActiveSelf());
    Key("Escape");  // the dialog's own: resume
    StepSeconds(0.5);
    EXPECT_FALSE(record.MessageToShot->ActiveSelf());
    EXPECT_TRUE(recorder->IsRecording());
}

TEST_F(StageKeysTest, TheEighthDjPadIsRefusedByKeyWithAShakeAndAPulse) {
    ThemeManager& stage = Play(ModePlay::Dj, DjTheme);
    std::vector<int> rumbles;
    engine::Haptics::SetRumble([&rumbles](int ms) {
        rumbles.push_back(ms);
        return true;
    });
    const int pulses = SoundManager::Instance().HapticPulses();
    for (const char* key : {"1", "2", "3", "4", "5", "6", "7", "8"}) {
        Key(key);
    }
    EXPECT_EQ(stage.ActiveSlotCount(), 7);
    EXPECT_FALSE(stage.slots[7]->IsActive());
    EXPECT_EQ(SoundManager::Instance().HapticPulses(), pulses + 1);
    EXPECT_EQ(rumbles, std::vector<int>{engine::Haptics::LightImpactMilliseconds});
    // An active pad still takes its key: it shows its controls.
    Key("1");
    EXPECT_TRUE(stage.slots[0]->objButtonParent->ActiveSelf());
    engine::Haptics::SetRumble(nullptr);
}

TEST_F(StageKeysTest, LockedSoundsAndSlotsAskForTheirRewardByKeyAsByTouch) {
    struct Case {
        const char* name;
        ModePlay mode;
        int theme;
        Step step;
    };
    const Case cases[] = {
        {"locked DJ pad", ModePlay::Dj, DjTheme, {{"Q"}, {"Slots/slots[10]"}}},
        {"locked sound", ModePlay::Normal, NormalTheme, {{"2"}, {"Bar/soundButtonUIs[1]/imgIcon"}}},
        {"locked singer", ModePlay::Normal, NormalTheme, {{"1", "6"}, {}, 0, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Play(c.mode, c.theme);
        int before = ads->RewardRequests();
        Run(c.step, true);
        EXPECT_EQ(ads->RewardRequests(), before + 1);
        const std::string byKeys = Snapshot();
        Replay();
        before = ads->RewardRequests();
        Run(c.step, false);
        EXPECT_EQ(ads->RewardRequests(), before + 1);
        EXPECT_EQ(byKeys, Snapshot());
        EXPECT_EQ(Controls().PickedId(), -1);
        game->ClearTheme();
        StepFrames(2);
    }
}

TEST_F(StageKeysTest, MMutesEverythingSoundingAndASecondMBringsBackOnlyWhatItMuted) {
    ThemeManager& stage = Play(ModePlay::Normal, NormalTheme);
    for (const char* keys : {"11", "32", "43"}) {
        Key(std::string(1, keys[0]));
        Key(std::string(1, keys[1]));
    }
    StepSeconds(0.5);
    ASSERT_EQ(stage.ActiveSlotCount(), 3);
    Key("shift+2");  // muted by the player, before the stop-all
    Key("alt+3");    // a solo: it mutes singers 1 and 2
    ASSERT_TRUE(stage.slots[2]->IsMuteOthers());
    Key("M");
    for (int i : {0, 1, 2}) {
        EXPECT_TRUE(stage.slots[static_cast<std::size_t>(i)]->IsMute()) << i;
        EXPECT_FALSE(stage.slots[static_cast<std::size_t>(i)]->IsMuteOthers()) << i;
    }
    EXPECT_FALSE(SoundSlotTheme::IsMuteAll);
    EXPECT_TRUE(Controls().IsStoppedAll());
    Key("M");
    // Ending the solo unmuted every singer, so the stop-all muted all three and brings all back.
    for (int i : {0, 1, 2}) {
        EXPECT_FALSE(stage.slots[static_cast<std::size_t>(i)]->IsMute()) << i;
    }

    // Without a solo, a singer the player muted stays muted.
    Key("shift+2");
    Key("M");
    Key("M");
    EXPECT_FALSE(stage.slots[0]->IsMute());
    EXPECT_TRUE(stage.slots[1]->IsMute());
    EXPECT_FALSE(stage.slots[2]->IsMute());
}

TEST_F(StageKeysTest, SpaceIsTheRecordButton) {
    ThemeManager& stage = Play(ModePlay::Dj, DjTheme);
    Key("Space");  // nothing on the stage yet: the button is off
    StepSeconds(1.0);
    EXPECT_FALSE(recorder->IsRecording());
    Key("1");
    StepSeconds(0.2);
    Key("Space");
    StepSeconds(1.0);
    EXPECT_TRUE(recorder->IsRecording());
    EXPECT_TRUE(stage.slots[0]->IsActive());
    // Too early: the second press stops the count and asks, as the button does.
    Key("Space");
    StepSeconds(0.5);
    MixSoundManager& record = MixSoundManager::Instance();
    EXPECT_TRUE(record.MessageToShot->ActiveSelf());
    EXPECT_TRUE(record.IsPauseCountingTime());
}

TEST_F(StageKeysTest, KeysDoNothingUnderADialogAPanelOrTheKeyList) {
    struct Case {
        const char* name;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"settings", [] { KivoPanel::GetPanel<SettingPanel>().Show(); }},
        {"save dialog", [] { MixSoundManager::Instance().MessageRecord->SetActive(true); }},
        {"key list", [this] { Key("F1"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ThemeManager& stage = Play(ModePlay::Dj, DjTheme);
        Key("1");
        StepSeconds(0.5);
        c.open();
        StepSeconds(0.5);
        const std::string before = Snapshot();
        for (const char* key : {"2", "shift+1", "alt+1", "M", "Space"}) {
            Key(key);
        }
        Key("Delete");
        Key("1");
        StepSeconds(1.0);
        Key("Delete");
        EXPECT_EQ(Snapshot(), before);
        EXPECT_FALSE(recorder->IsRecording());
        EXPECT_TRUE(stage.slots[0]->IsActive());
        // No pending Delete, and no caption of one over the dialog.
        EXPECT_FALSE(Keyboard().IsClearArmed());
        EXPECT_FALSE(Controls()._gbPickHint->ActiveSelf());
        KivoPanel::GetPanel<SettingPanel>().Hide(false);
        MixSoundManager::Instance().MessageRecord->SetActive(false);
        MixSoundManager::Instance().DeleteRecordWhenOut();
        Help().Close();
        game->ClearTheme();
        StepFrames(2);
    }
}

TEST_F(StageKeysTest, TheKeyListShowsTheModesKeysAndClosesByItsKeyOrEscape) {
    for (ModePlay mode : {ModePlay::Normal, ModePlay::Dj}) {
        Play(mode, 0);
        for (const char* close : {"F1", "Escape", "shift+Slash"}) {
            SCOPED_TRACE(close);
            Key("F1");
            ASSERT_TRUE(Help().IsOpen());
            const auto rows = KeyHelpOverlay::KeyRows(mode);
            EXPECT_EQ(Help()._txtKeys->GetText().rfind(rows.front().first, 0), 0u);
            EXPECT_NE(Help()._txtActions->GetText().find(rows.back().second), std::string::npos);
            Key(close);
            StepSeconds(0.3);
            EXPECT_FALSE(Help().IsOpen());
            EXPECT_NE(GameManager::CurrentThemes.Get(), nullptr);
        }
    }
    EXPECT_NE(KeyHelpOverlay::KeyRows(ModePlay::Normal), KeyHelpOverlay::KeyRows(ModePlay::Dj));
}

TEST_F(StageKeysTest, GamepadHighlightPicksPlacesAndRecords) {
    ThemeManager& stage = Play(ModePlay::Normal, NormalTheme);
    auto& gamepad = *KivoPanel::GetPanel<GamePanel>().GetGameObject().GetComponent<StageGamepad>();
    EXPECT_EQ(gamepad.Highlighted(), nullptr);
    Pad("DpadRight");  // the first press shows the highlight on the first sound
    EXPECT_EQ(gamepad.Highlighted(), &stage.soundButtonUIs[0]->GetGameObject());
    Pad("DpadRight");
    Pad("DpadRight");
    EXPECT_EQ(gamepad.Highlighted(), &stage.soundButtonUIs[2]->GetGameObject());
    Pad("DpadDown");
    EXPECT_EQ(gamepad.Highlighted(), &stage.soundButtonUIs[11]->GetGameObject());
    Pad("DpadUp");
    Pad("A");
    EXPECT_EQ(Controls().PickedId(), 2);
    // Picked: the highlight is on the singers, from the first.
    EXPECT_EQ(gamepad.Highlighted(), &stage.slots[0]->GetGameObject());
    Pad("B");
    EXPECT_EQ(Controls().PickedId(), -1);
    EXPECT_EQ(gamepad.Highlighted(), &stage.soundButtonUIs[2]->GetGameObject());
    Pad("A");
    Pad("DpadRight");
    EXPECT_EQ(gamepad.Highlighted(), &stage.slots[1]->GetGameObject());
    Pad("A");
    StepSeconds(0.3);
    EXPECT_EQ(stage.slots[1]->CurrentSound()->GetGameObject().GetName(), "soundBasePrefabs[2]");
    EXPECT_FALSE(stage.soundButtonUIs[2]->IsOn());
    const GameObject* cursor = GameObject::FindByPath("Canvas/GamePanel/content/_gbPadCursor");
    ASSERT_NE(cursor, nullptr);
    Pad("Start");
    StepSeconds(1.0);
    EXPECT_TRUE(recorder->IsRecording());
}

}  // namespace
