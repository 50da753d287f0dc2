#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/runtime/KivoPanel.h"
#include "game/screens/AudioOutputChoice.h"
#include "game/screens/HieuUngChuyenMan.h"

// The settings dialog with its three switches (music, sound effects, vibration), each saved at
// the tap, the sound output (device and buffer size, AudioOutputChoice), the MIDI controllers
// found and "MIDI learn" (a grid of pads: tap one, press a note; MidiPads keeps the map), and
// the pause dialog of the game screen (resume, or leave for the home screen).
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
    // The sound output: a tap on the device row takes the next output; one button per buffer
    // size, the chosen one lit. The message says when a change waits or failed.
    engine::Ref<engine::Button> _btnOutputDevice;
    engine::Ref<engine::Text> _txtOutputDevice;
    engine::Ref<engine::Text> _txtBufferSize;
    std::vector<engine::Ref<engine::Button>> _lstBufferSize;
    std::vector<engine::Ref<engine::Text>> _lstTxtBufferSize;
    engine::Ref<engine::Text> _txtAudioMessage;
    engine::Ref<AudioOutputChoice> _outputChoice;
    // MIDI: the controllers found, and the learn block that takes the settings block's place.
    engine::Ref<engine::Text> _txtMidiDevices;
    engine::Ref<engine::Button> _btnMidiLearn;
    engine::Ref<engine::GameObject> _contanierMidiLearn;
    std::vector<engine::Ref<engine::Button>> _lstMidiPad;
    std::vector<engine::Ref<engine::Text>> _lstTxtMidiPad;
    engine::Ref<engine::Text> _txtMidiLearn;
    // Shift: the octave above, or a controller learned by a tap here and its button pressed.
    engine::Ref<engine::Button> _btnMidiShift;
    engine::Ref<engine::Text> _txtMidiShift;
    engine::Ref<engine::Button> _btnMidiLearnDone;
    // Face colours of a pad or buffer button, and of the one learning or chosen.
    engine::Color _padNormal = engine::Color::White().WithAlpha(0.1f);
    engine::Color _padLearning = engine::Color::White().WithAlpha(0.45f);

    static constexpr const char* NoMidiText = "No MIDI devices";
    static constexpr const char* MidiUnavailableText = "MIDI is unavailable";
    static constexpr const char* LearnHintText = "Tap a pad, then press a note";

    // true: the settings layout; false: the pause layout. Call before Show().
    void SettingsOrPause(bool value);
    [[nodiscard]] bool IsSettingsLayout() const { return _intoSettingsOrPause; }

    using KivoPanel::Show;
    void Show() override;
    void Hide(bool isDestroy = false) override;

  protected:
    void Start() override;
    void Update() override;

  private:
    void OnClickExit();
    void OnClickMusic();
    void OnClickSound();
    void OnClickVibration();
    void OnClickHome(engine::Button& button);
    // Each image shows the on or off sprite of its setting.
    void ShowSwitches();
    void OnClickOutputDevice();
    void OnClickBufferSize(int index);
    void ShowOutput();
    void ShowMidiDevices();
    void OpenMidiLearn(bool open);
    void OnClickMidiPad(int pad);
    void OnClickMidiShift();
    void ShowMidiPads();

    bool _intoSettingsOrPause = true;
    bool _learnOpen = false;
    int _learnedPad = -1;
    bool _learningShift = false;
};
