/*
 * Opens the menu screens over a test canvas and checks what a player sees and reaches: captions,
 * button pictures, the cards of the home screen and the way from a mode to a stage. The fixture
 * registers and dresses the panels before a test body runs. Tests then name objects by their path
 * under the canvas and reach panels through KivoPanel's static lookup, while taps and stepped time
 * move the screens on. The chosen mode and the opened stage are read from the static state of
 * UserData and GameManager.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/layouts/MenuDress.h"
#include "content/layouts/ThemeStages.h"
#include "content/sounds/SoundResources.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/runtime/KivoPanel.h"
#include "game/screens/ButtonScaleEffect.h"
#include "game/screens/GamePanel.h"
#include "game/screens/HomePanel.h"
#include "game/screens/PanelArtBreak.h"
#include "game/screens/PanelMode.h"
#include "game/screens/PanelTemplates.h"
#include "game/screens/PanelTutInGamePlay.h"
#include "game/screens/SettingPanel.h"
#include "tests/game/stage/StageTestKit.h"

namespace {

using engine::GameObject;
using Kivo::Runtime::KivoPanel;

// The game's screens over the built-in themes, dressed, after the controller's start has shown
// the mode screen.
class MenuScene : public kivo::test::StageTest {
  protected:
    // The canvas is both the panels' parent and the place where themes are spawned, so every path
    // given to At and TapAndSettle starts from it. Templates and theme lists are in place before
    // the dressing, and the half second is stepped last; MenuFlow relies on this when it asserts
    // at once that the mode screen is showing.
    MenuScene() {
        KivoPanel::parent = canvasObject->GetTransform();
        RegisterScreenTemplates();
        content::sounds::RegisterSoundResources();
        content::layouts::FillThemeLists(*game);
        game->transSpawnTheme = canvasObject->GetTransform();
        content::layouts::DressMenuPanels();
        StepSeconds(0.5);
    }

    // Throws on a missing path because a gtest ASSERT cannot be used in a function that returns a
    // value. gtest reports the exception as a failure of the running test, so callers use the
    // reference without a check.
    static GameObject& At(const std::string& path) {
        GameObject* object = GameObject::FindByPath("Canvas/" + path, true);
        if (object == nullptr) {
            throw std::runtime_error("no object " + path);
        }
        return *object;
    }

    // Every text drawn inside the object, its own and its children's.
    static std::vector<std::string> Texts(const GameObject& object) {
        std::vector<std::string> texts;
        for (const engine::Text* text : object.GetComponentsInChildren<engine::Text>(true)) {
            texts.push_back(text->GetText());
        }
        return texts;
    }

    // Taps and lets the ad step and the panel fades finish.
    void TapAndSettle(const std::string& path) {
        Tap("Canvas/" + path);
        StepSeconds(0.6);
    }
};

// Opens no screen: the captions must be there once the fixture has dressed the panels, before the
// home, settings, tutorial and ad break screens are first shown.
TEST_F(MenuScene, EveryDressedControlShowsItsCaption) {
    struct Case {
        std::string path;
        std::string caption;
    };
    const std::vector<Case> cases = {
        {"PanelMode/content/_btnNormalMode", "Normal"},
        {"PanelMode/content/_btnDjMode", "DJ"},
        {"PanelMode/content/_btnSettings", "Settings"},
        {"PanelMode/content/_btnMybeats", "My Beats"},
        {"HomePanel/content/_btnBackHome", "Back"},
        {"HomePanel/content/_btnSettings", "Settings"},
        {"HomePanel/content/_btnMyBeats", "My Beats"},
        {"HomePanel/content/_logoOfNormalMode", "Normal mode"},
        {"HomePanel/content/_logoOfDjMode", "DJ mode"},
        {"HomePanel/content/_gbOfNormalMode/_listeBtnBopli[0]", "Nimbus"},
        {"HomePanel/content/_gbOfNormalMode/_listeBtnBopli[2]", "Rat"},
        {"HomePanel/content/_gbOfNormalMode/_listeBtnBopli[7]", "Meadow"},
        {"HomePanel/content/_gbOfDjMode/_listeBtnBopliModeDj[0]", "DJ Harbor"},
        {"HomePanel/content/_gbOfDjMode/_listeBtnBopliModeDj[6]", "DJ Meadow"},
        {"SettingPanel/content/_fxAreaSetting/_contanierSettings", "Settings"},
        {"SettingPanel/content/_fxAreaSetting/_contanierSettings/_btnMusic", "Music"},
        {"SettingPanel/content/_fxAreaSetting/_contanierSettings/_btnSound", "Sound"},
        {"SettingPanel/content/_fxAreaSetting/_contanierSettings/_btnVibration", "Vibration"},
        {"SettingPanel/content/_fxAreaSetting/_contanierPause", "Paused"},
        {"SettingPanel/content/_fxAreaSetting/_contanierPause/_btnResume", "Resume"},
        {"SettingPanel/content/_fxAreaSetting/_contanierPause/_btnHome", "Home"},
        {"SettingPanel/content/_fxAreaSetting/_btnExit", "X"},
        {"PanelTutInGamePlay/content/Card", "How to play"},
        {"PanelTutInGamePlay/content/_btnClose", "X"},
        {"PanelArtBreak/content/Card", "Ad break"},
        {"PanelArtBreak/content/Card/_txtCountingDown", "AD BREAK IN ... 3"},
    };
    // A wrong caption is reported and the loop goes on, so one run lists all the mismatches; a
    // missing path throws from At and ends the test there.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::vector<std::string> texts = Texts(At(c.path));
        // Searches the list instead of comparing it whole, because an object also yields its
        // children's texts: _contanierSettings holds its own "Settings" as well as the captions of
        // its music, sound and vibration buttons.
        EXPECT_NE(std::find(texts.begin(), texts.end(), c.caption), texts.end())
            << "shows " << ::testing::PrintToString(texts);
    }
    // One caption per theme button, none left blank.
    const HomePanel& home = KivoPanel::GetPanel<HomePanel>();
    for (const auto* list : {&home._listeBtnBopli, &home._listeBtnBopliModeDj}) {
        for (const auto& button : *list) {
            const std::vector<std::string> texts = Texts(button->GetGameObject());
            // Exactly one text, so a caption added twice fails as well as a missing one. Stopping
            // here also keeps texts[0] below from reading an empty vector.
            ASSERT_EQ(texts.size(), 1u) << button->GetGameObject().GetName();
            EXPECT_FALSE(texts[0].empty()) << button->GetGameObject().GetName();
        }
    }
}

TEST_F(MenuScene, NoControlIsLeftAPlainRectangle) {
    // The home screen's cards come with its first show.
    TapAndSettle("PanelMode/content/_btnNormalMode");
    ASSERT_TRUE(KivoPanel::GetPanel<HomePanel>().IsShowing());
    // Each panel's buttons carry a picture and shrink when pressed; the stage behind them is a
    // picture too, and it takes no touches away from the buttons.
    const std::vector<KivoPanel*> panels = {
        &KivoPanel::GetPanel<PanelMode>(), &KivoPanel::GetPanel<HomePanel>(),
        &KivoPanel::GetPanel<SettingPanel>(), &KivoPanel::GetPanel<PanelTutInGamePlay>()};
    for (KivoPanel* panel : panels) {
        const auto buttons = panel->GetGameObject().GetComponentsInChildren<engine::Button>(true);
        // Without this, a panel whose buttons were not found would pass, as the loop below would
        // have nothing to check.
        ASSERT_FALSE(buttons.empty()) << panel->GetGameObject().GetName();
        for (const engine::Button* button : buttons) {
            const GameObject& object = button->GetGameObject();
            SCOPED_TRACE(panel->GetGameObject().GetName() + "/" + object.GetName());
            const auto* image = object.GetComponent<engine::UiImage>();
            ASSERT_NE(image, nullptr);
            // Having the image component is not enough: the sprite may still hold no texture,
            // which is the state the home cards are in before their first show.
            EXPECT_GT(image->GetSprite().texture.Width(), 0);
            EXPECT_NE(object.GetComponent<Kivo::Runtime::ButtonScaleEffect>(), nullptr);
        }
    }
    for (const char* path :
         {"PanelMode/content/Backdrop", "HomePanel/content/_bgNormal", "HomePanel/content/_bgDj"}) {
        SCOPED_TRACE(path);
        const GameObject& backdrop = At(path);
        const auto* image = backdrop.GetComponent<engine::UiImage>();
        ASSERT_NE(image, nullptr);
        EXPECT_GT(image->GetSprite().texture.Width(), 0);
        EXPECT_FALSE(image->RaycastTarget());
        // Under every control: the home screen's two stages come first, in either order.
        EXPECT_LT(backdrop.GetTransform().GetSiblingIndex(), 2u);
    }
}

TEST_F(MenuScene, HomeCardsAreDrawnForTheFirstFrameTheHomeScreenShows) {
    HomePanel& home = KivoPanel::GetPanel<HomePanel>();
    // Gives the texture of a button's image. An empty texture tests as false, which is how the
    // checks below tell a card that is not drawn yet from one that is.
    const auto picture = [](const engine::Button& button) {
        return button.GetGameObject().GetComponent<engine::UiImage>()->GetSprite().texture;
    };
    const auto djStage = [] {
        return At("HomePanel/content/_bgDj").GetComponent<engine::UiImage>()->GetSprite().texture;
    };
    // A launch that never opens the home screen holds none of its pictures.
    for (const auto* list : {&home._listeBtnBopli, &home._listeBtnBopliModeDj}) {
        for (const auto& button : *list) {
            EXPECT_FALSE(picture(*button)) << button->GetGameObject().GetName();
        }
    }
    EXPECT_FALSE(djStage());
    EXPECT_TRUE(home._lstUnLock.empty());

    // Theme 1 unlocked: the screen looks for its gold card as it shows, before it is drawn.
    engine::PlayerPrefs::SetInt(std::string(HomePanel::UnlockModeKey) + "1", 1);
    // Plain Tap instead of TapAndSettle, since the settling time would run past the start of the
    // fade that this test has to catch.
    Tap("Canvas/PanelMode/content/_btnNormalMode");
    const engine::CanvasGroup* group = home.canvasGroup.Get();
    ASSERT_NE(group, nullptr);
    // Steps one frame at a time until the screen's alpha leaves zero, so the checks below see the
    // first frame in which anything of it is visible. The limit of 120 frames turns a screen that
    // never appears into a failure of the next assertion instead of an endless loop.
    for (int frame = 0; frame < 120 && group->Alpha() == 0.0f; ++frame) {
        StepFrames(1);
    }
    ASSERT_GT(group->Alpha(), 0.0f);
    EXPECT_LT(group->Alpha(), 1.0f) << "still fading in";
    // Both lists must be drawn by now, the DJ cards too, although the tap chose the normal mode.
    for (const auto* list : {&home._listeBtnBopli, &home._listeBtnBopliModeDj}) {
        for (const auto& button : *list) {
            EXPECT_GT(picture(*button).Width(), 0) << button->GetGameObject().GetName();
        }
    }
    EXPECT_TRUE(djStage());
    ASSERT_EQ(home._lstUnLock.size(), 2u);
    // The unlocked pictures are offset by one from the buttons: button 1 is compared with entry 0,
    // and button 2 with entry 1. Only the key ending in 1 was set, so button 1 must have switched
    // and button 2 must not. The size check above guards both entries.
    EXPECT_EQ(picture(*home._listeBtnBopli[1]), home._lstUnLock[0].texture);
    EXPECT_NE(picture(*home._listeBtnBopli[2]), home._lstUnLock[1].texture) << "still locked";
}

// One way through the menus. The mode button is named below PanelMode/content and the theme button
// below HomePanel/content, so the theme button's path includes its group.
struct FlowCase {
    const char* name;
    ModePlay mode;
    const char* modeButton;
    const char* themeButton;
    const char* stage;  // the stage root's name
};

// gtest finds this overload by the type's namespace and uses it when it prints the parameter;
// without it the struct would appear as raw bytes.
void PrintTo(const FlowCase& c, std::ostream* out) {
    *out << c.name;
}

// gtest builds a new fixture for each parameter, so each mode starts from freshly dressed menus on
// the mode screen.
class MenuFlow : public MenuScene, public ::testing::WithParamInterface<FlowCase> {};

TEST_P(MenuFlow, ModeThenThemeByTapsOpensTheStage) {
    const FlowCase& c = GetParam();
    ASSERT_TRUE(KivoPanel::GetPanel<PanelMode>().IsShowing());

    TapAndSettle(std::string("PanelMode/content/") + c.modeButton);
    EXPECT_EQ(UserData::ModeCurrentPlay, c.mode);
    // Stops the test if the home screen is not up, because the following taps need its buttons;
    // the expectations around it only report and go on.
    ASSERT_TRUE(KivoPanel::GetPanel<HomePanel>().IsShowing());
    EXPECT_FALSE(KivoPanel::GetPanel<PanelMode>().IsShowing());

    // Back to the mode screen and in again: the back button is reachable over the backdrop.
    TapAndSettle("HomePanel/content/_btnBackHome");
    ASSERT_TRUE(KivoPanel::GetPanel<PanelMode>().IsShowing());
    // Uses the same button a second time, which shows that leaving the home screen brings back a
    // mode screen that still works.
    TapAndSettle(std::string("PanelMode/content/") + c.modeButton);
    ASSERT_TRUE(KivoPanel::GetPanel<HomePanel>().IsShowing());

    TapAndSettle(std::string("HomePanel/content/") + c.themeButton);
    StepFrames(3);
    EXPECT_FALSE(KivoPanel::GetPanel<HomePanel>().IsShowing());
    EXPECT_TRUE(KivoPanel::GetPanel<GamePanel>().IsShowing());
    ThemeManager* stage = GameManager::CurrentThemes.Get();
    ASSERT_NE(stage, nullptr);
    // Ties the button's index to its theme: normal button 3 must open Lantern and DJ button 1 must
    // open DJ_rat, so a shifted theme list fails here even though a stage did open.
    EXPECT_EQ(stage->GetGameObject().GetName(), c.stage);
}

// The last argument names each case after its field, giving for example
// Modes/MenuFlow.ModeThenThemeByTapsOpensTheStage/Normal. gtest needs these names to be unique and
// made of letters, digits or underscores, so a new case must follow that.
INSTANTIATE_TEST_SUITE_P(
    Modes, MenuFlow,
    ::testing::Values(FlowCase{"Normal", ModePlay::Normal, "_btnNormalMode",
                               "_gbOfNormalMode/_listeBtnBopli[3]", "Lantern"},
                      FlowCase{"Dj", ModePlay::Dj, "_btnDjMode",
                               "_gbOfDjMode/_listeBtnBopliModeDj[1]", "DJ_rat"}),
    [](const ::testing::TestParamInfo<FlowCase>& param) { return std::string(param.param.name); });

TEST_F(MenuScene, SettingsOpenOverTheModeScreenAndCloseByTheirButton) {
    TapAndSettle("PanelMode/content/_btnSettings");
    ASSERT_TRUE(KivoPanel::GetPanel<SettingPanel>().IsShowing());
    TapAndSettle("SettingPanel/content/_fxAreaSetting/_btnExit");
    EXPECT_FALSE(KivoPanel::GetPanel<SettingPanel>().IsShowing());
    // The settings lie over the mode screen without replacing it, so closing them must leave it
    // showing with no further tap.
    EXPECT_TRUE(KivoPanel::GetPanel<PanelMode>().IsShowing());
}

}  // namespace
