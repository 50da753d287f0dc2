/*
 * Pins how settings, progress flags, sound unlocks and slot unlocks are turned into stored
 * preferences and read back. The fixture points the data folder at a temporary one; a test writes
 * through GlobalData or UserData, often calls Relaunch to drop what is in memory, then reads back
 * through the same class or straight from PlayerPrefs by key. Checking both sides fixes the stored
 * format as well as the behaviour, since a changed key or value would lose what players have
 * saved. The comparison helpers and the ad-lock table are tested without the fixture.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "engine/platform/DataFolder.h"
#include "engine/platform/Debug.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/data/GlobalData.h"
#include "game/data/UserData.h"
#include "game/data/VariablesDefine.h"
#include "game/runtime/DataTypeExtensions.h"
#include "tests/engine/platform/TempFolder.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::PlayerPrefs;
using Kivo::Runtime::DataTypeExtensions;

namespace {

// A fresh install: an empty data folder and no preferences loaded yet.
class GameDataTest : public ::testing::Test {
  protected:
    // The folder is set before the discard, so the preferences loaded next come from the temporary
    // folder and not from values an earlier test left in memory.
    void SetUp() override {
        engine::DataFolder::Set(folder.Path());
        PlayerPrefs::Discard();
    }
    // The folder member is destroyed after TearDown returns, so the preferences and the log file
    // are let go while its path still holds.
    void TearDown() override {
        PlayerPrefs::Discard();
        engine::Debug::CloseLogFile();
        engine::DataFolder::Reset();
    }
    // What the next launch sees: the values as saved in the file.
    void Relaunch() { PlayerPrefs::Discard(); }

    TempFolder folder;
};

TEST(DataTypeExtensions, IsOneOfComparesByValueAcrossIntegerTypes) {
    EXPECT_TRUE(DataTypeExtensions::IsOneOf(16, 15, 16));
    EXPECT_TRUE(DataTypeExtensions::IsOneOf(16, std::int64_t{16}, 3u));
    EXPECT_TRUE(DataTypeExtensions::IsOneOf(std::uint8_t{7}, 7));
    // With the usual C++ conversions -1 would become 0xFFFFFFFF or UINT64_MAX and compare equal to
    // these unsigned values; the helper has to compare the mathematical values instead.
    EXPECT_FALSE(DataTypeExtensions::IsOneOf(-1, 0xFFFFFFFFu, std::uint64_t{UINT64_MAX}));
    EXPECT_FALSE(DataTypeExtensions::IsOneOf(5, 1, 2, 3));
    EXPECT_TRUE(DataTypeExtensions::IsOneOf(std::string("b"), "a", "b"));
    // Also requires the helper to stay usable in constant expressions.
    static_assert(DataTypeExtensions::IsOneOf(2, 1, 2));
    EXPECT_EQ(DataTypeExtensions::ToInt(true), 1);
    EXPECT_EQ(DataTypeExtensions::ToInt(false), 0);
}

struct Switch {
    const char* key;
    bool (*get)();
    void (*set)(bool);
};

// The keys are spelled out here instead of being taken from GlobalData, so renaming one there
// makes these tests fail.
const Switch Switches[] = {
    {"playerpref_setting_sound", GlobalData::IsSoundOn, GlobalData::SetIsSoundOn},
    {"playerpref_setting_music", GlobalData::IsMusicOn, GlobalData::SetIsMusicOn},
    {"playerpref_setting_vibrate", GlobalData::IsVibrateOn, GlobalData::SetIsVibrateOn},
};

TEST_F(GameDataTest, SwitchesAreOnAtFirstLaunchAndOnlyStoredOneReadsOn) {
    for (const Switch& s : Switches) {
        SCOPED_TRACE(s.key);
        EXPECT_TRUE(s.get());
        // Reading the default must not write it: the key stays absent until a setter runs.
        EXPECT_FALSE(PlayerPrefs::HasKey(s.key));
        // Exactly 1 means on. Other non-zero values read as off, unlike the slot unlocks further
        // down.
        for (const int stored : {2, -1, 0}) {
            PlayerPrefs::SetInt(s.key, stored);
            EXPECT_FALSE(s.get()) << stored;
        }
        PlayerPrefs::SetInt(s.key, 1);
        EXPECT_TRUE(s.get());
    }
}

TEST_F(GameDataTest, SwitchesAreStoredAsZeroOrOneAndKeptAcrossLaunches) {
    for (const Switch& s : Switches) {
        SCOPED_TRACE(s.key);
        s.set(false);
        Relaunch();
        EXPECT_FALSE(s.get());
        // The fallback of -1 differs from both stored values, so a setter that wrote nothing would
        // fail here and not pass as a stored 0.
        EXPECT_EQ(PlayerPrefs::GetInt(s.key, -1), 0);
        s.set(true);
        Relaunch();
        EXPECT_TRUE(s.get());
        EXPECT_EQ(PlayerPrefs::GetInt(s.key, -1), 1);
    }
}

TEST_F(GameDataTest, ProgressFlagsDefaultsAndRoundTrip) {
    EXPECT_EQ(UserData::ModeCurrentPlay, ModePlay::Normal);
    EXPECT_FALSE(UserData::IsDoneTutorial());
    EXPECT_TRUE(UserData::CanOpenPanelRating());

    UserData::SetIsDoneTutorial(true);
    UserData::SetCanOpenPanelRating(false);
    Relaunch();
    EXPECT_TRUE(UserData::IsDoneTutorial());
    EXPECT_FALSE(UserData::CanOpenPanelRating());
    EXPECT_EQ(PlayerPrefs::GetInt("playerpref_player_tutorial", -1), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("playerpref_player_can_open_panel_rating", -1), 0);
    // The tutorial flag follows the same rule as the switches: a stored 2 does not count as done.
    PlayerPrefs::SetInt("playerpref_player_tutorial", 2);
    EXPECT_FALSE(UserData::IsDoneTutorial());
}

TEST(UserData, AdLockTable) {
    struct Case {
        int theme;
        int id;
        bool locked;
    };
    // Locks belong to single ids, not to a range: in theme 0, ids 1 and 13 are locked while 2 and
    // 16 are not. The last two rows use themes outside the list, which must report no lock.
    const Case cases[] = {
        {0, 1, true},   {0, 13, true},  {0, 2, false},  {0, 16, false}, {1, 7, true},
        {1, 6, false},  {2, 20, true},  {2, 24, true},  {2, 25, false}, {3, 16, true},
        {3, 15, false}, {4, 15, true},  {5, 18, true},  {5, 16, false}, {6, 16, true},
        {7, 16, false}, {-1, 1, false}, {10, 1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UserData::IsNeedAdsUnlock(c.theme, c.id), c.locked)
            << "theme " << c.theme << " id " << c.id;
    }
    EXPECT_FALSE(UserData::IsNeedAdsUnlockSlot(0, 0));
}

TEST_F(GameDataTest, UnlockingSoundsKeepsOrderWithoutDuplicatesOrSpaces) {
    EXPECT_FALSE(UserData::IsUnlockItem(0, 6));
    UserData::SetUnlockItem(0, 6);
    // Unlocking the same id again must leave the list at one entry.
    UserData::SetUnlockItem(0, 6);
    EXPECT_EQ(PlayerPrefs::GetString("playerpref_player_items_0"), "[6]");
    UserData::SetUnlockItem(0, 12);
    // New ids are appended, not sorted: 6, 12 and 4 are stored in the order they were unlocked.
    UserData::SetUnlockItem(0, 4);
    Relaunch();
    EXPECT_EQ(PlayerPrefs::GetString("playerpref_player_items_0"), "[6,12,4]");
    EXPECT_TRUE(UserData::IsUnlockItem(0, 12));
    EXPECT_FALSE(UserData::IsUnlockItem(1, 12));  // each theme has its own list

    UserData::SetUnlockItem(9, 1);
    EXPECT_TRUE(UserData::IsUnlockItem(9, 1));
    // Theme 9 above is accepted and 10 is already out of range. An unlock for such a theme is
    // dropped and must not create a key.
    for (const int theme : {-1, 10, 42}) {
        UserData::SetUnlockItem(theme, 1);
        EXPECT_FALSE(UserData::IsUnlockItem(theme, 1));
        EXPECT_FALSE(PlayerPrefs::HasKey(UserData::ItemsKey(theme)));
    }
}

TEST_F(GameDataTest, UnreadableUnlockListReadsEmptyAndIsKeptOnTheNextUnlock) {
    // Covers a cut-off array, valid JSON of the wrong shape, elements that are not integers, and a
    // number too large for a 32-bit int. One bad element spoils the whole list.
    const char* const texts[] = {"[4,", "{\"a\":4}", "[\"4\"]",   "[1.5]",       "[[4]]",
                                 "4",   "",          "[4, true]", "[9999999999]"};
    int theme = 0;
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const std::string key = UserData::ItemsKey(theme);
        PlayerPrefs::SetString(key, text);
        {
            // This capture ends with its block, so the one used for the unlock below starts empty.
            LogCapture capture;
            EXPECT_FALSE(UserData::IsUnlockItem(theme, 4));
            EXPECT_FALSE(UserData::IsUnlockItem(theme, 4));
            EXPECT_EQ(capture.Count(LogLevel::Error), 1u);  // once, not per question
            EXPECT_EQ(PlayerPrefs::GetString(key), text);   // reading never rewrites it
        }
        LogCapture capture;
        // The unlock first copies the unreadable text to the _corrupt key and then starts a new
        // list. Nothing is salvaged: "[4, true]" becomes "[7]", not "[4,7]".
        UserData::SetUnlockItem(theme, 7);
        EXPECT_TRUE(capture.Contains(LogLevel::Error, key + "_corrupt"));
        EXPECT_EQ(PlayerPrefs::GetString(key + "_corrupt"), text);
        EXPECT_EQ(PlayerPrefs::GetString(key), "[7]");
        // Moving to the next theme gives each text a key without an earlier backup; on a reused
        // key the backup would get a numbered name, as the next test shows.
        theme = (theme + 1) % UserData::ThemeListCount;
    }
}

TEST_F(GameDataTest, SecondUnreadableListDoesNotReplaceTheFirstBackup) {
    const std::string key = UserData::ItemsKey(3);
    PlayerPrefs::SetString(key, "first broken");
    UserData::SetUnlockItem(3, 16);
    // The first unlock left "[16]" under the key; overwriting it with new broken text forces a
    // second backup, which must take the next free name.
    PlayerPrefs::SetString(key, "second broken");
    UserData::SetUnlockItem(3, 16);
    EXPECT_EQ(PlayerPrefs::GetString(key + "_corrupt"), "first broken");
    EXPECT_EQ(PlayerPrefs::GetString(key + "_corrupt_2"), "second broken");
    EXPECT_EQ(PlayerPrefs::GetString(key), "[16]");
}

TEST_F(GameDataTest, SlotUnlocksUseTheirOwnKeyPerModeThemeAndSlot) {
    EXPECT_EQ(UserData::SlotKey(0, 3, 0), "playerpref_player_slot__0_3_0");
    EXPECT_FALSE(UserData::IsUnlockSlotAds(1, 2, 5));
    UserData::SetUnlockSlotAds(1, 2, 5);
    Relaunch();
    EXPECT_EQ(PlayerPrefs::GetInt("playerpref_player_slot__1_2_5"), 1);
    EXPECT_TRUE(UserData::IsUnlockSlotAds(1, 2, 5));
    // These two lookups each differ from the unlocked slot in one part of the key, first the mode
    // and then the slot number.
    EXPECT_FALSE(UserData::IsUnlockSlotAds(0, 2, 5));
    EXPECT_FALSE(UserData::IsUnlockSlotAds(1, 2, 0));
    PlayerPrefs::SetInt(UserData::SlotKey(0, 4, 0), 2);  // any non-zero int unlocks
    EXPECT_TRUE(UserData::IsUnlockSlotAds(0, 4, 0));
}

}  // namespace
