// The picker: strict overlap, highlights while dragging, refused drops, locks and the tutorial.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/game/stage/StageTestKit.h"

namespace {

using engine::Rect;
using kivo::test::StageTest;
using kivo::test::UiDriver;

TEST(SoundButtonOverlap, IsStrictOnAllFourSides) {
    const Rect slot{0, 0, 100, 100};
    struct Case {
        Rect icon;
        bool overlaps;
    };
    const Case cases[] = {
        {{100, 0, 50, 50}, false},       // touches the right edge
        {{-50, 0, 50, 50}, false},       // touches the left edge
        {{0, 100, 50, 50}, false},       // touches the top
        {{0, -50, 50, 50}, false},       // touches the bottom
        {{99.9f, 99.9f, 50, 50}, true},  // a corner just inside
        {{20, 20, 10, 10}, true},        // inside
        {{-10, -10, 200, 200}, true},    // covers it
        {{101, 0, 50, 50}, false},       // apart
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SoundButtonUI::Overlaps(slot, c.icon), c.overlaps)
            << c.icon.x << "," << c.icon.y << " " << c.icon.width << "x" << c.icon.height;
    }
}

class PickerTest : public StageTest {};

TEST_F(PickerTest, DraggingHighlightsOnlyTheSlotUnderTheIconAndLeavingClearsIt) {
    ThemeManager& stage = MakeStage();
    const engine::Vector2 from = UiDriver::CenterOf(IconPath(0));
    driver.Down(from);
    driver.Move(from + engine::Vector2{0, 20});
    driver.Move(UiDriver::CenterOf(SlotPath(0)));
    EXPECT_TRUE(Slot(stage, 0).imgDefault->GetSprite().rect.x == FixtureStage::MarkSlotHighlight);
    EXPECT_EQ(Button(stage, 0).CurrentSlot(), &Slot(stage, 0));
    driver.Move(UiDriver::CenterOf(SlotPath(1)));
    EXPECT_EQ(Slot(stage, 0).imgDefault->GetSprite().rect.x, FixtureStage::MarkSlotNormal);
    EXPECT_EQ(Slot(stage, 1).imgDefault->GetSprite().rect.x, FixtureStage::MarkSlotHighlight);
    driver.Move(from + engine::Vector2{0, 300});  // between the bar and the slots
    EXPECT_EQ(Slot(stage, 1).imgDefault->GetSprite().rect.x, FixtureStage::MarkSlotNormal);
    EXPECT_EQ(Button(stage, 0).CurrentSlot(), nullptr);
    driver.Up(from + engine::Vector2{0, 300});
    // Dropped outside every slot: back home, nothing placed, nothing held.
    EXPECT_EQ(Button(stage, 0).rectDrag->AnchoredPosition(), (engine::Vector2{0, 0}));
    EXPECT_EQ(SoundButtonUI::CurrentHolding, nullptr);
    EXPECT_FALSE(stage.IsPlaying());
}

TEST_F(PickerTest, OfTwoOverlappedSlotsTheEarlierInTheListGetsTheSound) {
    ThemeManager& stage = MakeStage();
    // Slot 2 moved onto slot 1; the list order decides.
    Slot(stage, 2).rectSlot->SetAnchoredPosition(Slot(stage, 1).rectSlot->AnchoredPosition());
    std::swap(stage.slots[1], stage.slots[2]);
    SoundButtonUI::UiImagesToCheckOverlap = stage.slots;
    DragSoundToSlot(0, 1);
    EXPECT_EQ(stage.slots[1]->Id, 2);
    EXPECT_NE(stage.slots[1]->CurrentSound(), nullptr);
    EXPECT_EQ(stage.slots[2]->CurrentSound(), nullptr);
}

TEST_F(PickerTest, APlacedSoundIgnoresDragsAndOccupiedSlotsRefuseDrops) {
    ThemeManager& stage = MakeStage();
    DragSoundToSlot(0, 0);
    EXPECT_FALSE(Button(stage, 0).IsOn());
    EXPECT_EQ(Button(stage, 0).imgIcon->GetSprite().rect.x, FixtureStage::MarkOn + 0);
    DragSoundToSlot(0, 1);
    EXPECT_EQ(Slot(stage, 1).CurrentSound(), nullptr);
    // Another sound on the occupied slot goes back home.
    DragSoundToSlot(2, 0);
    EXPECT_TRUE(Button(stage, 2).IsOn());
    EXPECT_EQ(Slot(stage, 0).CurrentSound()->GetGameObject().GetName(), "Performer0");
    // Once removed, the sound can be dragged again.
    Tap(SlotPath(0) + "/Controls/Delete");
    StepSeconds(0.5);
    EXPECT_TRUE(Button(stage, 0).IsOn());
    DragSoundToSlot(0, 1);
    EXPECT_NE(Slot(stage, 1).CurrentSound(), nullptr);
}

