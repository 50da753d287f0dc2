/*
 * Plays the built-in themes in a full game scene and checks both the stage that gets built and the
 * audio that comes out. A fixture registers the resources and templates, opens the locks, starts a
 * theme and keeps its spec and clips, which the tests then compare with the live stage. A meter on
 * the capture object measures the mix between a reset and a reading, while stepping the scene
 * moves time on. Parameterized tests cover the themes of both modes; the others pick single themes
 * for the tutorial, the slot controls and the colour change.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numeric>
#include <string>

#include "content/art/UiArt.h"
#include "content/layouts/ThemeStages.h"
#include "content/sounds/SoundResources.h"
#include "content/sounds/ThemeClips.h"
#include "content/synth/BuiltInThemes.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Resources.h"
#include "engine/ui/RectTransform.h"
#include "game/runtime/KivoPanel.h"
#include "game/screens/PanelTemplates.h"
#include "tests/game/stage/StageTestKit.h"

namespace {

using content::layouts::ThemeStageSpec;
using content::layouts::VisualKind;
using content::synth::ThemeMode;

struct StageCase {
    ThemeMode mode;
    int index;
};

// Names each run after its theme. GoogleTest needs these names to be unique within the suite, so a
// normal and a DJ theme cannot share one; at() throws if an index has no name.
std::string CaseName(const ::testing::TestParamInfo<StageCase>& info) {
    return content::synth::ThemeNames(info.param.mode)
        .at(static_cast<std::size_t>(info.param.index));
}

std::vector<StageCase> AllStages() {
    std::vector<StageCase> cases;
    for (int i = 0; i < content::layouts::NormalThemeCount; ++i) {
        cases.push_back({ThemeMode::Normal, i});
    }
    for (int i = 0; i < content::layouts::DjThemeCount; ++i) {
        cases.push_back({ThemeMode::Dj, i});
    }
    return cases;
}

// Sum of squares and peak of channel 0 of the final mix since the last Reset (audio thread).
class MixMeter final : public engine::AudioFilter {
  public:
    // Only reads the buffer, so the mix passes through unchanged. The sample count covers all
    // channels: 1024 samples in stereo add 512 frames, and the loop steps by the channel count to
    // stay on channel 0.
    void OnAudioFilterRead(float* data, int sampleCount, int channels) override {
        double energy = 0.0;
        float peak = _peak.load(std::memory_order_relaxed);
        for (int i = 0; i < sampleCount; i += channels) {
            energy += static_cast<double>(data[i]) * data[i];
            peak = std::max(peak, std::fabs(data[i]));
        }
        // The buffer's energy is summed locally and published once. A separate load and store is
        // enough for adding because this callback is the only place that accumulates.
        _energy.store(_energy.load(std::memory_order_relaxed) + energy, std::memory_order_relaxed);
        _frames.fetch_add(sampleCount / channels, std::memory_order_relaxed);
        _peak.store(peak, std::memory_order_relaxed);
    }
    void Reset() {
        _energy = 0.0;
        _frames = 0;
        _peak = 0.0f;
    }
    // Root of the mean square, for example sqrt(1.0 / 4) = 0.5 for four frames at 0.5. With no
    // frames yet it returns 0 rather than dividing by zero.
    [[nodiscard]] double Rms() const {
        return _frames ? std::sqrt(_energy.load() / static_cast<double>(_frames.load())) : 0.0;
    }
    [[nodiscard]] float Peak() const { return _peak.load(); }

  private:
    std::atomic<double> _energy{0.0};
    std::atomic<long> _frames{0};
    std::atomic<float> _peak{0.0f};
};

// A whole game scene with the stage controller holding the built-in themes.
class StageScene : public kivo::test::StageTest {
  protected:
    StageScene() {
        // The scene's object owns the meter; the fixture just borrows the pointer.
        meter = &capture->GetGameObject().AddComponent<MixMeter>();
        Kivo::Runtime::KivoPanel::parent = canvasObject->GetTransform();
        RegisterScreenTemplates();
        content::sounds::RegisterSoundResources();
        content::layouts::FillThemeLists(*game);
        game->transSpawnTheme = canvasObject->GetTransform();
    }

    bool Dj() const { return current.mode == ThemeMode::Dj; }

    // Starts the stage as the home screen would, with every ad lock already opened.
    ThemeManager& Play(StageCase c) {
        // Must be set first, because Dj() reads it on the next line and in Place().
        current = c;
        UserData::ModeCurrentPlay = Dj() ? ModePlay::Dj : ModePlay::Normal;
        spec = content::layouts::LoadBuiltInThemeStageSpec(c.mode, c.index);
        clips = content::sounds::ClipsForTheme(c.mode, c.index);
        // The locks are opened before PlayTheme, and the bound comes from the spec loaded just
        // above.
        for (int id = 0; id < spec.soundCount; ++id) {
            UserData::SetUnlockItem(c.index, id);
            UserData::SetUnlockSlotAds(1, c.index, id);
        }
        UserData::SetUnlockSlotAds(0, c.index, 0);
        StepFrames(1);
        game->PlayTheme(c.index);
        StepFrames(2);
        ThemeManager* stage = GameManager::CurrentThemes.Get();
        // The caller gets a reference, so a stage that failed to start has to end the test here
        // instead of being dereferenced.
        if (!stage) {
            throw std::runtime_error("no live stage");
        }
        return *stage;
    }

    // Puts sound `id` on a slot: dropped on slot `slot` in normal mode, slot `id` tapped in DJ.
    void Place(ThemeManager& stage, int id, int slot) {
        // In DJ mode the pad index is the sound id and the slot argument is ignored. In normal
        // mode any sound can go on any slot.
        if (Dj()) {
            Slot(stage, id).OnClickSlot();
        } else {
            Slot(stage, slot).SetSound(id, &Button(stage, id));
        }
    }

    // Longest clip of the sound, in seconds.
    double ClipSeconds(int id) const {
        // Sounds are looked up by id as a list position. Taking the longest clip gives a listening
        // window that is long enough for each of the sound's clips.
        double longest = 0.0;
        for (const auto& clip : clips->sounds[static_cast<std::size_t>(id)].clips) {
            longest = std::max(longest, static_cast<double>(clip->Length()));
        }
        return longest;
    }

    StageCase current{ThemeMode::Normal, 0};
    MixMeter* meter = nullptr;
    ThemeStageSpec spec;
    content::sounds::ThemeClipsPtr clips;
};

class EveryStage : public StageScene, public ::testing::WithParamInterface<StageCase> {
  protected:
    // Hides the base version so that tests in this suite start the theme of their own parameter.
    ThemeManager& Play() { return StageScene::Play(GetParam()); }
};

TEST_P(EveryStage, StartsWithParallelListsAndLoopLengthClips) {
    ThemeManager& stage = Play();
    const auto n = static_cast<std::size_t>(spec.soundCount);
    ASSERT_EQ(clips->sounds.size(), n);
    // The lists are indexed by sound id, so they must all have one entry per sound. For DJ stages
    // the slots take the place of the button list.
    EXPECT_EQ(stage.soundBasePrefabs.size(), n);
    EXPECT_EQ(stage.sprButtonUIOns.size(), n);
    EXPECT_EQ(stage.sprButtonUIOffs.size(), n);
    EXPECT_EQ(Dj() ? stage.slots.size() : stage.soundButtonUIs.size(), n);
    // Exact comparison works because the expected value is divided as a double and then narrowed
    // to float, as in 192000 / 48000 = 4.
    EXPECT_EQ(stage.timeLoop, static_cast<float>(static_cast<double>(clips->loopFrames) / 48000.0));

    // Clips last one loop, their own special period, or two loops for a half clip.
    for (const auto& sound : clips->sounds) {
        // Half clip is tested first, then a period of its own, then the plain loop. With a loop of
        // 192000 frames a half clip must have 384000, and a period of 6 seconds must have 288000.
        const std::int64_t expected = sound.halfClip ? 2 * clips->loopFrames
                                      : sound.periodSeconds > 0.0
                                          ? std::llround(sound.periodSeconds * 48000.0)
                                          : clips->loopFrames;
        for (const auto& clip : sound.clips) {
            EXPECT_EQ(clip->Samples(), expected) << sound.name;
        }
    }

    // Lockable slots; DJ stages are grids of more than seven pads.
    int lockable = 0;
    for (const auto& slot : stage.slots) {
        // The two modes keep their ad marker in different fields; a slot counts as lockable when
        // its marker exists.
        lockable += (Dj() ? slot->_gbAdsModeDj : slot->objAds) ? 1 : 0;
    }
    EXPECT_GT(lockable, 0);
    if (Dj()) {
        EXPECT_GT(stage.slots.size(), 7u);
    } else {
        EXPECT_EQ(stage.slots.size(), 7u);
    }

    // Tutorial flags point at buttons the stage has.
    const int target = stage.SpecialTutorial         ? 6
                       : stage.SpecialTutorialMarble ? 9
                       : stage.SpecialTutorial3D     ? 7
                                                     : 0;
    // Button indices start at 0, so a stage with the marble tutorial, which points at 9, needs at
    // least ten sounds.
    EXPECT_LT(target, spec.soundCount);
    EXPECT_EQ(static_cast<bool>(stage._tutorial),
              spec.tutorial != content::layouts::TutorialKind::None);

    // Each performer template makes a performer with the theme's visual and the sound's clips.
    for (int id = 0; id < spec.soundCount; ++id) {
        // Each prefab entry is a function that builds the performer under the given parent and
        // returns it.
        engine::GameObject& made =
            stage.soundBasePrefabs[static_cast<std::size_t>(id)](&canvasObject->GetTransform());
        SoundBase* sound = made.GetComponent<SoundBase>();
        ASSERT_NE(sound, nullptr);
        // Counts the visual fields that are set. Exactly one must be, and the check after it makes
        // sure it is the one the spec asks for.
        const int kinds = (sound->spineAnim ? 1 : 0) + (sound->multiSpineAnim ? 1 : 0) +
                          (sound->imgVisual ? 1 : 0) + (sound->anim3D ? 1 : 0);
        EXPECT_EQ(kinds, 1) << id;
        const bool expectedKind = spec.visual == VisualKind::Skeleton ? bool(sound->spineAnim)
                                  : spec.visual == VisualKind::MultiPart
                                      ? bool(sound->multiSpineAnim)
                                  : spec.visual == VisualKind::Image ? bool(sound->imgVisual)
                                                                     : bool(sound->anim3D);
        EXPECT_TRUE(expectedKind) << id;
        EXPECT_EQ(sound->_sounds, clips->sounds[static_cast<std::size_t>(id)].clips);
        EXPECT_EQ(sound->isLoopSpecial,
                  clips->sounds[static_cast<std::size_t>(id)].IsLoopSpecial());
        // Removed before the next id so that performers do not pile up on the canvas.
        engine::Object::Destroy(made);
    }
}

TEST_P(EveryStage, EverySoundIsHeardInTheMix) {
    ThemeManager& stage = Play();
    for (int id = 0; id < spec.soundCount; ++id) {
        // Normal stages reuse slot 0 for every sound, which is why it is emptied at the end of
        // each round. DJ stages use the sound's own pad.
        Place(stage, id, 0);
        SoundSlotTheme& slot = Slot(stage, Dj() ? id : 0);
        ASSERT_NE(slot.CurrentSound(), nullptr) << id;
        StepSeconds(0.05);  // past the start, so the whole clip lands in the window
        meter->Reset();
        StepSeconds(ClipSeconds(id));
        // An RMS of 0.001 is 60 dB below full scale, so this asks only for something clearly above
        // silence.
        EXPECT_GT(meter->Rms(), 1e-3) << clips->sounds[static_cast<std::size_t>(id)].name;
        slot.OnDelete();
        // Gives the removed sound time to leave the mix, so it cannot make the next one seem
        // audible.
        StepSeconds(0.5);
    }
}

// The seven loudest sounds together, as a full stage plays them, stay under full scale without
// the limiter having to step in.
TEST_P(EveryStage, FullStageDoesNotClip) {
    ThemeManager& stage = Play();
    // Mean energy comes first in the pair so that sorting orders by loudness, with the id carried
    // along.
    std::vector<std::pair<double, int>> loudness;
    for (const auto& sound : clips->sounds) {
        double energy = 0.0;
        long count = 0;
        for (const auto& clip : sound.clips) {
            for (float x : clip->Data()) {
                energy += static_cast<double>(x) * x;
                ++count;
            }
        }
        loudness.emplace_back(count ? energy / count : 0.0, sound.id);
    }
    // Sorting through reverse iterators leaves the largest energy at the front.
    std::sort(loudness.rbegin(), loudness.rend());
    // Seven is the number of slots on a normal stage; a theme with fewer sounds places what it
    // has.
    const std::size_t placed = std::min<std::size_t>(7, loudness.size());

    // The plain sum of their first clips over one loop.
    double sumPeak = 0.0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(clips->loopFrames) * 2; ++i) {
        double sum = 0.0;
        for (std::size_t k = 0; k < placed; ++k) {
            const auto& data =
                clips->sounds[static_cast<std::size_t>(loudness[k].second)].clips[0]->Data();
            // Clips differ in length, so one that has ended adds nothing more; it is not repeated.
            if (i < data.size()) {
                sum += data[i];
            }
        }
        sumPeak = std::max(sumPeak, std::fabs(sum));
    }
    // Checked on the raw clips, before any mixing, so a limiter in the output cannot hide a sum
    // that is too loud.
    EXPECT_LT(sumPeak, 1.0);

    for (std::size_t k = 0; k < placed; ++k) {
        Place(stage, loudness[k].second, static_cast<int>(k));
    }
    meter->Reset();
    StepSeconds(2.0 * stage.timeLoop);
    // Without this a silent stage would pass the peak check below.
    EXPECT_GT(meter->Rms(), 1e-3);
    EXPECT_LT(meter->Peak(), 1.0f);
}

// On a first play the hint shows and only the theme's tutorial button takes a finger.
TEST_F(StageScene, FirstPlayLeavesOnlyTheTutorialButtonFree) {
    // Pairs of theme index and the button its tutorial points at, one for each of the four targets
    // 0, 6, 9 and 7.
    const std::pair<int, int> themes[] = {{0, 0}, {1, 6}, {4, 9}, {7, 7}};
    for (const auto& [index, target] : themes) {
        // Cleared before every start, since the stage must come up as on a first play.
        UserData::SetIsDoneTutorial(false);
        ThemeManager& stage = Play({ThemeMode::Normal, index});
        ASSERT_TRUE(stage._tutorial) << index;
        EXPECT_TRUE(stage._tutorial->ActiveSelf()) << index;
        for (int k = 0; k < static_cast<int>(stage.soundButtonUIs.size()); ++k) {
            EXPECT_EQ(Button(stage, k).IsInteractive(), k == target) << index << " button " << k;
        }
        // The old stage is removed and given two frames to go before the next theme starts.
        game->ClearTheme();
        StepFrames(2);
    }
}

// The hinted icon is the brightest of the bar and beats while the hint shows; the held-back
// icons are dimmed. Taking the icon ends the beat; placing it ends the hint and the dimming.
TEST_F(StageScene, TheHintedIconIsLitAndPulsesUntilItIsPlaced) {
    UserData::SetIsDoneTutorial(false);
    ThemeManager& stage = Play({ThemeMode::Normal, 0});
    // Texture ids tell the lit picture from the unlit one.
    auto textureOf = [&](int k) { return Button(stage, k).imgIcon->GetSprite().texture.Id(); };
    EXPECT_EQ(textureOf(0), stage.sprButtonUIOns[0].texture.Id());
    EXPECT_EQ(Button(stage, 0).imgIcon->GetColor().r, 1.0f);
    EXPECT_EQ(Button(stage, 3).imgIcon->GetColor().r, SoundButtonUI::HeldBackTint.r);
    engine::RectTransform& icon = *Button(stage, 0).rectDrag;
    float largest = 0.0f;
    for (int frame = 0; frame < 90; ++frame) {
        StepFrames(1);
        // The scale rises and falls with the beat, so the largest value over 90 frames is kept;
        // the last frame alone might be near 1.
        largest = std::max(largest, icon.LocalScale().x);
    }
    EXPECT_GT(largest, 1.05f);
    // A press without a release takes the icon but does not place it, which separates the end of
    // the pulse from the end of the tutorial.
    driver.Down(kivo::test::UiDriver::CenterOf(icon.GetGameObject()));
    StepFrames(1);
    EXPECT_FALSE(stage._tutorial->ActiveSelf());
    EXPECT_FLOAT_EQ(icon.LocalScale().x, 1.0f);
    // Released where it was pressed, so the icon is not dropped on a slot and the full drag below
    // starts afresh.
    driver.Up(kivo::test::UiDriver::CenterOf(icon.GetGameObject()));
    StepFrames(1);
    driver.Drag(kivo::test::UiDriver::CenterOf(icon.GetGameObject()),
                kivo::test::UiDriver::CenterOf("Canvas/" + spec.name + "/Slots/slots[0]"), 4);
    StepFrames(2);
    ASSERT_TRUE(UserData::IsDoneTutorial());
    EXPECT_EQ(textureOf(0), stage.sprButtonUIOns[0].texture.Id());   // placed: the lit look
    EXPECT_EQ(textureOf(3), stage.sprButtonUIOffs[3].texture.Id());  // free again
    EXPECT_EQ(Button(stage, 3).imgIcon->GetColor().r, 1.0f);
}

// Muting and soloing swap the controls' pictures; each keeps the size of its place, so the
// three controls never grow into one another.
TEST_F(StageScene, SlotControlsKeepTheirPlacesWhenTheirPicturesChange) {
    ThemeManager& stage = Play({ThemeMode::Normal, 0});
    // Two sounds are on stage so that soloing the first has another one to silence.
    Place(stage, 0, 0);
    Place(stage, 1, 1);
    StepFrames(2);
    SoundSlotTheme& slot = Slot(stage, 0);
    // The button's type is deduced, so the template keyword is needed for the call to parse.
    auto rectOf = [](auto& button) {
        return button->GetGameObject().template GetComponent<engine::RectTransform>()->WorldRect();
    };
    const engine::Rect before[] = {rectOf(slot.btnMute), rectOf(slot.btnMuteOther),
                                   rectOf(slot.btnDelete)};
    // Mute on, solo on, solo off, mute off: every picture change is passed through in both
    // directions, and the sizes are compared with the start after each tap.
    for (auto* press : {&slot.btnMute, &slot.btnMuteOther, &slot.btnMuteOther, &slot.btnMute}) {
        driver.Tap(kivo::test::UiDriver::CenterOf((*press)->GetGameObject()));
        StepFrames(2);
        const engine::Rect after[] = {rectOf(slot.btnMute), rectOf(slot.btnMuteOther),
                                      rectOf(slot.btnDelete)};
        for (int k = 0; k < 3; ++k) {
            EXPECT_FLOAT_EQ(after[k].width, before[k].width) << k;
            EXPECT_FLOAT_EQ(after[k].height, before[k].height) << k;
        }
        // The right edge of one control may not pass the left edge of the next; 0.01 allows for
        // float rounding.
        EXPECT_LE(after[0].x + after[0].width, after[1].x + 0.01f);
        EXPECT_LE(after[1].x + after[1].width, after[2].x + 0.01f);
    }
    EXPECT_EQ(slot.imgMute->GetSprite().rect.width, content::art::SlotControlSize);
}

// The change-all sound turns the colour-change stage to its beat look, in both modes.
TEST_F(StageScene, ChangeAllSoundShowsTheBeatLook) {
    for (ThemeMode mode : {ThemeMode::Normal, ThemeMode::Dj}) {
        // The colour-change themes used are index 4 in DJ mode and 5 in normal mode; the assertion
        // below stops the test if that no longer holds.
        ThemeManager& stage = Play({mode, mode == ThemeMode::Dj ? 4 : 5});
        ASSERT_TRUE(stage.isThemeDoiMau);
        // All five objects must exist before the checks below dereference the two looks.
        ASSERT_TRUE(stage._beatMode && stage._normalMode && stage._mat1 && stage._mat2 &&
                    stage._mat3);
        EXPECT_FALSE(stage._beatMode->ActiveSelf());
        if (Dj()) {
            Place(stage, spec.changeAllSound, 0);
            // Waiting slightly more than one loop makes sure a loop start is crossed after the
            // tap, wherever in the loop it fell.
            StepSeconds(stage.timeLoop + 0.1);
        } else {
            const std::string root = "Canvas/" + spec.name;
            // Uses a real drag from the bar to the first slot, finding both ends by their object
            // paths, so the names in the scene matter here.
            driver.Drag(
                kivo::test::UiDriver::CenterOf(root + "/Bar/soundButtonUIs[" +
                                               std::to_string(spec.changeAllSound) + "]/imgIcon"),
                kivo::test::UiDriver::CenterOf(root + "/Slots/slots[0]"), 4);
            StepFrames(2);
        }
        EXPECT_TRUE(stage._beatMode->ActiveSelf()) << static_cast<int>(mode);
        EXPECT_FALSE(stage._normalMode->ActiveSelf()) << static_cast<int>(mode);
        game->ClearTheme();
        StepFrames(2);
    }
}

INSTANTIATE_TEST_SUITE_P(Themes, EveryStage, ::testing::ValuesIn(AllStages()), CaseName);

}  // namespace
