/*
 * Dresses the game screen on a test canvas and checks what a player would see of its record
 * controls: the button's two faces, the time display and the progress ring. The fixture builds and
 * dresses the panel once for each test, and the tests then look up its objects by path. The normal
 * and DJ layouts hold separate copies of the button and the time display, so those checks run over
 * both.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "content/layouts/GamePanelDress.h"
#include "content/layouts/RecordLayouts.h"
#include "content/layouts/ThemeStages.h"
#include "content/sounds/SoundResources.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/recording/MixSoundManager.h"
#include "game/runtime/KivoPanel.h"
#include "game/screens/GamePanel.h"
#include "game/screens/PanelTemplates.h"
#include "tests/game/stage/StageTestKit.h"

namespace {

using engine::GameObject;
using Kivo::Runtime::KivoPanel;

// The game screen with its record controls and dialogs, dressed as the game scene dresses it.
class GamePanelDress : public kivo::test::StageTest {
  protected:
    // The parent, templates, layouts and theme lists are set up before GetPanel is first called,
    // so the panel being dressed has them to draw on.
    GamePanelDress() {
        KivoPanel::parent = canvasObject->GetTransform();
        RegisterScreenTemplates();
        content::layouts::InstallRecordingLayouts();
        content::sounds::RegisterSoundResources();
        content::layouts::FillThemeLists(*game);
        game->transSpawnTheme = canvasObject->GetTransform();
        content::layouts::DressGamePanel(KivoPanel::GetPanel<GamePanel>());
        StepSeconds(0.5);
    }

    // Takes a path below the panel's content object and throws on a miss, so a renamed object
    // fails the test with its path instead of a null dereference.
    static GameObject& At(const std::string& path) {
        GameObject* object = GameObject::FindByPath("Canvas/GamePanel/content/" + path, true);
        if (object == nullptr) {
            throw std::runtime_error("no object " + path);
        }
        return *object;
    }
};

TEST_F(GamePanelDress, TheRecordButtonSaysRecAndShowsAStopSquareWhileRecording) {
    for (const std::string group : {"_gbContainBtnModeNormal/_btnRecord/zoomObj",
                                    "_gbContainBtnModeDj/areaContainBtnModeDj/_btnRecordModeDj/zoomObjDj"}) {
        SCOPED_TRACE(group);
        // Objects in the DJ group carry the suffix themselves: "zoomObjDj" leads to
        // "standbyStateDj" and "onRecordStateDj/Stop", while "zoomObj" leads to the plain names.
        const std::string dj = group.ends_with("Dj") ? "Dj" : "";
        // The caption sits on the standby face, so it goes while the recording face shows.
        const auto* caption =
            At(group + "/standbyState" + dj).GetComponentInChildren<engine::Text>(true);
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->GetText(), "REC");
        const auto* stop =
            At(group + "/onRecordState" + dj + "/Stop").GetComponent<engine::UiImage>();
        ASSERT_NE(stop, nullptr);
        // An image component can exist without a picture; a width above zero shows that a texture
        // was really given.
        EXPECT_GT(stop->GetSprite().texture.Width(), 0);
        EXPECT_EQ(stop->GetColor(), engine::Color::White());
    }
}

TEST_F(GamePanelDress, TheRecordTimeIsOneLineOfLightTextOnADarkPill) {
    for (const std::string area : {"_gbContainBtnModeNormal/_areaDisplayTime",
                                   "_gbContainBtnModeDj/_areaDisplayTimeModeDj"}) {
        SCOPED_TRACE(area);
        const auto* pill = At(area).GetComponent<engine::UiImage>();
        ASSERT_NE(pill, nullptr);
        EXPECT_LT(pill->GetColor().r, 0.2f);
        const auto* time = At(area).GetComponentInChildren<engine::Text>(true);
        ASSERT_NE(time, nullptr);
        EXPECT_FALSE(time->Wrap());
        EXPECT_EQ(time->GetColor(), engine::Color::White());
        EXPECT_GE(time->FontSize(), 40.0f);
    }
}

TEST_F(GamePanelDress, EveryShowOfTheGameScreenStartsWithAnEmptyProgressRing) {
    MixSoundManager& record = MixSoundManager::Instance();
    // The ring is first filled and checked at 0.6; otherwise the final zero would also pass for a
    // ring that was never filled.
    record.SetFillLoop(0.6f);
    ASSERT_FLOAT_EQ(record.imgFillLoop->FillAmount(), 0.6f);
    KivoPanel::GetPanel<GamePanel>().Show();
    EXPECT_FLOAT_EQ(record.imgFillLoop->FillAmount(), 0.0f);
}

}  // namespace
