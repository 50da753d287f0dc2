#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/runtime/KivoPanel.h"
#include "game/screens/AudioOutputChoice.h"

// "Audio and MIDI", opened from the settings dialog: the sound output (device and buffer size,
// AudioOutputChoice), the MIDI controllers found and "MIDI learn" (a grid of pads: tap one,
// press a note; MidiPads keeps the map). No ad covers it: the settings' MREC and the banner go
// while it is up and come back when it closes over the settings. Main thread only.
class PanelAudioMidi : public Kivo::Runtime::KivoPanel {
  public:
    // Authored on the panel's layout.
    engine::Ref<engine::Button> _btnClose;
    // The output and MIDI rows, which the learn block takes the place of.
    engine::Ref<engine::GameObject> _contanierAudio;
    // The sound output: a tap on the device row takes the next output; one button per buffer
    // size, the chosen one lit. The message says when a change waits or failed.
    engine::Ref<engine::Button> _btnOutputDevice;
    engine::Ref<engine::Text> _txtOutputDevice;
    engine::Ref<engine::Text> _txtBufferSize;
    std::vector<engine::Ref<engine::Button>> _lstBufferSize;
    std::vector<engine::Ref<engine::Text>> _lstTxtBufferSize;
    engine::Ref<engine::Text> _txtAudioMessage;
    engine::Ref<AudioOutputChoice> _outputChoice;
    // MIDI: the controllers found, and the way into the learn block.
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

    using KivoPanel::Show;
    void Show() override;
    void Hide(bool isDestroy = false) override;
    // Touches on: shown, or fading in to be shown (not on its way out).
    [[nodiscard]] bool IsOpen() const;

  protected:
    void Start() override;
    void Update() override;

  private:
    void OnClickOutputDevice();
    void OnClickBufferSize(int index);
    void ShowOutput();
    void ShowMidiDevices();
    void OpenMidiLearn(bool open);
    void OnClickMidiPad(int pad);
    void OnClickMidiShift();
    void ShowMidiPads();
    // Takes down the banner and the MREC that came up while the panel shows.
    void KeepAdsAway();

    bool _open = false;
    bool _bannerWasShowing = false;
    bool _learnOpen = false;
    int _learnedPad = -1;
    bool _learningShift = false;
};
