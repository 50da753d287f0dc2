#include "game/screens/GamePanel.h"

#include "game/data/UserData.h"
#include "game/recording/MixSoundManager.h"
#include "game/screens/HomePanel.h"
#include "game/screens/PanelTutInGamePlay.h"
#include "game/screens/ScreenSteps.h"
#include "game/screens/SettingPanel.h"
#include "game/stage/GameManager.h"
#include "game/stage/SoundManager.h"

void GamePanel::Start() {
    ScreenSteps::Wire<GamePanel>(*this, _btnSettings, &GamePanel::OnClickSettings);
    ScreenSteps::Wire<GamePanel>(*this, _btnReplay, &GamePanel::OnClickReplay);
    ScreenSteps::Wire<GamePanel>(*this, _btnReplayModeDj, &GamePanel::OnClickReplay);
    ScreenSteps::Wire<GamePanel>(*this, _btnBackHome, &GamePanel::OnClickBackHome);
    ScreenSteps::Wire<GamePanel>(*this, _btnBackHomeModeDj, &GamePanel::OnClickBackHome);
    ScreenSteps::Wire<GamePanel>(*this, _btnTutorial, &GamePanel::OnClickTutorial);
}

void GamePanel::Show() {
    KivoPanel::Show();
    LoadContainerBtnFollowMode();
    MixSoundManager& record = MixSoundManager::Instance();
    record.SetDefaultBtnRecordOnShowGamePanel();
    // Every stage starts with an empty progress ring, also after a beat was saved from the last.
    record.SetFillLoop(0.0f);
    // No recording before the first sound is on the stage.
    record.AptectRecord(false);
    SoundManager::Instance().StopMusic();
}

void GamePanel::Hide(bool isDestroy) {
    KivoPanel::Hide(isDestroy);
}

void GamePanel::SetFillLoop(float fill) {
    engine::UiImage* image = nullptr;
    switch (UserData::ModeCurrentPlay) {
        case ModePlay::Normal:
            image = _imgFillLoop.Get();
            break;
        case ModePlay::Dj:
            image = _imgFillLoopModeDj.Get();
            break;
    }
    if (image) {
        image->SetFillAmount(fill);
    }
}

void GamePanel::LoadContainerBtnFollowMode() {
    bool dj = false;
    switch (UserData::ModeCurrentPlay) {
        case ModePlay::Normal:
            dj = false;
            break;
        case ModePlay::Dj:
            dj = true;
            break;
        default:
            return;
    }
    if (engine::GameObject* normal = _gbContainBtnModeNormal.Get()) {
        normal->SetActive(!dj);
    }
    if (engine::GameObject* djGroup = _gbContainBtnModeDj.Get()) {
        djGroup->SetActive(dj);
    }
}

void GamePanel::OnClickSettings(engine::Button& button) {
    SoundManager::Instance().PlaySFXButtonUI();
    ScreenSteps::Guard(*this, button);
    // The settings layout here too: the switches stay at hand during play, and the dialog
    // silences the stage while it is up.
    SettingPanel& settings = GetPanel<SettingPanel>();
    settings.SettingsOrPause(true);
    settings.Show();
}

void GamePanel::OnClickReplay(engine::Button& button) {
    // No click sound here, unlike the other buttons.
    ScreenSteps::Guard(*this, button);
    ScreenSteps::AdStep([] { GameManager::Instance().ReplayTheme(); }, "replay", false);
}

void GamePanel::OnClickBackHome(engine::Button& button) {
    SoundManager::Instance().PlaySFXButtonUI();
    button.SetEnabled(false);
    // Thrown away before any ad, so nothing of the way home is saved.
    MixSoundManager::Instance().DeleteRecordWhenOut();
    ScreenSteps::ReEnableLater(*this, button);
    engine::Ref<GamePanel> self(this);
    ScreenSteps::AdStep(
        [self] {
            GameManager::Instance().ClearTheme();
            if (GamePanel* panel = self.Get()) {
                panel->Hide(false);
            }
            GetPanel<HomePanel>().Show();
        },
        "back", true);
}

void GamePanel::OnClickTutorial(engine::Button& button) {
    SoundManager::Instance().PlaySFXButtonUI();
    ScreenSteps::Guard(*this, button);
    GetPanel<PanelTutInGamePlay>().Show();
}