TEST_F(PickerTest, AnAdLockedSoundAsksForTheAdInsteadOfDraggingAndStaysUnlocked) {
    ThemeManager& stage = MakeStage();  // theme 0: sound 1 needs an ad
    EXPECT_TRUE(Button(stage, 1).objLock->ActiveSelf());
    const int before = ads->RewardRequests();
    driver.Down(UiDriver::CenterOf(IconPath(1)));
    EXPECT_EQ(ads->RewardRequests(), before + 1);
    EXPECT_EQ(SoundButtonUI::CurrentHolding, nullptr);
    driver.Up(UiDriver::CenterOf(IconPath(1)));
    EXPECT_FALSE(Button(stage, 1).objLock->ActiveSelf());
    // The unlock is stored: it survives a reload of the preferences.
    ASSERT_TRUE(engine::PlayerPrefs::Save());
    engine::PlayerPrefs::Discard();
    EXPECT_TRUE(UserData::IsUnlockItem(0, 1));
    DragSoundToSlot(1, 2);
    EXPECT_NE(Slot(stage, 2).CurrentSound(), nullptr);
}

class TutorialTest : public StageTest {
  protected:
    TutorialTest() { UserData::SetIsDoneTutorial(false); }
};

TEST_F(TutorialTest, FirstPlayFreesOnlyButtonZeroUntilItIsDropped) {
    FixtureStage::Setup setup;
    setup.withTutorial = true;
    ThemeManager& stage = MakeStage(setup);
    EXPECT_TRUE(stage._tutorial->ActiveSelf());
    EXPECT_TRUE(Button(stage, 0).IsInteractive());
    for (int k = 1; k < 4; ++k) {
        EXPECT_FALSE(Button(stage, k).IsInteractive()) << "button " << k;
    }
    DragSoundToSlot(2, 1);
    EXPECT_EQ(Slot(stage, 1).CurrentSound(), nullptr);
    // A drop outside the slots shows the hint again.
    driver.Drag(UiDriver::CenterOf(IconPath(0)),
                UiDriver::CenterOf(IconPath(0)) + engine::Vector2{0, 250}, 4);
    EXPECT_TRUE(stage._tutorial->ActiveSelf());
    DragSoundToSlot(0, 1);
    EXPECT_TRUE(UserData::IsDoneTutorial());
    EXPECT_FALSE(stage._tutorial->ActiveSelf());
    for (int k = 1; k < 4; ++k) {
        EXPECT_TRUE(Button(stage, k).IsInteractive()) << "button " << k;
    }
}

TEST_F(TutorialTest, SpecialTutorialsPointAtTheirOwnButtonAndKey) {
    struct Case {
        bool dauDai, marble, threeD;
        const char* key;
        int target;
    };
    const Case cases[] = {
        {true, false, false, "TutorialModeDauDai", 6},
        {false, true, false, "TutorialModeMarble", 9},
        {false, false, true, "TutorialMode3D", 7},
    };
    for (const Case& c : cases) {
        FixtureStage::Setup setup;
        setup.withTutorial = true;
        setup.slotCount = 10;
        setup.performers = FixtureStage::DefaultPerformers(10, 0.5f);
        engine::GameObject& root = FixtureStage::Build(&canvasObject->GetTransform(), setup);
        ThemeManager& stage = *root.GetComponent<ThemeManager>();
        stage.SpecialTutorial = c.dauDai;
        stage.SpecialTutorialMarble = c.marble;
        stage.SpecialTutorial3D = c.threeD;
        GameManager::CurrentThemes = stage;
        StepFrames(1);
        for (int k = 0; k < 10; ++k) {
            EXPECT_EQ(Button(stage, k).IsInteractive(), k == c.target) << c.key << " button " << k;
        }
        UserData::SetUnlockItem(0, c.target);
        DragSoundToSlot(c.target, 0, 2);
        EXPECT_EQ(engine::PlayerPrefs::GetInt(c.key, 0), 1) << c.key;
        EXPECT_FALSE(stage._tutorial->ActiveSelf()) << c.key;
        // Re-activation frees every button but the target's own (already placed).
        for (int k = 0; k < 10; ++k) {
            EXPECT_EQ(Button(stage, k).IsInteractive(), true) << c.key << " button " << k;
        }
        engine::Object::DestroyImmediate(root);
        UserData::SetIsDoneTutorial(false);
    }
}

// A new player may drop the hinted sound on a locked slot first: once the reward places it
// there, that drop is the one the hint asked for.
TEST_F(TutorialTest, ARewardedDropOnALockedSlotFinishesTheTutorial) {
    FixtureStage::Setup setup;
    setup.withTutorial = true;
    setup.lockableSlots = {1, 2};
    ThemeManager& stage = MakeStage(setup);
    ASSERT_TRUE(Slot(stage, 1).GetIsLockByAds());
    DragSoundToSlot(0, 1);
    ASSERT_NE(Slot(stage, 1).CurrentSound(), nullptr);
    EXPECT_TRUE(UserData::IsDoneTutorial());
    EXPECT_FALSE(stage._tutorial->ActiveSelf());
    EXPECT_TRUE(Button(stage, 2).IsInteractive());
}

}  // namespace
