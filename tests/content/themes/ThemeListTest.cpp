// The theme list is the files in content/themes: every list that names or counts themes (the
// home screen's tables, the icons, the palettes, the stages) follows it, and a theme file that
// lacks a part says which file and which field.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/art/ThemePalette.h"
#include "content/layouts/MenuDress.h"
#include "content/layouts/MyBeatsLayout.h"
#include "content/layouts/ThemeFile.h"
#include "content/layouts/ThemeStages.h"
#include "content/sounds/SoundResources.h"
#include "content/synth/BuiltInThemes.h"
#include "content/synth/ThemeSpecLoader.h"
#include "engine/ui/Button.h"
#include "game/recording/PanelListMyBeat.h"
#include "game/runtime/KivoPanel.h"
#include "game/screens/HomePanel.h"
#include "game/screens/PanelTemplates.h"
#include "tests/game/stage/StageTestKit.h"

namespace {

using content::synth::ThemeDataError;
using content::synth::ThemeMode;
using Kivo::Runtime::KivoPanel;

struct ThemeCase {
    ThemeMode mode;
    int index;
    std::string name;
};

std::ostream& operator<<(std::ostream& out, const ThemeCase& c) {
    return out << c.name;
}

std::vector<ThemeCase> AllThemes() {
    std::vector<ThemeCase> cases;
    for (ThemeMode mode : {ThemeMode::Normal, ThemeMode::Dj}) {
        const auto& names = content::synth::ThemeNames(mode);
        for (std::size_t i = 0; i < names.size(); ++i) {
            cases.push_back({mode, static_cast<int>(i), names[i]});
        }
    }
    return cases;
}

// The dressed screens over the built-in themes, as the game starts them.
class DressedScreens : public kivo::test::StageTest {
  protected:
    DressedScreens() {
        KivoPanel::parent = canvasObject->GetTransform();
        RegisterScreenTemplates();
        content::sounds::RegisterSoundResources();
        content::layouts::RegisterMyBeatsLayouts();
        content::layouts::FillThemeLists(*game);
        game->transSpawnTheme = canvasObject->GetTransform();
        content::layouts::DressMenuPanels();
        StepSeconds(0.5);
    }
};

class ThemeList : public DressedScreens, public ::testing::WithParamInterface<ThemeCase> {
  protected:
    bool Dj() const { return GetParam().mode == ThemeMode::Dj; }
};

TEST_P(ThemeList, EveryThemeHasItsHomeButtonNameIconPaletteAndStage) {
    const ThemeCase& c = GetParam();
    const auto at = static_cast<std::size_t>(c.index);
    const HomePanel& home = KivoPanel::GetPanel<HomePanel>();
    const auto& names = Dj() ? home.themeNamesModeDj : home.themeNames;
    const auto& buttons = Dj() ? home._listeBtnBopliModeDj : home._listeBtnBopli;
    ASSERT_LT(at, names.size()) << "the home screen's name table has no entry for " << c.name;
    EXPECT_EQ(names[at], c.name);
    ASSERT_LT(at, buttons.size()) << "the home screen has no button for " << c.name;
    EXPECT_TRUE(buttons[at].Get() != nullptr);

    // Beats of either mode show the normal theme icon of their index.
    const auto& icons = KivoPanel::GetPanel<PanelListMyBeat>()._listeIconTheme;
    ASSERT_LT(at, icons.size()) << "no My Beats icon for theme index " << c.index;
    EXPECT_TRUE(icons[at]);

    const content::layouts::ThemeFile file =
        content::layouts::LoadBuiltInThemeFile(c.mode, c.index);
    const content::art::ThemePalette palette = content::art::PaletteForTheme(c.name);
    EXPECT_EQ(palette.light, file.palette.light);
    EXPECT_EQ(palette.family, file.palette.family);
    EXPECT_EQ(file.sound.name, c.name);
    EXPECT_EQ(file.stage.name, c.name);

    const auto& stages = Dj() ? game->themesModeDj : game->themes;
    EXPECT_LT(at, stages.size()) << "no stage for " << c.name;
}

INSTANTIATE_TEST_SUITE_P(BuiltIn, ThemeList, ::testing::ValuesIn(AllThemes()),
                         [](const ::testing::TestParamInfo<ThemeCase>& param) {
                             return param.param.name;
                         });

// The home screen's tables are fixed by the design and bound the buttons; the files must match
// them name for name, in order, so a theme file without its table entry is caught here.
TEST_F(DressedScreens, HomeScreenNameTablesMatchTheThemeFiles) {
    const HomePanel& home = KivoPanel::GetPanel<HomePanel>();
    EXPECT_EQ(home.themeNames, content::synth::ThemeNames(ThemeMode::Normal));
    EXPECT_EQ(home.themeNamesModeDj, content::synth::ThemeNames(ThemeMode::Dj));
    EXPECT_EQ(content::layouts::ThemeIconCount, content::layouts::NormalThemeCount);
}

// A part missing from a theme file is an error that names the file and the field, never a
// borrowed default.
TEST(ThemeListTables, AMissingPartOfAThemeFileNamesTheFileAndField) {
    const std::string nimbus = [] {
        for (const auto& file : content::synth::EmbeddedThemeFiles()) {
            if (file.name == "Nimbus.json") {
                return std::string(file.text);
            }
        }
        return std::string();
    }();
    ASSERT_FALSE(nimbus.empty());
    auto without = [&](const std::string& from, const std::string& to) {
        std::string text = nimbus;
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    struct Case {
        std::string text;
        std::string message;
    };
    const std::vector<Case> cases{
        {without("\"palette\"", "\"paletteX\""), "new.json: palette: missing"},
        {without("\"accent\": ", "\"accentX\": "), "new.json: palette.accent: missing"},
        {without("\"voices\": \"#", "\"voices\": \"x"), "new.json: palette.family.voices: "},
        {without("\"instrument\": \"kick\"", "\"instrument\": \"kik\""),
         "new.json: sounds[0].instrument: 'kik' is not a known instrument; use one of "},
    };
    for (const Case& c : cases) {
        try {
            (void)content::layouts::ParseThemeFile(c.text, "new.json");
            ADD_FAILURE() << "expected an error: " << c.message;
        } catch (const ThemeDataError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
            if (c.message.find("instrument") != std::string::npos) {
                EXPECT_NE(std::string(error.what()).find("kick"), std::string::npos)
                    << "the known instruments are listed: " << error.what();
            }
        }
    }
    EXPECT_THROW((void)content::art::PaletteForTheme("NoSuchTheme"), ThemeDataError);
}

}  // namespace
