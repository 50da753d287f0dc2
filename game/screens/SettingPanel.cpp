/*
 * Runs the settings and pause dialog from opening to closing. Show silences a live stage and
 * starts the menu music; Hide gives the volume back and stops the music. Exit and resume pass
 * through the ad step and the body's out-transition before Hide, while the way home calls Hide
 * straight after the ad step. The switches store their state in GlobalData, and the images are set
 * from it.
 */
#include "game/screens/SettingPanel.h"

#include <memory>
#include <string>

#include "game/ads/AdsManager.h"
#include "game/data/GlobalData.h"
#include "game/recording/MixSoundManager.h"
#include "game/screens/GamePanel.h"
#include "game/screens/HomePanel.h"
#include "game/screens/PanelAudioMidi.h"
#include "game/screens/ScreenSteps.h"
#include "game/stage/GameManager.h"
#include "game/stage/SoundManager.h"
#include "game/stage/ThemeManager.h"

namespace {

void ShowState(const engine::Ref<engine::UiImage>& image, bool on, const engine::Sprite& onSprite,
               const engine::Sprite& offSprite) {
    if (engine::UiImage* live = image.Get()) {
        live->SetSprite(on ? onSprite : offSprite);
    }
}

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (engine::GameObject* live = object.Get()) {
        live->SetActive(active);
    }
}

}  // namespace

// The choice is also kept for OnClickMusic, which starts or stops the music only in the settings
// layout.
void SettingPanel::SettingsOrPause(bool value) {
    _intoSettingsOrPause = value;
    SetActive(_contanierSettings, value);
    SetActive(_contanierPause, !value);
}

void SettingPanel::Start() {
    ScreenSteps::Wire<SettingPanel>(
        *this, _btnExit, [](SettingPanel& self, engine::Button&) { self.OnClickExit(); });
    // Resume shares the exit handler, so both close the dialog by the same path.
    ScreenSteps::Wire<SettingPanel>(
        *this, _btnResume, [](SettingPanel& self, engine::Button&) { self.OnClickExit(); });
    ScreenSteps::Wire<SettingPanel>(
        *this, _btnMusic, [](SettingPanel& self, engine::Button&) { self.OnClickMusic(); });
    ScreenSteps::Wire<SettingPanel>(
        *this, _btnSound, [](SettingPanel& self, engine::Button&) { self.OnClickSound(); });
    ScreenSteps::Wire<SettingPanel>(
        *this, _btnVibration, [](SettingPanel& self, engine::Button&) { self.OnClickVibration(); });
    // The last two handlers need the button itself to disable it for a moment, so their member
    // functions are passed directly; std::function calls them on the panel.
    ScreenSteps::Wire<SettingPanel>(*this, _btnHome, &SettingPanel::OnClickHome);
    ScreenSteps::Wire<SettingPanel>(*this, _btnAudioMidi, &SettingPanel::OnClickAudioMidi);
}

void SettingPanel::Show() {
    KivoPanel::Show();
    _open = true;
    if (AdsManager* ads = AdsManager::instance.Get()) {
        ads->HideMrecCollap(true, false);
        ads->ShowBanner(services::MediatedAdPosition::BottomCenter);
        ads->ShowMRECsCustom();
    }
    // Paired with UnHideNativeOtherShowing in Hide, which passes the same panel.
    HideNativeOtherShowing(*this);
    if (Kivo::Runtime::HieuUngChuyenMan* fx = _fxAreaSetting.Get()) {
        fx->Show();
    }
    // Read again at each show, so the images are right even if a setting was changed elsewhere.
    ShowSwitches();
    // With no current stage, the volume and the music are left as they are, here and in Hide.
    if (ThemeManager* stage = GameManager::CurrentThemes.Get()) {
        stage->SetVolumeSound(0.0f);
        SoundManager::Instance().PlayMusic();
    }
}

void SettingPanel::Hide(bool isDestroy) {
    KivoPanel::Hide(isDestroy);
    // Cleared only here, so IsOpen stays true through the ad step and the body's out-transition.
    _open = false;
    // "Audio and MIDI" belongs to the dialog and goes with it.
    for (const auto& panel : RegisteredPanels()) {
        // The cast gives null for other panels and for entries that are gone, so only an open
        // audio panel is hidden.
        if (auto* audio = dynamic_cast<PanelAudioMidi*>(panel.Get()); audio && audio->IsOpen()) {
            audio->Hide(false);
        }
    }
    if (AdsManager* ads = AdsManager::instance.Get()) {
        ads->HideMRECs(true);
        ads->ShowMrecCollap(false);
    }
    UnHideNativeOtherShowing(*this);
    if (ThemeManager* stage = GameManager::CurrentThemes.Get()) {
        stage->SetVolumeSound(1.0f);
        SoundManager::Instance().StopMusic();
    }
}

