// Slots: mute and solo, removal and the loop, DJ taps and their limit, ad-locked slots, clicks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "game/data/GlobalData.h"
#include "game/stage/SoundManager.h"
#include "tests/game/stage/StageTestKit.h"

namespace {

using kivo::test::StageTest;

// Plays slots through the taps and drags a player would make, then compares the slot, its
// performer, the audio source and the stored unlocks. PlaceThree and Muted serve the solo tests,
// while DjSlotTest repeats the slot rules in DJ mode, where a tap switches a slot on without a
// drag. Some effects are immediate and others need time to pass, such as the slide of a removed
// performer or the wait for the next loop start, so the steps between action and check are part of
// each test.
class SlotTest : public StageTest {
  protected:
    // Sound 1 is locked behind an ad in theme 0, so it is unlocked first or its drag would request
    // an ad. The function returns void because ASSERT_NE requires that.
    void PlaceThree(ThemeManager& stage) {
        UserData::SetUnlockItem(0, 1);
        for (int i = 0; i < 3; ++i) {
            DragSoundToSlot(i, i, 2);
            ASSERT_NE(Slot(stage, i).CurrentSound(), nullptr) << "slot " << i;
        }
    }
    // An entry is true when the slot, its performer and the audio source all report mute, so a
    // mute that stops halfway shows as false. The first n slots must hold a sound.
    static std::vector<bool> Muted(ThemeManager& stage, int n) {
        std::vector<bool> muted;
        for (int i = 0; i < n; ++i) {
            muted.push_back(Slot(stage, i).IsMute() && Slot(stage, i).CurrentSound()->IsMute() &&
                            Slot(stage, i).CurrentSound()->AudioSource()->IsMute());
        }
        return muted;
    }
};

TEST_F(SlotTest, SoloMutesTheOthersAndEndingItUnmutesThemAll) {
    ThemeManager& stage = MakeStage();
    PlaceThree(stage);
    // Muted by hand before the solo, to show that the solo doesn't toggle it and that its end
    // doesn't bring the old mute back.
    Tap(SlotPath(1) + "/Controls/Mute");
    EXPECT_THAT(Muted(stage, 3), ::testing::ElementsAre(false, true, false));
    EXPECT_EQ(Slot(stage, 1).imgMute->GetSprite().rect.x, FixtureStage::MarkMuteOn);

    Tap(SlotPath(0) + "/Controls/Solo");
    EXPECT_TRUE(SoundSlotTheme::IsMuteAll);
    EXPECT_TRUE(Slot(stage, 0).IsMuteOthers());
    EXPECT_THAT(Muted(stage, 3), ::testing::ElementsAre(false, true, true));

    // A sound placed during the solo arrives muted.
    DragSoundToSlot(3, 3, 2);
    // The drop comes after the solo muted the others, so the slot has to take its mute from the
    // solo still in force.
    EXPECT_TRUE(Slot(stage, 3).IsMute());

    Tap(SlotPath(0) + "/Controls/Solo");
    EXPECT_FALSE(SoundSlotTheme::IsMuteAll);
    // Slot 1 was muted before the solo and is unmuted with the rest.
    EXPECT_THAT(Muted(stage, 4), ::testing::ElementsAre(false, false, false, false));
}

TEST_F(SlotTest, SoloingAMutedSlotUnmutesItFirst) {
    ThemeManager& stage = MakeStage();
    PlaceThree(stage);
    Tap(SlotPath(2) + "/Controls/Mute");
    Tap(SlotPath(2) + "/Controls/Solo");
    // Slot 2 goes from the one muted slot to the one heard.
    EXPECT_THAT(Muted(stage, 3), ::testing::ElementsAre(true, true, false));
    EXPECT_EQ(Slot(stage, 2).imgMuteOther->GetSprite().rect.x, FixtureStage::MarkSoloOn);
}

TEST_F(SlotTest, MutingKeepsTheAudioRunningSilentlyAndUnmutingResumesInStep) {
    FixtureStage::Setup setup;
    FixtureStage::Performer held;  // sounds through the whole loop
    // The burst is as long as the clip and this is the one performer, so silence in the mix can't
    // be a gap in the sound itself.
    held.clips = {FixtureStage::MakeBurstClip("held", 24000, 0, 0.2f, 200.0f, 24000, Rate)};
    setup.performers = {held};
    setup.slotCount = 1;
    ThemeManager& stage = MakeStage(setup);
    DragSoundToSlot(0, 0);
    StepFrames(6);
    SoundBase& sound = *Slot(stage, 0).CurrentSound();
    Tap(SlotPath(0) + "/Controls/Mute");
    const float before = sound.AudioSource()->Time();
    StepFrames(6);
    EXPECT_TRUE(sound.AudioSource()->IsPlaying());
    // Six frames are 0.1 s, and the muted source must move on by just that much to stay in step
    // with the loop.
    EXPECT_NEAR(sound.AudioSource()->Time() - before, 6.0f / 60.0f, 1e-3f);
    EXPECT_EQ(sound.imgVisual->GetColor().r, 0.5f);
    // The mute is silent in the mix: nothing after the frame the mute went out.
    const std::vector<float> mix = Mix();
    // Turns an output sample into an index of the captured mix by taking off the capture's first
    // sample. Six frames were stepped since the mute; going back five leaves one frame for the
    // mute to reach the output.
    const auto start = static_cast<std::size_t>(audio->OutputSampleNow() - 5 * FrameSamples -
                                                capture->firstSample);
    for (std::size_t i = start; i < mix.size(); ++i) {
        ASSERT_EQ(mix[i], 0.0f) << "sample " << i;
    }
    Tap(SlotPath(0) + "/Controls/Mute");
    EXPECT_FALSE(sound.AudioSource()->IsMute());
    EXPECT_EQ(sound.imgVisual->GetColor().r, 1.0f);
    EXPECT_GT(sound.ReturnPlaybackPerTotalTimeSound(), 0.0f);
    sound.AudioSource()->Pause();
    // A paused source reports 0 and not the place where it stopped.
    EXPECT_EQ(sound.ReturnPlaybackPerTotalTimeSound(), 0.0f);
}

TEST_F(SlotTest, RemovingTheLastSoundStopsTheLoopAndAnyOtherLeavesItRunning) {
    ThemeManager& stage = MakeStage();
    UserData::SetUnlockItem(0, 1);
    DragSoundToSlot(0, 0);
    DragSoundToSlot(1, 1, 2);
    Tap(SlotPath(0) + "/Controls/Delete");
    // The slot is inactive at once, though its performer stays until the slide ends.
    EXPECT_FALSE(Slot(stage, 0).IsActive());
    // The performer slides out and back in (0.4 s) before it goes.
    StepSeconds(0.5);
    EXPECT_EQ(Slot(stage, 0).CurrentSound(), nullptr);
    // Slot 1 still holds a sound, which keeps the loop running.
    EXPECT_TRUE(stage.IsPlaying());
    EXPECT_TRUE(Button(stage, 0).IsOn());
    EXPECT_EQ(Slot(stage, 0).rectVisualDefault->AnchoredPosition().y, 0.0f);

    // A tap on an occupied slot clears it too.
    Tap(SlotPath(1));
    StepSeconds(0.5);
    EXPECT_EQ(Slot(stage, 1).CurrentSound(), nullptr);
    EXPECT_FALSE(stage.IsPlaying());
    // With the loop stopped there is no boundary, which is reported as -1.
    EXPECT_EQ(stage.CurrentBoundarySample(), -1);
}

TEST_F(SlotTest, RemovalClicksOnlyWhenNoRecordingRuns) {
    // A sound manager with one pool source and a click.
    engine::GameObject& object = engine::GameObject::Create("Sounds");
    // With a single source in the pool, a click has nowhere else to play.
    auto& pool = object.AddComponent<engine::AudioSource>();
    SoundManager& sounds = object.AddComponent<SoundManager>();
    sounds.audioSourceSounds = {pool};
    sounds.sfxButtonUI =
        engine::AudioClip::Create("click", std::vector<float>(4800, 0.1f), 1, Rate);
    GlobalData::SetIsSoundOn(true);
    ThemeManager& stage = MakeStage();
    for (int recording : {1, 0}) {
        engine::PlayerPrefs::SetInt("IsRecording", recording);
        // Each pass starts from a silent source, so a click from the pass before can't count in
        // this one.
        pool.Stop();
        DragSoundToSlot(0, 0);
        Slot(stage, 0).OnDelete();
        // Checked before time is stepped, because the short click would be over after the 0.5 s
        // below.
        EXPECT_EQ(pool.IsPlaying(), recording == 0) << "IsRecording " << recording;
        // Lets the slide finish, so the slot and the sound are free again for the next pass.
        StepSeconds(0.5);
    }
}

TEST_F(SlotTest, OneRewardedUnlockOpensEveryLockableSlotOfTheTheme) {
    FixtureStage::Setup setup;
    setup.lockableSlots = {1, 2};
    ThemeManager& stage = MakeStage(setup);
    EXPECT_TRUE(Slot(stage, 1).objAds->ActiveSelf());
    EXPECT_TRUE(Slot(stage, 1).GetIsLockByAds());
    EXPECT_FALSE(Slot(stage, 0).GetIsLockByAds());

    // Dropping on a locked slot asks for the ad; once watched the sound lands there.
    kivo::test::PrepareAds(*ads, services::AdFormat::Rewarded, kivo::test::AdOutcome::Completed,
                           [this](double s) { StepSeconds(s); });
    const int before = ads->RewardRequests();
    DragSoundToSlot(0, 1);
    EXPECT_EQ(ads->RewardRequests(), before + 1);
    kivo::test::FinishAd(kivo::test::AdOutcome::Completed, [this](double s) { StepSeconds(s); });
    ASSERT_NE(Slot(stage, 1).CurrentSound(), nullptr);
    EXPECT_FALSE(Button(stage, 0).IsOn());
    EXPECT_FALSE(Slot(stage, 1).objAds->ActiveSelf());
    // Slot 2 was never touched: the reward earned on slot 1 opens it too.
    EXPECT_FALSE(Slot(stage, 2).GetIsLockByAds());
    EXPECT_TRUE(UserData::IsUnlockSlotAds(0, 0, 0));
}

class DjSlotTest : public StageTest {
  protected:
    // Set in the constructor, so the mode is in place before a test builds its stage.
    DjSlotTest() { UserData::ModeCurrentPlay = ModePlay::Dj; }
};

TEST_F(DjSlotTest, TheEighthSlotIsRefusedWithAShakeAndActiveSlotsStillShowTheirControls) {
    GlobalData::SetIsVibrateOn(true);
    FixtureStage::Setup setup;
    // Seven slots can be active, so nine leave two to refuse: slot 7 with vibration on and slot 8
    // with it off.
    setup.slotCount = 9;
    ThemeManager& stage = MakeStage(setup);
    for (int i = 0; i < 7; ++i) {
        Tap(SlotPath(i));
        ASSERT_TRUE(Slot(stage, i).IsActive()) << "slot " << i;
    }
    EXPECT_EQ(Slot(stage, 0)._imgDjSound->GetSprite().rect.x, FixtureStage::MarkOn + 0);
    // Taken before the refused tap, as the shake moves the slot and must bring it back to exactly
    // this place.
    const engine::Vector3 home = Slot(stage, 7).GetTransform().LocalPosition();
    Tap(SlotPath(7));
    EXPECT_FALSE(Slot(stage, 7).IsActive());
    EXPECT_EQ(Slot(stage, 7).CurrentSound(), nullptr);
    EXPECT_EQ(SoundManager::Instance().HapticPulses(), 1);
    StepFrames(3);
    // Three frames in, the shake is still under way; after another 1.1 s it is over.
    EXPECT_NE(Slot(stage, 7).GetTransform().LocalPosition(), home);
    StepSeconds(1.1);
    EXPECT_EQ(Slot(stage, 7).GetTransform().LocalPosition(), home);

    // A tap on an active slot shows its controls and hides every other slot's.
    Tap(SlotPath(2));
    for (int i = 0; i < 7; ++i) {
        // The limit refuses new slots, not taps on active ones, so this works with all seven in
        // use.
        EXPECT_EQ(Slot(stage, i).objButtonParent->ActiveSelf(), i == 2) << "slot " << i;
    }
    // With vibration off the shake makes no pulse.
    GlobalData::SetIsVibrateOn(false);
    Tap(SlotPath(8));
    // The pulse count adds up over the test, so it still being 1 means the second refusal added
    // none.
    EXPECT_EQ(SoundManager::Instance().HapticPulses(), 1);
}

TEST_F(DjSlotTest, SlotFillsWaitForTheirPerformerAndEmptyingTheStageResetsThem) {
    FixtureStage::Setup setup;
    setup.timeLoop = 0.5f;
    ThemeManager& stage = MakeStage(setup);
    Tap(SlotPath(0));
    StepSeconds(0.1);
    // Tapped about 0.1 s into a 0.5 s loop, so the slot has to show its loading mark. The 0.5 s
    // stepped below carry it past the next loop start.
    Tap(SlotPath(1));
    // The second slot waits for the next loop start.
    EXPECT_TRUE(Slot(stage, 1)._gbLoading->ActiveSelf());
    EXPECT_FALSE(Slot(stage, 1)._gbRun->ActiveSelf());
    EXPECT_GT(Slot(stage, 0)._imgFillLoop->FillAmount(), 0.0f);
    StepSeconds(0.5);
    EXPECT_FALSE(Slot(stage, 1)._gbLoading->ActiveSelf());
    EXPECT_TRUE(Slot(stage, 1)._gbRun->ActiveSelf());

    // Remove: second tap shows the controls, delete stops and releases the performer.
    for (int i : {0, 1}) {
        Tap(SlotPath(i));
        Tap(SlotPath(i) + "/Controls/Delete");
        // Checked with no extra time stepped: a DJ slot lets go of its performer without the slide
        // used in the normal mode.
        EXPECT_EQ(Slot(stage, i).CurrentSound(), nullptr);
        EXPECT_EQ(Slot(stage, i)._imgDjSound->GetSprite().rect.x, FixtureStage::MarkOff + i);
    }
    EXPECT_FALSE(stage.IsPlaying());
    // The fill had been above 0 while the loop ran, so this shows a reset.
    EXPECT_EQ(Slot(stage, 0)._imgFillLoop->FillAmount(), 0.0f);
}

TEST_F(DjSlotTest, ALockedSlotAsksForTheAdAndSwitchesOnAfterIt) {
    FixtureStage::Setup setup;
    setup.lockableSlots = {3};
    ThemeManager& stage = MakeStage(setup);
    EXPECT_TRUE(Slot(stage, 3)._gbAdsModeDj->ActiveSelf());
    EXPECT_FALSE(Slot(stage, 3).GetIsLockByAds());  // DJ locks are the tap's business
    kivo::test::PrepareAds(*ads, services::AdFormat::Rewarded, kivo::test::AdOutcome::Completed,
                           [this](double s) { StepSeconds(s); });
    const int before = ads->RewardRequests();
    Tap(SlotPath(3));
    EXPECT_EQ(ads->RewardRequests(), before + 1);
    kivo::test::FinishAd(kivo::test::AdOutcome::Completed, [this](double s) { StepSeconds(s); });
    // The reward itself switches the slot on; the player doesn't tap a second time.
    EXPECT_TRUE(Slot(stage, 3).IsActive());
    EXPECT_FALSE(Slot(stage, 3)._gbAdsModeDj->ActiveSelf());
    EXPECT_TRUE(UserData::IsUnlockSlotAds(1, 0, 3));
}

}  // namespace
