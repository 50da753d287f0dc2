// Every rewarded caller of the stage against the one table of ad outcomes: only a video watched
// to the end unlocks; otherwise the sound or slot stays locked.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>

#include "engine/platform/Application.h"
#include "tests/game/stage/StageTestKit.h"

namespace {

using kivo::test::AdOutcomeCase;
using kivo::test::AdOutcomeTable;
using kivo::test::StageTest;

// Runs one test body for each pair of a rewarded-ad caller and an ad outcome. The body locks what
// the caller will touch, arranges the outcome, makes the tap or drag, ends the ad, then reads the
// stored unlock and compares it with both the stage and the outcome's row. The order matters: the
// play mode is set before the stage is built, and the ad is prepared before the gesture that
// requests it.
enum class Caller { LockedSoundIcon, DropOnLockedSlot, TapOnLockedSlot, DjLockedSlot };

// The result becomes part of a generated test name, so each caller gets a distinct word of plain
// letters. The empty string is reached by a value outside the enum.
std::string CallerName(Caller caller) {
    switch (caller) {
        case Caller::LockedSoundIcon: return "LockedSoundIcon";
        case Caller::DropOnLockedSlot: return "DropOnLockedSlot";
        case Caller::TapOnLockedSlot: return "TapOnLockedSlot";
        case Caller::DjLockedSlot: return "DjLockedSlot";
    }
    return "";
}

class RewardedUnlockTest : public StageTest,
                           public ::testing::WithParamInterface<std::tuple<Caller, AdOutcomeCase>> {
  protected:
    void Step(double seconds) { StepSeconds(seconds); }
};

TEST_P(RewardedUnlockTest, OnlyAVideoWatchedToTheEndUnlocks) {
    const auto [caller, c] = GetParam();
    FixtureStage::Setup setup;  // theme 0: sound 1 needs an ad
    // The icon's lock belongs to the sound, so that caller needs no lockable slot.
    if (caller == Caller::DjLockedSlot) {
        UserData::ModeCurrentPlay = ModePlay::Dj;
        setup.lockableSlots = {3};
    } else if (caller != Caller::LockedSoundIcon) {
        setup.lockableSlots = {1, 2};
    }
    ThemeManager& stage = MakeStage(setup);
    kivo::test::PrepareAds(*ads, services::AdFormat::Rewarded, c.outcome,
                           [this](double s) { Step(s); });
    // Emptied before the gesture, so that the toasts counted at the end come from this attempt.
    engine::Application::ClearRemembered();

    const int before = ads->RewardRequests();
    switch (caller) {
        case Caller::LockedSoundIcon: Tap(IconPath(1)); break;
        case Caller::DropOnLockedSlot: DragSoundToSlot(0, 1); break;
        case Caller::TapOnLockedSlot: Tap(SlotPath(1)); break;
        case Caller::DjLockedSlot: Tap(SlotPath(3)); break;
    }
    // The request is counted even for outcomes that grant nothing or show the not-ready toast.
    EXPECT_EQ(ads->RewardRequests(), before + 1);
    kivo::test::FinishAd(c.outcome, [this](double s) { Step(s); });

    bool unlocked = false;
    switch (caller) {
        case Caller::LockedSoundIcon:
            unlocked = UserData::IsUnlockItem(0, 1);
            EXPECT_EQ(Button(stage, 1).objLock->ActiveSelf(), !unlocked);
            break;
        case Caller::DropOnLockedSlot:
            // The drop is on slot 1, but the unlock is stored under 0 for the lockable slots
            // together, which is why slot 2 is checked as well.
            unlocked = UserData::IsUnlockSlotAds(0, 0, 0);
            // The sound lands on the slot with the reward, and only then.
            EXPECT_EQ(Slot(stage, 1).CurrentSound() != nullptr, unlocked);
            EXPECT_EQ(Slot(stage, 2).GetIsLockByAds(), !unlocked);
            break;
        case Caller::TapOnLockedSlot:
            unlocked = UserData::IsUnlockSlotAds(0, 0, 0);
            EXPECT_EQ(Slot(stage, 1).objAds->ActiveSelf(), !unlocked);
            break;
        case Caller::DjLockedSlot:
            // A DJ unlock is stored under 1 for the mode and the slot's own number, here 3.
            unlocked = UserData::IsUnlockSlotAds(1, 0, 3);
            EXPECT_EQ(Slot(stage, 3).IsActive(), unlocked);
            EXPECT_EQ(Slot(stage, 3)._gbAdsModeDj->ActiveSelf(), !unlocked);
            break;
    }
    EXPECT_EQ(unlocked, c.rewardGranted);
    const auto toasts = engine::Application::Toasts();
    // An exact count, so a toast shown twice fails too.
    EXPECT_EQ(std::count(toasts.begin(), toasts.end(), "Ads not ready yet!"),
              c.notReadyToast ? 1 : 0);
    // Whatever the outcome, no ad is left on screen and the stage takes touches again.
    EXPECT_FALSE(services::AdSimulation::Instance().IsFullScreenShowing());
}

INSTANTIATE_TEST_SUITE_P(
    EveryCaller, RewardedUnlockTest,
    ::testing::Combine(::testing::Values(Caller::LockedSoundIcon, Caller::DropOnLockedSlot,
                                         Caller::TapOnLockedSlot, Caller::DjLockedSlot),
                       ::testing::ValuesIn(AdOutcomeTable)),
    [](const auto& test) {
        // Joins both parameters, giving names such as TapOnLockedSlot_ followed by the outcome's
        // name.
        return CallerName(std::get<0>(test.param)) + "_" +
               kivo::test::OutcomeName(std::get<1>(test.param));
    });

}  // namespace
