/*
 * Drives the MIDI pads and the audio output settings from the player's side: notes and controllers
 * go in through an in-memory device, taps go through the real dialogs, and the results are read
 * from stage slots, pad lights, captions and stored preferences. By default note 36 is pad 0 and
 * each further note the next pad, while a shifted note clears a pad instead of tapping it. Input
 * and choices take effect as frames are stepped, so the helpers step some after each action. Tests
 * of saved values call PlayerPrefs::Discard() first, which forces the next read to come from the
 * file.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <RtMidi.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "content/layouts/SettingsLayout.h"
#include "content/sounds/SoundResources.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Debug.h"
#include "engine/platform/MidiMemoryInput.h"
#include "engine/platform/MidiSystemInput.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "game/recording/InGameAudioRecorder.h"
#include "game/runtime/KivoPanel.h"
#include "game/screens/AudioOutputChoice.h"
#include "game/screens/MidiPads.h"
#include "game/screens/PanelAudioMidi.h"
#include "game/screens/PanelTemplates.h"
#include "game/screens/SettingPanel.h"
#include "game/stage/SoundManager.h"
#include "tests/engine/audio/AudioTestKit.h"
#include "tests/game/stage/StageTestKit.h"

using engine::GameObject;
using Kivo::Runtime::KivoPanel;

namespace {

constexpr const char* Settings = "Canvas/SettingPanel/content/_fxAreaSetting/";
constexpr const char* Body = "Canvas/PanelAudioMidi/content/Card/";
constexpr const char* Rows = "Canvas/PanelAudioMidi/content/Card/_contanierAudio/";

// A fixture stage with the settings dialog as the game builds it, the recorder on the listener,
// an in-memory MIDI controller with pad lights and the scene's MidiPads.
class MidiTest : public kivo::test::StageTest {
  protected:
    // The panel parent, the templates, the layouts and the sounds are registered before a test
    // asks for a panel, since GetPanel builds from them. The controller is plugged in before
    // MidiPads exists, and the half second at the end lets everything start up.
    MidiTest() {
        engine::DataFolder::Set(DataDir());
        engine::PlayerPrefs::Discard();
        KivoPanel::parent = canvasObject->GetTransform();
        RegisterScreenTemplates();
        content::layouts::RegisterSettingsLayouts();
        content::sounds::RegisterSoundResources();
        SoundManager::Instance().sfxButtonUI = kivo::test::ConstantClip(Rate / 10, 0.1f, Rate);
        recorder = &GameObject::FindByPath("Listener", true)->AddComponent<InGameAudioRecorder>();
        grid = midi.Plug("Pad grid", true);
        pads = &GameObject::Create("MidiPads").AddComponent<MidiPads>();
        StepSeconds(0.5);
    }
    // KivoPanel::parent is static and points at this fixture's canvas, so it is cleared before the
    // base teardown takes the canvas away.
    void TearDown() override {
        KivoPanel::parent = nullptr;
        StageTest::TearDown();
        engine::PlayerPrefs::Discard();
        engine::DataFolder::Reset();
    }

    // The mode is set before the stage is made, so the stage is built as a DJ stage from its first
    // frame. The slot count is also the number of pads that can do something on it.
    ThemeManager& MakeDjStage(int slots = 4) {
        UserData::ModeCurrentPlay = ModePlay::Dj;
        FixtureStage::Setup setup;
        setup.slotCount = slots;
        setup.withNativeAd = false;
        return MakeStage(setup);
    }
    // Two frames are stepped so that the note is both read by the pads and acted on by the stage
    // before the test looks.
    void Note(int note, int velocity = 100) {
        midi.FeedNoteOn(grid, note, velocity);
        StepFrames(2);
    }
    void Control(int controller, int value) {
        midi.Feed(engine::MidiMessage::ControlChange(grid, controller, value));
        StepFrames(2);
    }
    static PanelAudioMidi& Panel() { return KivoPanel::GetPanel<PanelAudioMidi>(); }
    // Settings, then "Audio and MIDI" from it, as a player opens them.
    void OpenPanel() {
        SettingPanel& settings = KivoPanel::GetPanel<SettingPanel>();
        settings.SettingsOrPause(true);
        settings.Show();
        StepSeconds(0.5);
        driver.Tap(std::string(Settings) + "_contanierSettings/_btnAudioMidi");
        StepSeconds(0.5);
        ASSERT_TRUE(Panel().IsShowing());
    }
    // Both closed by their own buttons.
    void ClosePanels() {
        driver.Tap(std::string(Body) + "_btnClose");
        StepSeconds(0.3);
        driver.Tap(std::string(Settings) + "_btnExit");
        StepSeconds(0.6);
    }
    // A missing object fails the test and names its path, and a missing Text yields a marker
    // string, so a wrong path shows up as a readable mismatch instead of a crash.
    static std::string TextAt(const std::string& path) {
        const GameObject* object = GameObject::FindByPath(path, true);
        EXPECT_NE(object, nullptr) << path;
        const auto* text = object ? object->GetComponent<engine::Text>() : nullptr;
        return text ? text->GetText() : std::string("<no text>");
    }

    engine::MidiMemoryInput midi;
    // The number Plug() gave the controller. Messages are fed under it and the lights sent back
    // are looked up by it.
    int grid = 0;
    MidiPads* pads = nullptr;
    InGameAudioRecorder* recorder = nullptr;
};

TEST_F(MidiTest, InDjModeANoteTapsItsPadAndTheShiftedNoteClearsIt) {
    struct Case {
        const char* name;
        int shiftController;  // -1: the octave above
    };
    for (const Case c : {Case{"octave", -1}, Case{"controller 64", 64}}) {
        SCOPED_TRACE(c.name);
        // pads already read its settings when it was created, so a preference changed afterwards
        // counts only once LoadSettings() is called.
        engine::PlayerPrefs::SetInt(MidiPads::ShiftKey, c.shiftController);
        pads->LoadSettings();
        ThemeManager& stage = MakeDjStage();
        Note(36);
        Note(38, 1);  // any velocity is a tap
        Note(37, 0);  // a note-off is not
        EXPECT_TRUE(Slot(stage, 0).IsActive());
        EXPECT_FALSE(Slot(stage, 1).IsActive());
        EXPECT_TRUE(Slot(stage, 2).IsActive());
        EXPECT_TRUE(stage.IsPlaying());
        if (c.shiftController < 0) {
            // 48 lies an octave above 36 and so clears pad 0. In the other case the same note 36
            // clears it while controller 64 is held at 127, and value 0 releases the shift.
            Note(36 + 12);
        } else {
            Control(64, 127);
            Note(36);
            Control(64, 0);
        }
        EXPECT_FALSE(Slot(stage, 0).IsActive()) << "cleared";
        EXPECT_TRUE(Slot(stage, 2).IsActive());
        Note(36);
        EXPECT_TRUE(Slot(stage, 0).IsActive()) << "shift released: a tap again";
        // The next case needs a stage of its own, so this one is destroyed at once and the static
        // reference to it is reset before another is made.
        GameObject::DestroyImmediate(stage.GetGameObject());
        GameManager::CurrentThemes.Reset();
        StepFrames(1);
    }
}

// Runs the same tap and clear through the real ALSA sequencer, from a virtual output port to the
// system input. Where the sequencer device can't be read and written, the test is skipped, not
// failed.
TEST_F(MidiTest, AVirtualControllerThroughTheSequencerTapsAndClearsPads) {
    if (access("/dev/snd/seq", R_OK | W_OK) != 0) {
        GTEST_SKIP() << "no ALSA sequencer here (no sound system or a container); the in-memory "
                        "controller covers the pads";
    }
    auto system = engine::MakeSystemMidiInput("Kivo Test");
    ASSERT_TRUE(system->IsAvailable());
    auto virtualPads = std::make_unique<RtMidiOut>(RtMidi::LINUX_ALSA, "Virtual Pads");
    virtualPads->openVirtualPort("Grid");
    ThemeManager& stage = MakeDjStage();
    StepSeconds(1.1);  // the port list is read again
    ASSERT_EQ(system->Devices().size(), 1u);
    // The message crosses the sequencer in real time while StepFrames advances only game time, so
    // real pauses are mixed with frames: 20 rounds of 5 ms leave about 100 ms for it to arrive.
    auto send = [&](std::vector<unsigned char> message) {
        virtualPads->sendMessage(&message);
        for (int i = 0; i < 20; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            StepFrames(1);
        }
    };
    // 0x90 is a note-on for the first MIDI channel, followed by the note and its velocity.
    send({0x90, 36, 100});
    EXPECT_TRUE(Slot(stage, 0).IsActive());
    send({0x90, 36 + 12, 100});
    EXPECT_FALSE(Slot(stage, 0).IsActive());
}

TEST_F(MidiTest, PadsKeepTheStagesRulesTheSevenSlotLimitAndTheDialogsOverIt) {
    ThemeManager& stage = MakeDjStage(9);
    // Plays notes 36 to 44, one for each of the nine slots. Once the limit is reached the rest are
    // refused, so slot 7, the eighth, stays off.
    for (int note = 36; note < 36 + 9; ++note) {
        Note(note);
    }
    EXPECT_EQ(stage.ActiveSlotCount(), SoundSlotTheme::MaxActiveDjSlots);
    EXPECT_FALSE(Slot(stage, 7).IsActive());

    // This also makes room under the limit. When note 36 does nothing a few lines on, the open
    // dialog must be the reason and not a full stage.
    Note(36 + 12);  // clears pad 0
    ASSERT_FALSE(Slot(stage, 0).IsActive());
    OpenPanel();
    Note(36);
    // The dialog must stop clearing as well as tapping: 49 is the shifted note of pad 1, which has
    // to keep playing.
    Note(37 + 12);
    EXPECT_FALSE(Slot(stage, 0).IsActive()) << "the dialog's veil takes the note as a touch";
    EXPECT_TRUE(Slot(stage, 1).IsActive());
    ClosePanels();
    Note(36);
    EXPECT_TRUE(Slot(stage, 0).IsActive());
}

// In normal mode a tap switches the mute of a slot that holds a sound, so two taps bring it back,
// and the shifted note takes the sound out of the slot.
TEST_F(MidiTest, InNormalModeANoteMutesAFilledSlotAndDoesNothingOnAnEmptyOne) {
    ThemeManager& stage = MakeStage();
    DragSoundToSlot(0, 0);
    ASSERT_NE(Slot(stage, 0).CurrentSound(), nullptr);
    Note(37);
    EXPECT_EQ(Slot(stage, 1).CurrentSound(), nullptr);
    EXPECT_FALSE(Slot(stage, 1).IsActive());
    Note(36);
    EXPECT_TRUE(Slot(stage, 0).IsMute());
    Note(36);
    EXPECT_FALSE(Slot(stage, 0).IsMute());
    Note(36 + 12);
    StepSeconds(0.6);  // the performer slides away
    EXPECT_EQ(Slot(stage, 0).CurrentSound(), nullptr);
    EXPECT_FALSE(stage.IsPlaying()) << "the last sound gone stops the loop";
}

// LastVelocity() gives -1 for a note that was never sent to that device, 0 for a light put out and
// LightVelocity for one that is on. Telling -1 from 0 shows that a pad which was never lit gets no
// needless message.
TEST_F(MidiTest, PadLightsFollowWhatSoundsOnEveryControllerWithAnOutput) {
    const int noLights = midi.Plug("Keys without lights", false);
    ThemeManager& stage = MakeDjStage();
    Note(36);
    StepSeconds(0.1);
    Note(39);
    EXPECT_EQ(midi.LastVelocity(grid, 36), MidiPads::LightVelocity)
        << "the first pad starts the loop";
    EXPECT_EQ(midi.LastVelocity(grid, 39), -1) << "a pad that waits for the loop start is dark";
    StepSeconds(0.5);
    EXPECT_EQ(midi.LastVelocity(grid, 39), MidiPads::LightVelocity);
    EXPECT_EQ(midi.LastVelocity(grid, 37), -1);
    Slot(stage, 0).Mute();
    StepFrames(1);
    EXPECT_EQ(midi.LastVelocity(grid, 36), 0) << "a muted pad is dark";
    Note(39 + 12);
    EXPECT_EQ(midi.LastVelocity(grid, 39), 0) << "and a cleared one";
    // Pad 0 is muted when this controller appears, so nothing is sent to it yet. Once the slot
    // sounds again, its light must reach the newcomer too.
    const int late = midi.Plug("Plugged in later", true);
    StepFrames(1);
    EXPECT_EQ(midi.LastVelocity(late, 36), -1);
    Slot(stage, 0).UnMute();
    StepFrames(1);
    EXPECT_EQ(midi.LastVelocity(late, 36), MidiPads::LightVelocity);
    // Goes through everything sent so far: a controller without an output must not have been
    // addressed even once.
    for (const auto& sent : midi.Sent()) {
        EXPECT_NE(sent.device, noLights);
    }
    // Leaving the stage puts the lights out.
    GameObject::DestroyImmediate(stage.GetGameObject());
    StepFrames(1);
    EXPECT_EQ(midi.LastVelocity(grid, 36), 0);
    EXPECT_EQ(midi.LastVelocity(late, 36), 0);
}

// Learning swaps notes so that no two pads share one. Pad 2 had 38 and pad 24 had 60 (36 + 24);
// after learning 60 for pad 2, pad 24 holds 38. Captions count pads from one, so index 2 reads as
// pad 3.
TEST_F(MidiTest, ALearnedNoteIsKeptAcrossARestartAndPlaysItsPad) {
    OpenPanel();
    driver.Tap(std::string(Rows) + "_btnMidiLearn");
    StepFrames(1);
    ASSERT_TRUE(GameObject::FindByPath(std::string(Body) + "_contanierMidiLearn") != nullptr);
    driver.Tap(std::string(Body) + "_contanierMidiLearn/_lstMidiPad[2]");
    EXPECT_EQ(pads->LearningPad(), 2);
    Note(60);
    EXPECT_EQ(pads->NoteOfPad(2), 60);
    EXPECT_EQ(pads->NoteOfPad(60 - 36), 38) << "the pad that had 60 takes 38 in exchange";
    EXPECT_EQ(TextAt(std::string(Body) + "_contanierMidiLearn/_txtMidiLearn"),
              "Pad 3 plays note 60");
    EXPECT_EQ(TextAt(std::string(Body) + "_contanierMidiLearn/_lstMidiPad[2]/Caption"), "3\n60");

    // A restart: the preferences come from the file again, the scene's MidiPads is new.
    GameObject::DestroyImmediate(pads->GetGameObject());
    // Must come before the new MidiPads is created, or it would read the values still in memory
    // and prove nothing about the file.
    engine::PlayerPrefs::Discard();
    pads = &GameObject::Create("MidiPads").AddComponent<MidiPads>();
    EXPECT_EQ(pads->NoteOfPad(2), 60);
    EXPECT_EQ(pads->NoteOfPad(0), 36);
    ClosePanels();
    ThemeManager& stage = MakeDjStage();
    // Note 38 now belongs to pad 24, which a stage of four slots does not have.
    Note(38);
    EXPECT_EQ(stage.ActiveSlotCount(), 0) << "38 is no pad of this stage now";
    Note(60);
    EXPECT_TRUE(Slot(stage, 2).IsActive());
}

// The first tap on the shift button waits for a controller and takes the first one moved, here 20.
// A tap while a controller is set goes back to -1, the octave rule.
TEST_F(MidiTest, TheShiftControllerIsLearnedFromItsButtonAndATapGoesBackToTheOctave) {
    const std::string learn = std::string(Body) + "_contanierMidiLearn/";
    OpenPanel();
    driver.Tap(std::string(Rows) + "_btnMidiLearn");
    EXPECT_EQ(TextAt(learn + "_btnMidiShift/Caption"), "Shift: the note an octave up");
    driver.Tap(learn + "_btnMidiShift");
    Control(20, 127);
    EXPECT_EQ(pads->ShiftController(), 20);
    EXPECT_EQ(TextAt(learn + "_btnMidiShift/Caption"), "Shift: controller 20 held");
    engine::PlayerPrefs::Discard();
    EXPECT_EQ(engine::PlayerPrefs::GetInt(MidiPads::ShiftKey, -1), 20) << "saved";
    driver.Tap(learn + "_btnMidiShift");
    EXPECT_EQ(pads->ShiftController(), -1);
    // The fallback 0 differs from the expected -1, so a key that was never written cannot pass for
    // a stored octave setting.
    EXPECT_EQ(engine::PlayerPrefs::GetInt(MidiPads::ShiftKey, 0), -1);
    EXPECT_EQ(TextAt(learn + "_btnMidiShift/Caption"), "Shift: the note an octave up");
}

TEST_F(MidiTest, AStoredMapThatIsNotAListOfNotesIsReportedAndTheUsualNotesPlay) {
    // In turn: a note used twice, an object in place of a list, a number above 127, the highest
    // MIDI note, and text that does not parse. Each must give one warning and the default notes,
    // so pad 1 plays 37.
    for (const char* stored : {"[36, 36]", "{\"a\": 1}", "[300]", "not json"}) {
        SCOPED_TRACE(stored);
        engine::PlayerPrefs::SetString(MidiPads::NotesKey, stored);
        engine::LogCapture log;
        pads->LoadSettings();
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, MidiPads::NotesKey), 1u);
        EXPECT_EQ(pads->NoteOfPad(1), 37);
        EXPECT_EQ(engine::PlayerPrefs::GetString(MidiPads::NotesKey, ""), stored)
            << "kept for the player to fix, not overwritten";
    }
}

// The device line follows plugging and unplugging within a frame, with the dialog left open.
TEST_F(MidiTest, SettingsShowTheControllersFoundAndTheOutput) {
    OpenPanel();
    EXPECT_EQ(TextAt(std::string(Rows) + "_txtMidiDevices"), "MIDI: Pad grid");
    const int second = midi.Plug("Keys");
    StepFrames(1);
    EXPECT_EQ(TextAt(std::string(Rows) + "_txtMidiDevices"), "MIDI: Pad grid, Keys");
    midi.Unplug(second);
    midi.Unplug(grid);
    StepFrames(1);
    EXPECT_EQ(TextAt(std::string(Rows) + "_txtMidiDevices"), PanelAudioMidi::NoMidiText);
    EXPECT_EQ(TextAt(std::string(Rows) + "_btnOutputDevice/Caption"), engine::OfflineDeviceName);
    // The time is the buffer length at 48000 frames a second: 128 / 48000 is 2.67 ms, shown as
    // 2.7, and 2048 / 48000 is 42.67 ms, shown as 42.7.
    EXPECT_EQ(TextAt(std::string(Rows) + "_lstBufferSize[0]/Caption"), "128\n2.7 ms");
    EXPECT_EQ(TextAt(std::string(Rows) + "_lstBufferSize[4]/Caption"), "2048\n42.7 ms");
}

// Choosing a size does two things in the same step: it reopens the output and writes the
// preference.
TEST_F(MidiTest, ABufferSizeChosenReopensAtOnceAndIsKeptForTheNextStart) {
    OpenPanel();
    driver.Tap(std::string(Rows) + "_lstBufferSize[0]");
    EXPECT_EQ(audio->BufferFrames(), 128);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(AudioOutputChoice::BufferKey, 0), 128);
    engine::PlayerPrefs::Discard();
    EXPECT_EQ(engine::PlayerPrefs::GetInt(AudioOutputChoice::BufferKey, 0), 128) << "on disk";
    EXPECT_EQ(TextAt(std::string(Rows) + "_txtAudioMessage"), "");
}

// Device and buffer size succeed or fail together. The size of 256 asked for along with the
// missing device is dropped too, and both the output and the preference end at the earlier 512.
TEST_F(MidiTest, AnOutputThatDoesNotOpenGivesWayToThePreviousOneWithAMessage) {
    OpenPanel();
    auto* choice = Panel()._outputChoice.Get();
    ASSERT_NE(choice, nullptr);
    engine::LogCapture log;
    choice->Choose("Unplugged headphones", 256);
    StepFrames(1);
    EXPECT_EQ(audio->BufferFrames(), 512);
    EXPECT_EQ(audio->DeviceName(), "");
    EXPECT_EQ(TextAt(std::string(Rows) + "_txtAudioMessage"), AudioOutputChoice::FailedText);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Unplugged headphones"), 1u);
    EXPECT_EQ(engine::PlayerPrefs::GetString(AudioOutputChoice::DeviceKey, "?"), "")
        << "the next start opens what plays, not what failed";
    EXPECT_EQ(engine::PlayerPrefs::GetInt(AudioOutputChoice::BufferKey, 0), 512);
}

// Only one choice is kept waiting: 1024 replaces 256, so when the recording ends the output goes
// straight from 512 to 1024. Until then the panel shows the waiting size while the output keeps
// the old one.
TEST_F(MidiTest, AChangeDuringARecordingWaitsUntilItEnds) {
    OpenPanel();
    recorder->StartRecording();
    StepFrames(5);
    ASSERT_TRUE(recorder->IsRecording());
    driver.Tap(std::string(Rows) + "_lstBufferSize[1]");
    StepFrames(5);
    EXPECT_EQ(audio->BufferFrames(), 512) << "no gap in the recording";
    EXPECT_EQ(TextAt(std::string(Rows) + "_txtAudioMessage"), AudioOutputChoice::WaitingText);
    EXPECT_EQ(Panel()._outputChoice->ShownBufferFrames(), 256);
    driver.Tap(std::string(Rows) + "_lstBufferSize[3]");
    EXPECT_EQ(Panel()._outputChoice->ShownBufferFrames(), 1024) << "the last choice waits";
    recorder->StopRecording(true, true);
    StepFrames(2);
    EXPECT_EQ(audio->BufferFrames(), 1024);
    EXPECT_EQ(TextAt(std::string(Rows) + "_txtAudioMessage"), "");
}

}  // namespace
