// The built-in theme files as a set: the right themes at the right indices, the sizes the
// stages need, and the sounds that other parts of the game point at by id.

#include <gtest/gtest.h>

#include <set>

#include "content/synth/BuiltInThemes.h"
#include "content/synth/ThemeSpecLoader.h"

namespace content::synth {
namespace {

// Loads the theme specs by mode and index, without rendering audio, and holds them against figures
// written into the tests. This first test walks whatever ThemeNames lists for each mode, while the
// others name their indexes outright, so reordering the theme files can break those even when each
// file is still valid. Sound ids count as positions in spec.sounds, which makes a list's length
// part of the contract.
TEST(ThemeCatalog, EveryThemeLoadsAtItsIndexWithAStageSizedSoundList) {
    for (ThemeMode mode : {ThemeMode::Normal, ThemeMode::Dj}) {
        const auto& names = ThemeNames(mode);
        ASSERT_FALSE(names.empty()) << "no theme files of this mode";
        std::set<std::pair<double, std::string>> songs;
        for (int i = 0; i < static_cast<int>(names.size()); ++i) {
            SCOPED_TRACE(names[i]);
            const ThemeSoundSpec spec = LoadBuiltInThemeSoundSpec(mode, i);
            EXPECT_EQ(spec.name, names[i]);
            EXPECT_EQ(spec.mode, mode);
            EXPECT_EQ(spec.index, i);
            EXPECT_TRUE(spec.bars == 2 || spec.bars == 4);
            EXPECT_GE(spec.bpm, 90.0);
            EXPECT_LE(spec.bpm, 130.0);
            const std::size_t count = spec.sounds.size();
            if (mode == ThemeMode::Normal) {
                EXPECT_GE(count, 12u);
                EXPECT_LE(count, 25u);
                // Two themes with equal bpm and equal key plus scale collapse into one entry, so
                // the size check after the loop comes up short. Sharing only the tempo is allowed.
                songs.insert({spec.bpm, spec.key + spec.scale});
            } else {
                // One pad per sound, and more pads than can sound at once.
                EXPECT_GE(count, 9u);
                EXPECT_LE(count, 16u);
            }
            std::set<Family> families;
            for (const SoundRecipe& sound : spec.sounds) {
                families.insert(sound.family);
            }
            EXPECT_EQ(families.size(), 4u) << "every stage has all four families";
        }
        if (mode == ThemeMode::Normal) {
            EXPECT_EQ(songs.size(), names.size()) << "each theme has its own tempo and key";
        }
    }
}

TEST(ThemeCatalog, AdLockedAndTutorialSoundsExistInTheirNormalTheme) {
    const std::vector<std::pair<int, std::vector<int>>> needed{{0, {1, 6, 8, 10, 12, 13}},
                                                               {1, {6, 7, 10, 12}},
                                                               {2, {20, 21, 22, 23, 24}},
                                                               {3, {16}},
                                                               {4, {9, 15}},
                                                               {5, {18}},
                                                               {6, {16}},
                                                               {7, {7}}};
    for (const auto& [theme, ids] : needed) {
        const ThemeSoundSpec spec = LoadBuiltInThemeSoundSpec(ThemeMode::Normal, theme);
        for (int id : ids) {
            // Ids count from zero: theme 2 needs sound 24, so its list must hold at least 25.
            EXPECT_LT(id, static_cast<int>(spec.sounds.size())) << spec.name << " sound " << id;
        }
    }
    // The loop above already demands 25 sounds here; this also rules out a longer list.
    EXPECT_EQ(LoadBuiltInThemeSoundSpec(ThemeMode::Normal, 2).sounds.size(), 25u);
}

TEST(ThemeCatalog, ThemesCarryTheSoundsTheirPlayStyleNeeds) {
    auto load = [](ThemeMode mode, int index) { return LoadBuiltInThemeSoundSpec(mode, index); };
    // Two-state themes: every performer has a clip for each state.
    for (const ThemeSoundSpec& spec : {load(ThemeMode::Normal, 3), load(ThemeMode::Dj, 2)}) {
        // Variations come on top of a sound's base clip, so exactly one variation gives two clips,
        // one per state.
        for (const SoundRecipe& sound : spec.sounds) {
            EXPECT_EQ(sound.variations.size(), 1u) << spec.name << " " << sound.name;
        }
    }
    auto any = [](const ThemeSoundSpec& spec, auto&& test) {
        return std::any_of(spec.sounds.begin(), spec.sounds.end(), test);
    };
    for (const ThemeSoundSpec& spec : {load(ThemeMode::Normal, 4), load(ThemeMode::Dj, 3)}) {
        EXPECT_TRUE(any(spec, [](const SoundRecipe& s) { return s.halfClip; })) << spec.name;
    }
    // The two checks are separate, so different sounds may satisfy them.
    for (const ThemeSoundSpec& spec : {load(ThemeMode::Normal, 6), load(ThemeMode::Dj, 5)}) {
        EXPECT_TRUE(any(spec, [](const SoundRecipe& s) { return s.periodBars > 0; })) << spec.name;
        EXPECT_TRUE(any(spec, [](const SoundRecipe& s) { return s.variations.size() >= 2; }))
            << spec.name;
    }
}

TEST(ThemeCatalog, AskingForAThemeThatDoesNotExistSaysWhichOnesDo) {
    // The message matters as well as the type, hence a try block with FAIL for the case where
    // nothing is thrown.
    try {
        (void)LoadBuiltInThemeSoundSpec(ThemeMode::Dj, 7);
        FAIL() << "expected an error";
    } catch (const ThemeDataError& error) {
        // Index 7 is the first one past the end. Adding a Dj theme makes it valid, so the index
        // and the expected range must move together.
        EXPECT_NE(std::string(error.what()).find("0..6"), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace content::synth