void SettingPanel::OnClickExit() {
    SoundManager::Instance().PlaySFXButtonUI();
    // The dialog may be gone by the time the ad step or the transition ends, so both callbacks go
    // through this Ref.
    const engine::Ref<SettingPanel> self(*this);
    ScreenSteps::AdStep(
        [self] {
            SettingPanel* live = self.Get();
            if (!live) {
                return;
            }
            Kivo::Runtime::HieuUngChuyenMan* fx = live->_fxAreaSetting.Get();
            // Without a transition there is no end to wait for, so the dialog hides at once.
            if (!fx) {
                live->Hide(false);
                return;
            }
            // A body that both slides and scales reports twice; the dialog hides once.
            auto hidden = std::make_shared<bool>(false);
            // The flag lives in a shared_ptr so that copies of the callback see the same value:
            // the first report sets it and hides the dialog, the second finds it true and does
            // nothing.
            fx->Hide([self, hidden] {
                SettingPanel* panel = self.Get();
                if (panel && !*hidden) {
                    *hidden = true;
                    panel->Hide(false);
                }
            });
        },
        "exit", false);
}

void SettingPanel::OnClickMusic() {
    SoundManager::Instance().PlaySFXButtonUI();
    const bool on = !GlobalData::IsMusicOn();
    GlobalData::SetIsMusicOn(on);
    ShowState(_imgMusic, on, _onMusic, _offmusic);
    // In the pause layout only the saved setting and its image change.
    if (_intoSettingsOrPause) {
        if (on) {
            SoundManager::Instance().PlayMusic();
        } else {
            SoundManager::Instance().StopMusic();
        }
    }
}

void SettingPanel::OnClickSound() {
    const bool on = !GlobalData::IsSoundOn();
    GlobalData::SetIsSoundOn(on);
    ShowState(_imgSound, on, _onSound, _offSound);
    // After the switch: turning sounds on is confirmed by the click, turning them off is silent.
    SoundManager::Instance().PlaySFXButtonUI();
}

void SettingPanel::OnClickVibration() {
    SoundManager::Instance().PlaySFXButtonUI();
    const bool on = !GlobalData::IsVibrateOn();
    GlobalData::SetIsVibrateOn(on);
    ShowState(_imgVibration, on, _onVibration, _offVibration);
}

void SettingPanel::OnClickHome(engine::Button& button) {
    SoundManager::Instance().PlaySFXButtonUI();
    // Guard's two halves are split here, so the button is already off while the recording is
    // thrown away.
    button.SetEnabled(false);
    // As the game screen's own way home: a recording in progress is thrown away before any ad.
    MixSoundManager::Instance().DeleteRecordWhenOut();
    ScreenSteps::ReEnableLater(*this, button);
    const engine::Ref<SettingPanel> self(*this);
    // Going home passes true for ignoreAdsInterval, where exit and resume pass false.
    ScreenSteps::AdStep(
        [self] {
            // The dialog goes first, while the stage is still there to get its volume back and
            // before the home screen starts its music.
            if (SettingPanel* live = self.Get()) {
                live->Hide(false);
            }
            // Runs even if the dialog is gone, so the player still reaches the home screen.
            GameManager::Instance().ClearTheme();
            GetPanel<GamePanel>().Hide(false);
            GetPanel<HomePanel>().Show();
        },
        "back", true);
}

// Show uses this to set all three images; a tap updates only the image of its own switch.
void SettingPanel::ShowSwitches() {
    ShowState(_imgMusic, GlobalData::IsMusicOn(), _onMusic, _offmusic);
    ShowState(_imgSound, GlobalData::IsSoundOn(), _onSound, _offSound);
    ShowState(_imgVibration, GlobalData::IsVibrateOn(), _onVibration, _offVibration);
}

void SettingPanel::OnClickAudioMidi(engine::Button& button) {
    SoundManager::Instance().PlaySFXButtonUI();
    // Keeps a quick second tap from showing the panel again. The dialog stays open beneath it, and
    // Hide closes both.
    ScreenSteps::Guard(*this, button);
    GetPanel<PanelAudioMidi>().Show();
}
