// Menu music, interface sounds, the haptic switch, the sound button and colour-change stages.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "game/data/GlobalData.h"
#include "game/stage/BtnSound.h"
#include "game/stage/SoundManager.h"
#include "tests/game/stage/StageTestKit.h"

namespace {

using kivo::test::StageTest;

// Checks sound that runs beside the stage's slots, and looks that follow a sound. The fixture
// wires a SoundManager to one music source and a pool of six, and its tests start clicks or fades
// and read the sources back. The later tests build stages from the kit to check a button that
// plays a performer by itself, the switch between two looks, and an animation that rejoins its
// audio after a mute. Time is stepped by hand, so a check made right after a call sees what that
// call did by itself.
class SoundManagerTest : public StageTest {
  protected:
    // The sources exist before the manager refers to them, and every reference is set before a
    // test steps its first frame.
    SoundManagerTest() {
        engine::GameObject& object = engine::GameObject::Create("Sounds");
        music = &object.AddComponent<engine::AudioSource>();
        for (int i = 0; i < 6; ++i) {
            pool.push_back(&object.AddComponent<engine::AudioSource>());
        }
        sounds = &object.AddComponent<SoundManager>();
        sounds->audioSourceMusic = *music;
        for (auto* source : pool) {
            sounds->audioSourceSounds.emplace_back(*source);
        }
        sounds->volumeMusic = 0.8f;
        // Four seconds outlast both runs of the track in the fade test, about 0.85 s and 1.2 s, so
        // the stop seen there comes from the fade and not from the end of the clip.
        sounds->bgMusic = {
            engine::AudioClip::Create("music", std::vector<float>(Rate * 4, 0.05f), 1, Rate)};
        sounds->sfxButtonUI =
            engine::AudioClip::Create("click", std::vector<float>(Rate, 0.1f), 1, Rate);
        GlobalData::SetIsSoundOn(true);
        GlobalData::SetIsMusicOn(true);
    }
    engine::AudioSource* music = nullptr;
    std::vector<engine::AudioSource*> pool;
    SoundManager* sounds = nullptr;
};

TEST_F(SoundManagerTest, WithEverySourceBusyTheClickTakesTheSixthExamined) {
    StepFrames(1);
    // No frame is stepped between the clicks, so each one-second click is still playing and the
    // next must move to another source: five clicks end on index 4.
    for (int i = 0; i < 5; ++i) {
        sounds->PlaySFXButtonUI();
    }
    EXPECT_EQ(sounds->CurrentSoundIndex(), 4);
    // Started directly, because a sixth click through the manager would move the index the search
    // starts from.
    pool[5]->SetClip(sounds->sfxButtonUI);
    pool[5]->Play();  // now all six play
    // From source 4 the search steps 5 times: 5, 0, 1, 2, 3, and gives up on source 3.
    engine::AudioSource* chosen = sounds->GetAudioSoundFree();
    EXPECT_EQ(chosen, pool[3]);
    // The step counter is back at 0, so the next search has its full number of steps again.
    EXPECT_EQ(sounds->tryGetSound, 0);
    // The sound switch off silences clicks only.
    for (auto* source : pool) {
        // Stopped first, since a click left over from above would look like one that ignored the
        // switch.
        source->Stop();
    }
    GlobalData::SetIsSoundOn(false);
    sounds->PlaySFXButtonUI();
    for (auto* source : pool) {
        EXPECT_FALSE(source->IsPlaying());
    }
}

TEST_F(SoundManagerTest, MusicInDuringAFadeOutRestartsTheTrackAndFadesToItsVolume) {
    StepFrames(1);
    sounds->PlayMusic();
    StepSeconds(0.6);
    EXPECT_FLOAT_EQ(music->Volume(), 0.8f);
    sounds->StopMusic();
    // Short enough to land inside the fade-out, where the volume is strictly between 0 and 0.8.
    StepSeconds(0.25);
    EXPECT_LT(music->Volume(), 0.8f);
    EXPECT_GT(music->Volume(), 0.0f);
    sounds->PlayMusic();
    EXPECT_FLOAT_EQ(music->Volume(), 0.0f);  // the killed fade-out silenced and stopped it first
    EXPECT_TRUE(music->IsPlaying());
    // The track had run for about 0.85 s, so a time near 0 shows a restart and not a resume.
    EXPECT_LT(music->Time(), 0.01f);
    StepSeconds(0.6);
    EXPECT_FLOAT_EQ(music->Volume(), 0.8f);
    sounds->StopMusic();
    StepSeconds(0.6);
    EXPECT_FALSE(music->IsPlaying());
    // With the music switch off nothing starts.
    GlobalData::SetIsMusicOn(false);
    sounds->PlayMusic();
    EXPECT_FALSE(music->IsPlaying());
}

TEST_F(StageTest, TheSoundButtonPlaysItsPerformersOwnLoopWithAPlaybackFill) {
    engine::GameObject& object =
        engine::GameObject::Create<engine::RectTransform>("Btn", &canvasObject->GetTransform());
    FixtureStage::Performer performer;
    performer.clips = {FixtureStage::MakeBurstClip("b", 12000, 0, 0.2f, 300.0f, 12000, Rate)};
    performer.animationNames = {"b"};
    FixtureStage::Setup setup;
    setup.performers = {performer};
    setup.slotCount = 1;
    ThemeManager& stage = MakeStage(setup);
    // The stage's factory makes the performer under the button's own object, so it sits in no slot
    // and the button alone drives it.
    engine::GameObject& performerObject = stage.soundBasePrefabs[0](&object.GetTransform());
    auto& sound = *performerObject.GetComponent<SoundBase>();
    auto& fill = object.AddComponent<engine::UiImage>();
    auto& button = object.AddComponent<BtnSound>();
    button.soundBase = sound;
    button._fillTime = fill;
    StepFrames(1);
    button.OnClick();
    StepSeconds(0.125);
    EXPECT_TRUE(button.IsPress());
    // 0.125 s is half of the 0.25 s clip, so the fill stands near one half.
    EXPECT_NEAR(fill.FillAmount(), 0.5f, 0.05f);
    // Its own loop restarts every clip length.
    StepSeconds(0.25);
    // By now 0.375 s have passed, longer than the clip, so a source still playing must have been
    // started again.
    EXPECT_TRUE(sound.AudioSource()->IsPlaying());
    button.OnDelete();
    StepFrames(2);
    EXPECT_FALSE(sound.AudioSource()->IsPlaying());
    EXPECT_EQ(fill.FillAmount(), 0.0f);
}

TEST_F(StageTest, ColourChangeSwitchesLooksAndMaterialsOnlyOnColourChangeStages) {
    FixtureStage::Setup setup;
    setup.isThemeDoiMau = true;
    ThemeManager& stage = MakeStage(setup);
    EXPECT_TRUE(stage._normalMode->ActiveSelf());
    EXPECT_FALSE(stage._beatMode->ActiveSelf());
    // The value picks the look: 0 is the normal one, 1 the beat one, and 2 leaves the current look
    // as it is.
    stage.ChangeModeAtModeDoiMau(1);
    EXPECT_TRUE(stage._beatMode->ActiveSelf());
    EXPECT_FALSE(stage._normalMode->ActiveSelf());
    EXPECT_TRUE(stage.IsChangingColor);
    // The material depends on the position in the list: index 0 takes _mat1 and index 1 takes
    // _mat2, for buttons and slots alike. The normal look sets it back to null.
    EXPECT_EQ(Button(stage, 0).imgIcon->GetMaterial(), stage._mat1);
    EXPECT_EQ(Button(stage, 1).imgIcon->GetMaterial(), stage._mat2);
    EXPECT_EQ(Slot(stage, 1).ValueMaterial(), stage._mat2);
    // A sound placed while the beat look shows takes it on.
    DragSoundToSlot(0, 1);
    stage.ChangeModeAtModeDoiMau(2);  // no such look
    EXPECT_TRUE(stage._beatMode->ActiveSelf());
    stage.ChangeModeAtModeDoiMau(0);
    EXPECT_FALSE(stage.IsChangingColor);
    EXPECT_EQ(Button(stage, 0).imgIcon->GetMaterial(), nullptr);
    EXPECT_EQ(Slot(stage, 1).ValueMaterial(), nullptr);

    // The change-all sound switches the look when placed and back when returned.
    FixtureStage::Setup marked = setup;
    marked.name = "Marked";
    // These are button indices: button 2 switches the whole look and button 3 the background.
    marked.changeAllSound = 2;
    marked.changeBgSound = 3;
    engine::GameObject& root = FixtureStage::Build(&canvasObject->GetTransform(), marked);
    ThemeManager& other = *root.GetComponent<ThemeManager>();
    // The first stage goes and CurrentThemes moves on before a frame is stepped, so the new
    // stage's first frame already finds itself as the current one.
    engine::Object::DestroyImmediate(stage.GetGameObject());
    GameManager::CurrentThemes = other;
    StepFrames(1);
    // False is the state of a placed sound and true of a returned one. Calling it directly tests
    // the switch without a drag or a slot.
    Button(other, 2).SetIconButton(false);
    EXPECT_TRUE(other._beatMode->ActiveSelf());
    Button(other, 2).SetIconButton(true);
    EXPECT_FALSE(other._beatMode->ActiveSelf());
    Button(other, 3).SetIconButton(false);
    EXPECT_TRUE(other._newBackgroundAtNormalMode->ActiveSelf());
    EXPECT_TRUE(other.IsPlayingBtnChangeBg);
    EXPECT_TRUE(Slot(other, 0)._visual2InThemeDoiMau->GetGameObject().ActiveSelf());
    Button(other, 3).SetIconButton(true);
    EXPECT_FALSE(other._newBackgroundAtNormalMode->ActiveSelf());

    // On other stages every value changes nothing.
    FixtureStage::Setup plain;
    plain.name = "Plain";
    // CurrentThemes is not moved to this stage; the calls below go to it directly.
    engine::GameObject& plainRoot = FixtureStage::Build(&canvasObject->GetTransform(), plain);
    StepFrames(1);
    ThemeManager& plainStage = *plainRoot.GetComponent<ThemeManager>();
    plainStage.ChangeModeAtModeDoiMau(1);
    EXPECT_FALSE(plainStage.IsChangingColor);
    EXPECT_EQ(plainStage.soundButtonUIs[0]->imgIcon->GetMaterial(), nullptr);
}

}  // namespace

