#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiImage.h"
#include "game/runtime/KivoPanel.h"
#include "game/screens/HieuUngChuyenMan.h"

// The settings dialog with its three switches (music, sound effects, vibration), each saved at
// the tap, and the row that opens "Audio and MIDI" (PanelAudioMidi), above the dialog's MREC
// place; and the pause dialog of the game screen (resume, or leave for the home screen).
// SettingsOrPause picks the layout before each show. Over a live stage either layout silences
// the performers and plays the menu music until it closes; the loop and a recording go on.
// Main thread only.
class SettingPanel : public Kivo::Runtime::KivoPanel {
  public:
    // Authored on the dialog's layout.
    engine::Ref<engine::Button> _btnMusic;
    engine::Ref<engine::Button> _btnSound;
    engine::Ref<engine::Button> _btnVibration;
    engine::Ref<engine::Button> _btnExit;
    engine::Ref<engine::UiImage> _imgMusic;
    engine::Sprite _onMusic;
    engine::Sprite _offmusic;
    engine::Ref<engine::UiImage> _imgSound;
    engine::Sprite _onSound;
    engine::Sprite _offSound;
    engine::Ref<engine::UiImage> _imgVibration;
    engine::Sprite _onVibration;
    engine::Sprite _offVibration;
    // The settings block: the three switches.
    engine::Ref<engine::GameObject> _contanierSettings;
    // The dialog body's in/out transition; the dialog hides once the body is out.
    engine::Ref<Kivo::Runtime::HieuUngChuyenMan> _fxAreaSetting;
    // The pause block: resume (as the exit button) and home.
    engine::Ref<engine::GameObject> _contanierPause;
    engine::Ref<engine::Button> _btnResume;
    engine::Ref<engine::Button> _btnHome;
    // Opens "Audio and MIDI" (PanelAudioMidi): the sound output and the MIDI controllers, on a
    // panel of their own that no ad covers.
    engine::Ref<engine::Button> _btnAudioMidi;

    // true: the settings layout; false: the pause layout. Call before Show().
    void SettingsOrPause(bool value);
    [[nodiscard]] bool IsSettingsLayout() const { return _intoSettingsOrPause; }

    using KivoPanel::Show;
    void Show() override;
    void Hide(bool isDestroy = false) override;
    // Touches on: shown, or fading in to be shown (not on its way out).
    [[nodiscard]] bool IsOpen() const { return _open; }

  protected:
    void Start() override;

  private:
    void OnClickExit();
    void OnClickMusic();
    void OnClickSound();
    void OnClickVibration();
    void OnClickHome(engine::Button& button);
    // Each image shows the on or off sprite of its setting.
    void ShowSwitches();
    void OnClickAudioMidi(engine::Button& button);

    bool _intoSettingsOrPause = true;
    bool _open = false;
};
