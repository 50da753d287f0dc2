#include "game/screens/PanelQuitGame.h"

#include "engine/platform/Application.h"
#include "game/screens/ScreenSteps.h"
#include "game/stage/SoundManager.h"

void PanelQuitGame::Start() {
    ScreenSteps::Wire<PanelQuitGame>(*this, _btnQuit, [](PanelQuitGame&, engine::Button&) {
        SoundManager::Instance().PlaySFXButtonUI();
        // The session saves the preferences and ends the run, as closing the window does.
        engine::Application::Quit();
    });
    ScreenSteps::Wire<PanelQuitGame>(*this, _btnStay, [](PanelQuitGame& panel, engine::Button&) {
        SoundManager::Instance().PlaySFXButtonUI();
        panel.Hide(false);
    });
}
