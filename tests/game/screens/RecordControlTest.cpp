/*
 * Checks the record control of the game screen: its time text, which mode's button and fill ring
 * react, how its face is reset, and what leaving cleans up. Apart from the time format, which
 * needs no scene, the tests call ShowGame() first and then work on the MixSoundManager instance,
 * reading its buttons, images and state objects directly. The play mode is static state, so it is
 * set before the calls that depend on it.
 */
#include <gtest/gtest.h>

#include "engine/core/FindObjects.h"
#include "engine/core/GameObject.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/data/UserData.h"
#include "game/recording/InGameAudioRecorder.h"
#include "game/recording/MixSoundManager.h"
#include "tests/game/screens/ScreensTestKit.h"

namespace {

using RecordControlTest = kivo::test::ScreensTest;

TEST(MixSoundManagerFormat, TimeIsWholeMinutesAndSeconds) {
    struct Case {
        float seconds;
        const char* text;
    };
    // Seconds are cut, not rounded, so 59.99 stays 00:59. Minutes run on without hours: 754 is 12
    // * 60 + 34, and 6000 gives a minute part of three digits.
    const Case cases[] = {{0.0f, "00:00"},   {24.7f, "00:24"},   {59.99f, "00:59"},
                          {60.0f, "01:00"},  {119.5f, "01:59"},  {120.0f, "02:00"},
                          {754.0f, "12:34"}, {6000.0f, "100:00"}};
    for (const Case& c : cases) {
        EXPECT_EQ(MixSoundManager::FormatTime(c.seconds), c.text) << c.seconds;
    }
}

// Value 2 is neither normal nor DJ and must leave both buttons disabled and both rings empty, so
// neither mode serves as the fallback.
TEST_F(RecordControlTest, RecordButtonAndFillFollowTheCurrentModeOnly) {
    ShowGame();
    MixSoundManager& record = MixSoundManager::Instance();
    engine::Button& normal = *record._btnRecord;
    engine::Button& dj = *record._btnRecordModeDj;
    struct Case {
        ModePlay mode;
        bool normalEnabled;
        bool djEnabled;
    };
    // Each case starts from both buttons disabled and enables through AptectRecord(true).
    const Case cases[] = {{ModePlay::Normal, true, false},
                          {ModePlay::Dj, false, true},
                          {static_cast<ModePlay>(2), false, false}};
    for (const Case& c : cases) {
        normal.SetEnabled(false);
        dj.SetEnabled(false);
        record.imgFillLoop->SetFillAmount(0.0f);
        record.imgFillLoopDj->SetFillAmount(0.0f);
        UserData::ModeCurrentPlay = c.mode;
        record.AptectRecord(true);
        record.SetFillLoop(0.5f);
        EXPECT_EQ(normal.IsEnabled(), c.normalEnabled) << static_cast<int>(c.mode);
        EXPECT_EQ(dj.IsEnabled(), c.djEnabled) << static_cast<int>(c.mode);
        EXPECT_FLOAT_EQ(record.imgFillLoop->FillAmount(), c.normalEnabled ? 0.5f : 0.0f);
        EXPECT_FLOAT_EQ(record.imgFillLoopDj->FillAmount(), c.djEnabled ? 0.5f : 0.0f);
    }
}

// Starts recording to change the face, then shows the screen again, which must undo the flag, both
// state objects and the shrunken zoom object.
TEST_F(RecordControlTest, ShowingTheGameScreenResetsTheFace) {
    ShowGame();
    MixSoundManager& record = MixSoundManager::Instance();
    record.OnClickBtnRecord();
    EXPECT_TRUE(record.isOnRecord);
    EXPECT_FALSE(record.standbyState->ActiveSelf());
    EXPECT_TRUE(record.onRecordState->ActiveSelf());
    StepSeconds(0.6);  // the zoom object shrinks over 0.5 s
    EXPECT_FLOAT_EQ(record.zoomObj->GetTransform().LocalScale().x, 0.5f);

    ShowGame();
    EXPECT_FALSE(record.isOnRecord);
    EXPECT_TRUE(record.standbyState->ActiveSelf());
    EXPECT_FALSE(record.onRecordState->ActiveSelf());
    EXPECT_FLOAT_EQ(record.zoomObj->GetTransform().LocalScale().x, 1.0f);
}

TEST_F(RecordControlTest, LeavingWithoutARecorderMakesNone) {
    engine::Object::DestroyImmediate(recorder->GetGameObject());
    // The object is gone, so the fixture's pointer to it is cleared as well.
    recorder = nullptr;
    ShowGame();
    MixSoundManager& record = MixSoundManager::Instance();
    // The three values are set to the opposite of what leaving must produce, so each check below
    // proves a real change.
    record.SetAptectRecord1(false);
    engine::PlayerPrefs::SetInt("IsRecording", 1);
    record._areaDisplayTime->SetActive(true);

    record.DeleteRecordWhenOut();
    EXPECT_TRUE(record.AptectRecord1());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("IsRecording"), 0);
    EXPECT_FALSE(record._areaDisplayTime->ActiveSelf());
    // The cleanup must cope with having no recorder and must not create one just to delete its
    // recording.
    EXPECT_EQ(engine::FindObjectOfType<InGameAudioRecorder>(), nullptr);
}

}  // namespace