namespace {

using kivo::test::StageTest;

TEST_F(StageTest, UnmutingMidLoopPutsTheAnimationAtTheAudiosPosition) {
    FixtureStage::Setup setup;
    setup.slotCount = 1;
    setup.timeLoop = 0.5f;
    ThemeManager& stage = MakeStage(setup);
    // A 3D performer: an animator with one 0.2 s state per sound.
    const auto clip = FixtureStage::MakeBurstClip("d", 24000, 0, 0.2f, 300.0f, 24000, Rate);
    // Replaced before the drag, because the drop builds its performer from this factory. The clip
    // is captured by value, so the factory stays valid for as long as the stage keeps it.
    stage.soundBasePrefabs[0] = [clip](engine::Transform* parent) -> engine::GameObject& {
        engine::GameObject& object =
            engine::GameObject::Create<engine::RectTransform>("Dancer", parent);
        auto& animator = object.AddComponent<engine::Animator>();
        animator.AddState("idle", engine::AnimatorClip{1.0f, true, nullptr});
        // The 0.2 s state fits two and a half times into the 0.5 s loop, so the position in the
        // dance differs from the position in the loop and the two can't be confused.
        animator.AddState("dance", engine::AnimatorClip{0.2f, true, nullptr});
        auto& source = object.AddComponent<engine::AudioSource>();
        auto& sound = object.AddComponent<SoundBase>();
        sound.anim3D = animator;
        sound.audioSource = source;
        sound._sounds = {clip};
        // The name must match the animator state above, as it is also the name of the bool that
        // mute clears and unmute sets.
        sound._soundSpines = {"dance"};
        return object;
    };
    DragSoundToSlot(0, 0);
    SoundBase& sound = *Slot(stage, 0).CurrentSound();
    engine::Animator& animator = *sound.anim3D;
    EXPECT_TRUE(animator.GetBool("dance"));
    EXPECT_EQ(animator.GetCurrentStateInfo().name, "dance");
    Tap(SlotPath(0) + "/Controls/Mute");
    EXPECT_FALSE(animator.GetBool("dance"));
    // 15 frames are 0.25 s, or 1.25 turns of the dance. An animation that merely went on from
    // where the mute left it would be about a quarter turn off, far beyond the 0.02 allowed below.
    StepFrames(15);
    Tap(SlotPath(0) + "/Controls/Mute");
    EXPECT_TRUE(animator.GetBool("dance"));
    const float audioTime = sound.AudioSource()->Time();
    // The share of the current turn that the audio has reached: at 0.35 s the remainder is 0.15 s,
    // which gives 0.75.
    const float expected = std::fmod(audioTime, 0.2f) / 0.2f;
    // The whole part of normalizedTime counts finished turns, so only its fraction is compared.
    EXPECT_NEAR(std::fmod(animator.GetCurrentStateInfo().normalizedTime, 1.0f), expected, 0.02f)
        << "audio at " << audioTime;
}

}  // namespace
