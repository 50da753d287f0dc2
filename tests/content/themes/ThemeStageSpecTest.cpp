/*
 * Checks how the "stage" section of a theme file becomes a stage spec, first on small made-up
 * files and then on the built-in themes. The made-up files come from one helper that wraps a stage
 * section in the least JSON around it, so a test varies only the mode, the number of sounds and
 * the section itself. The built-in checks load the stage and sound specs of a theme side by side,
 * since stage fields refer to sounds by id.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/layouts/ThemeStageSpec.h"
#include "content/layouts/ThemeStages.h"
#include "content/synth/BuiltInThemes.h"
#include "content/synth/ThemeSpecLoader.h"
#include "game/data/UserData.h"

namespace {

using content::layouts::ParseThemeStageSpec;
using content::layouts::TutorialKind;
using content::layouts::TwoStateKind;
using content::layouts::VisualKind;
using content::synth::ThemeDataError;
using content::synth::ThemeMode;

// Sounds carry nothing but ids counted from 0, so the count alone decides which ids a stage may
// refer to. For two sounds the list is {"id":0},{"id":1}, with the comma put before each entry but
// the first.
std::string File(const std::string& mode, int sounds, const std::string& stage) {
    std::string list;
    for (int i = 0; i < sounds; ++i) {
        list += std::string(i ? "," : "") + "{\"id\":" + std::to_string(i) + "}";
    }
    return "{\"name\":\"T\",\"mode\":\"" + mode + "\",\"index\":0,\"sounds\":[" + list +
           "],\"stage\":" + stage + "}";
}

// Ten sounds are needed here because the button9 tutorial points at id 9; the same tutorial is
// refused below with eight sounds.
TEST(ThemeStageSpec, ReadsEveryField) {
    const auto spec = ParseThemeStageSpec(
        File("normal", 10,
             R"({"slots":7,"lockableSlots":[5,6],"visual":"multi","tutorial":"button9",
                 "twoState":"marble","colourChange":{"changeAll":2,"changeBg":3},
                 "logRat":true,"eventSounds":[1],"timeExitSounds":[4]})"),
        "t.json");
    EXPECT_EQ(spec.slotCount, 7);
    EXPECT_EQ(spec.lockableSlots, (std::vector<int>{5, 6}));
    EXPECT_EQ(spec.visual, VisualKind::MultiPart);
    EXPECT_EQ(spec.tutorial, TutorialKind::Button9);
    EXPECT_EQ(spec.twoState, TwoStateKind::Marble);
    // The file has no flag for this: the presence of the colourChange object turns it on, and its
    // two members give the sound ids.
    EXPECT_TRUE(spec.colourChange);
    EXPECT_EQ(spec.changeAllSound, 2);
    EXPECT_EQ(spec.changeBgSound, 3);
    EXPECT_TRUE(spec.logRat);
    EXPECT_EQ(spec.eventSounds, std::vector<int>{1});
    EXPECT_EQ(spec.timeExitSounds, std::vector<int>{4});
}

// A DJ stage gives no slot count of its own, so 12 sounds make 12 slots and 11 is the last index
// that can be lockable.
TEST(ThemeStageSpec, DjStageHasOneSlotPerSound) {
    const auto spec = ParseThemeStageSpec(File("dj", 12, R"({"lockableSlots":[11]})"), "d.json");
    EXPECT_EQ(spec.mode, ThemeMode::Dj);
    EXPECT_EQ(spec.slotCount, 12);
}

TEST(ThemeStageSpec, BadFieldsAreNamed) {
    struct Case {
        std::string file;
        std::string field;
    };
    // Most rows sit just past a limit. Seven slots have indices 0 to 6, so lockable slot 7 is
    // refused; eight sounds have ids 0 to 7, so changeAll 8 is too. The slot count is required in
    // normal mode but refused in DJ mode, where the sounds decide it. Text that is not JSON has no
    // field to blame, so "(file)" stands in its place.
    const Case cases[] = {
        {R"({"name":"T","mode":"normal","sounds":[]})", "stage"},
        {File("normal", 8, R"({"lockableSlots":[1]})"), "stage.slots"},
        {File("dj", 8, R"({"slots":8})"), "stage.slots"},
        {File("normal", 8, R"({"slots":7,"lockableSlots":[7]})"), "stage.lockableSlots"},
        {File("normal", 8, R"({"slots":7,"visual":"sprite"})"), "stage.visual"},
        {File("normal", 8, R"({"slots":7,"tutorial":"button9"})"), "stage.tutorial"},
        {File("normal", 8, R"({"slots":7,"colourChange":{"changeAll":8,"changeBg":1}})"),
         "stage.colourChange.changeAll"},
        {File("normal", 8, R"({"slots":7,"eventSounds":[-1]})"), "stage.eventSounds"},
        {File("normal", 8, R"({"slots":7,"threeD":true})"), "stage.threeD"},
        {"{not json", "(file)"},
    };
    for (const Case& c : cases) {
        try {
            (void)ParseThemeStageSpec(c.file, "bad.json");
            ADD_FAILURE() << "accepted: " << c.file;
        } catch (const ThemeDataError& error) {
            // The colon after the field makes the match exact: "bad.json: stage:" is not found in
            // a message about stage.slots.
            EXPECT_NE(std::string(error.what()).find("bad.json: " + c.field + ":"),
                      std::string::npos)
                << error.what();
        }
    }
}

// The built-in themes together use every stage feature.
TEST(BuiltInThemeStages, UseEveryStageFeature) {
    std::set<VisualKind> kinds;
    std::set<TutorialKind> tutorials;
    // Keyed by mode as well as kind, so a feature used in one mode cannot stand in for the other.
    std::set<std::pair<ThemeMode, TwoStateKind>> twoStates;
    std::set<ThemeMode> colourChange, threeD, rat;
    bool events = false, specialWithExit = false, specialWithoutExit = false, multiClip = false;
    for (ThemeMode mode : {ThemeMode::Normal, ThemeMode::Dj}) {
        const int count = static_cast<int>(content::synth::ThemeNames(mode).size());
        for (int i = 0; i < count; ++i) {
            const auto stage = content::layouts::LoadBuiltInThemeStageSpec(mode, i);
            const auto sounds = content::synth::LoadBuiltInThemeSoundSpec(mode, i);
            kinds.insert(stage.visual);
            tutorials.insert(stage.tutorial);
            twoStates.insert({mode, stage.twoState});
            if (stage.colourChange && stage.changeAllSound >= 0 && stage.changeBgSound >= 0) {
                colourChange.insert(mode);
            }
            if (stage.threeD) {
                threeD.insert(mode);
            }
            if (stage.logRat) {
                rat.insert(mode);
                // The first "rat" in the name must be its last three letters, so a logRat theme's
                // name has to end that way.
                EXPECT_EQ(stage.name.find("rat"), stage.name.size() - 3) << stage.name;
            }
            events = events || !stage.eventSounds.empty();
            for (const auto& sound : sounds.sounds) {
                // A sound is special when it has its own period or is a half clip. Both sorts,
                // listed in timeExitSounds and not listed, must turn up somewhere among the
                // themes.
                const bool special = sound.periodBars > 0 || sound.halfClip;
                const bool exits = std::count(stage.timeExitSounds.begin(),
                                              stage.timeExitSounds.end(), sound.id) > 0;
                specialWithExit = specialWithExit || (special && exits);
                specialWithoutExit = specialWithoutExit || (special && !exits);
                // Variations count here only when the stage has no two-state kind, so that several
                // clips on an ordinary stage are covered too.
                multiClip = multiClip ||
                            (!sound.variations.empty() && stage.twoState == TwoStateKind::None);
            }
        }
    }
    EXPECT_EQ(kinds.size(), 4u);
    EXPECT_EQ(tutorials.size(), 5u);  // none, default and the three special ones
    // These features must appear in both modes, while the flags checked after the loop need just
    // one theme in either.
    for (ThemeMode mode : {ThemeMode::Normal, ThemeMode::Dj}) {
        EXPECT_TRUE(twoStates.count({mode, TwoStateKind::JingleBell}));
        EXPECT_TRUE(twoStates.count({mode, TwoStateKind::Marble}));
        EXPECT_TRUE(colourChange.count(mode));
        EXPECT_TRUE(threeD.count(mode));
        EXPECT_TRUE(rat.count(mode));
    }
    EXPECT_TRUE(events);
    EXPECT_TRUE(specialWithExit);
    EXPECT_TRUE(specialWithoutExit);
    EXPECT_TRUE(multiClip);
}

// Every ad-locked sound exists in its normal theme.
TEST(BuiltInThemeStages, AdLockedSoundsExist) {
    for (int theme = 0; theme < content::layouts::NormalThemeCount; ++theme) {
        const auto spec = content::synth::LoadBuiltInThemeSoundSpec(ThemeMode::Normal, theme);
        // Ids run well past the sounds of a theme on purpose, because a lock on an id that the
        // theme lacks is the error looked for.
        for (int id = 0; id < 64; ++id) {
            if (UserData::IsNeedAdsUnlock(theme, id)) {
                EXPECT_LT(id, static_cast<int>(spec.sounds.size())) << spec.name;
            }
        }
    }
    // Pins the size of the theme at index 2: its valid ids are 0 to 24.
    EXPECT_EQ(content::synth::LoadBuiltInThemeSoundSpec(ThemeMode::Normal, 2).sounds.size(), 25u);
}

}  // namespace
