/*
 * Works from two sides: taps change the output or the pad map, and Update, while the panel is
 * open, polls for what may change without a tap. The map lives in MidiPads; the panel just marks
 * what it asked to learn (_learnedPad, _learningShift) and takes the learn as done when MidiPads
 * no longer reports it. For the sound output, taps call Choose and the rows are redrawn from the
 * Changed event. Show and Hide both close the learn block, and _open decides whether polling runs
 * and whether Hide brings ads back.
 */
#include "game/screens/PanelAudioMidi.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/platform/MidiInput.h"
#include "game/ads/AdsManager.h"
#include "game/screens/MidiPads.h"
#include "game/screens/ScreenSteps.h"
#include "game/screens/SettingPanel.h"
#include "game/stage/SoundManager.h"

namespace {

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (engine::GameObject* live = object.Get()) {
        live->SetActive(active);
    }
}

// Sets the label only when its text differs, since ShowMidiDevices runs on each frame of an open
// panel and would otherwise set the same text again.
void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (engine::Text* live = text.Get(); live && live->GetText() != value) {
        live->SetText(value);
    }
}

void SetFace(const engine::Ref<engine::Button>& button, engine::Color colour) {
    if (engine::Button* live = button.Get()) {
        if (auto* face = live->GetGameObject().GetComponent<engine::UiImage>()) {
            face->SetColor(colour);
        }
    }
}

// The settings dialog when it is registered and open, without making one.
SettingPanel* OpenSettings() {
    for (const auto& panel : Kivo::Runtime::KivoPanel::RegisteredPanels()) {
        if (auto* settings = dynamic_cast<SettingPanel*>(panel.Get());
            settings && settings->IsOpen()) {
            return settings;
        }
    }
    return nullptr;
}

}  // namespace

void PanelAudioMidi::Start() {
    ScreenSteps::Wire<PanelAudioMidi>(*this, _btnClose, [](PanelAudioMidi& self, engine::Button&) {
        SoundManager::Instance().PlaySFXButtonUI();
        self.Hide(false);
    });
    ScreenSteps::Wire<PanelAudioMidi>(
        *this, _btnOutputDevice,
        [](PanelAudioMidi& self, engine::Button&) { self.OnClickOutputDevice(); });
    for (std::size_t i = 0; i < _lstBufferSize.size(); ++i) {
        // Button i stands for entry i of BufferSizes(), so the authored order of the buttons must
        // follow that list.
        ScreenSteps::Wire<PanelAudioMidi>(*this, _lstBufferSize[i],
                                          [i](PanelAudioMidi& self, engine::Button&) {
                                              self.OnClickBufferSize(static_cast<int>(i));
                                          });
    }
    ScreenSteps::Wire<PanelAudioMidi>(
        *this, _btnMidiLearn,
        [](PanelAudioMidi& self, engine::Button&) { self.OpenMidiLearn(true); });
    ScreenSteps::Wire<PanelAudioMidi>(*this, _btnMidiLearnDone,
                                      [](PanelAudioMidi& self, engine::Button&) {
                                          SoundManager::Instance().PlaySFXButtonUI();
                                          self.OpenMidiLearn(false);
                                      });
    ScreenSteps::Wire<PanelAudioMidi>(
        *this, _btnMidiShift,
        [](PanelAudioMidi& self, engine::Button&) { self.OnClickMidiShift(); });
    for (std::size_t i = 0; i < _lstMidiPad.size(); ++i) {
        ScreenSteps::Wire<PanelAudioMidi>(*this, _lstMidiPad[i],
                                          [i](PanelAudioMidi& self, engine::Button&) {
                                              self.OnClickMidiPad(static_cast<int>(i));
                                          });
    }
    if (AudioOutputChoice* choice = _outputChoice.Get()) {
        const engine::Ref<PanelAudioMidi> self(*this);
        // The output handlers redraw nothing themselves; the rows follow this event. The listener
        // holds a Ref, so a change told after the panel is gone finds null and does nothing.
        choice->Changed.AddListener([self] {
            if (PanelAudioMidi* live = self.Get()) {
                live->ShowOutput();
            }
        });
    }
}

void PanelAudioMidi::Update() {
    if (!_open) {
        return;
    }
    KeepAdsAway();
    // Controllers come and go while the panel is open.
    ShowMidiDevices();
    if (_learnOpen) {
        const MidiPads* pads = MidiPads::instance.Get();
        // A pad is marked here but MidiPads waits for none: its learn has ended since the last
        // frame. With _learnedPad 4 and a new note 50, the label reads "Pad 5 plays note 50".
        if (pads && _learnedPad >= 0 && pads->LearningPad() < 0) {
            SetText(_txtMidiLearn, "Pad " + std::to_string(_learnedPad + 1) + " plays note " +
                                       std::to_string(pads->NoteOfPad(_learnedPad)));
            // Cleared so the result is told once. All pads are redrawn because the note may have
            // come from another pad, which then got this pad's old one.
            _learnedPad = -1;
            ShowMidiPads();
        }
        if (pads && _learningShift && !pads->IsLearningShift()) {
            _learningShift = false;
            SetText(_txtMidiLearn, LearnHintText);
            ShowMidiPads();
        }
    }
}

void PanelAudioMidi::Show() {
    KivoPanel::Show();
    // Read only when the panel was closed, and before KeepAdsAway: a repeated show would find the
    // banner already taken down and forget that it has to come back.
    if (!_open) {
        const AdsManager* ads = AdsManager::instance.Get();
        _bannerWasShowing = ads && ads->isBannerShowing;
    }
    _open = true;
    KeepAdsAway();
    HideNativeOtherShowing(*this);
    OpenMidiLearn(false);
    ShowOutput();
    ShowMidiDevices();
}

void PanelAudioMidi::Hide(bool isDestroy) {
    KivoPanel::Hide(isDestroy);
    OpenMidiLearn(false);
    if (!_open) {
        return;
    }
    // Cleared before the ads return, as Update would otherwise take them down again on its next
    // run.
    _open = false;
    AdsManager* ads = AdsManager::instance.Get();
    // Back over the settings: their banner and MREC place as the dialog shows them, and the
    // native ads below stay hidden as the dialog wants.
    if (OpenSettings()) {
        if (ads) {
            ads->ShowBanner(services::MediatedAdPosition::BottomCenter);
            ads->ShowMRECsCustom();
        }
        return;
    }
    UnHideNativeOtherShowing(*this);
    // With no settings behind, the banner returns only if it was up when the panel opened; over
    // the settings it is asked for either way.
    if (ads && _bannerWasShowing) {
        ads->ShowBanner(services::MediatedAdPosition::BottomCenter);
    }
}

bool PanelAudioMidi::IsOpen() const {
    return _open;
}

void PanelAudioMidi::KeepAdsAway() {
    AdsManager* ads = AdsManager::instance.Get();
    if (!ads) {
        return;
    }
    // Something may ask for an ad while the panel is up (the collapsible MREC's cycle, an
    // interstitial's close); checked first so the log is not written every frame.
    const engine::GameObject* collapsible = ads->objMrecColapp.Get();
    if (ads->IsMrecShowing() || (collapsible && collapsible->ActiveSelf())) {
        ads->HideMrecCollap(true, false);
    }
    if (ads->isBannerShowing) {
        ads->HideBanner();
    }
}

void PanelAudioMidi::OnClickOutputDevice() {
    SoundManager::Instance().PlaySFXButtonUI();
    AudioOutputChoice* choice = _outputChoice.Get();
    if (!choice) {
        return;
    }
    const std::vector<std::string> devices = AudioOutputChoice::DeviceChoices();
    // Steps to the entry after the shown one and wraps round: of A, B, C, B gives C and C gives A.
    // A shown device no longer in the list also gives A. front() needs the list to hold at least
    // one entry.
    auto it = std::find(devices.begin(), devices.end(), choice->ShownDevice());
    const std::string next =
        it == devices.end() || it + 1 == devices.end() ? devices.front() : *(it + 1);
    choice->Choose(next, choice->ShownBufferFrames());
}

void PanelAudioMidi::OnClickBufferSize(int index) {
    SoundManager::Instance().PlaySFXButtonUI();
    const std::vector<int> sizes = AudioOutputChoice::BufferSizes();
    // The buttons are authored apart from BufferSizes(), so a button past the end of that list
    // does nothing but click.
    if (AudioOutputChoice* choice = _outputChoice.Get();
        choice && index >= 0 && index < static_cast<int>(sizes.size())) {
        choice->Choose(choice->ShownDevice(), sizes[static_cast<std::size_t>(index)]);
    }
}

void PanelAudioMidi::ShowOutput() {
    const AudioOutputChoice* choice = _outputChoice.Get();
    if (!choice) {
        return;
    }
    SetText(_txtOutputDevice, AudioOutputChoice::DeviceLabel(choice->ShownDevice()));
    const engine::AudioEngine* audio = engine::AudioEngine::TryCurrent();
    const int rate = audio ? audio->OutputSampleRate() : 48000;
    const std::vector<int> sizes = AudioOutputChoice::BufferSizes();
    for (std::size_t i = 0; i < sizes.size() && i < _lstTxtBufferSize.size(); ++i) {
        char latency[32];
        std::snprintf(latency, sizeof latency, "%.1f ms",
                      AudioOutputChoice::LatencyMs(sizes[i], rate));
        SetText(_lstTxtBufferSize[i], std::to_string(sizes[i]) + "\n" + latency);
    }
    for (std::size_t i = 0; i < sizes.size() && i < _lstBufferSize.size(); ++i) {
        SetFace(_lstBufferSize[i],
                sizes[i] == choice->ShownBufferFrames() ? _padLearning : _padNormal);
    }
    SetText(_txtBufferSize,
            "Buffer " + AudioOutputChoice::BufferLabel(choice->ShownBufferFrames(), rate));
    SetText(_txtAudioMessage, choice->Message());
}

void PanelAudioMidi::ShowMidiDevices() {
    const engine::MidiInput* input = engine::MidiInput::TryCurrent();
    std::string text;
    // No MidiInput at all reads the same as one that finds no controllers; the unavailable text is
    // kept for an input that exists but reports itself unavailable.
    if (!input || !input->IsAvailable()) {
        text = input ? MidiUnavailableText : NoMidiText;
    } else if (input->Devices().empty()) {
        text = NoMidiText;
    } else {
        for (const engine::MidiDevice& device : input->Devices()) {
            text += (text.empty() ? "MIDI: " : ", ") + device.name;
        }
    }
    SetText(_txtMidiDevices, text);
}

void PanelAudioMidi::OpenMidiLearn(bool open) {
    // Runs on closing as well as opening. After the cancel LearningPad() is -1, just as after a
    // finished learn, so the marks below must be cleared too, or Update could report a note for a
    // pad that learned none.
    if (MidiPads* pads = MidiPads::instance.Get()) {
        pads->CancelLearn();
    }
    _learnOpen = open;
    _learnedPad = -1;
    _learningShift = false;
    SetActive(_contanierMidiLearn, _learnOpen);
    SetActive(_contanierAudio, !_learnOpen);
    if (_learnOpen) {
        // The click belongs to opening only: Show and Hide also come through here to close the
        // block, and the Done button plays its own.
        SoundManager::Instance().PlaySFXButtonUI();
        SetText(_txtMidiLearn, LearnHintText);
        ShowMidiPads();
    }
}

void PanelAudioMidi::OnClickMidiPad(int pad) {
    SoundManager::Instance().PlaySFXButtonUI();
    MidiPads* pads = MidiPads::instance.Get();
    if (!pads) {
        return;
    }
    pads->BeginLearn(pad);
    _learnedPad = pad;
    _learningShift = false;
    SetText(_txtMidiLearn, "Press a note for pad " + std::to_string(pad + 1));
    ShowMidiPads();
}

void PanelAudioMidi::ShowMidiPads() {
    const MidiPads* pads = MidiPads::instance.Get();
    for (std::size_t i = 0; i < _lstTxtMidiPad.size(); ++i) {
        // -1 stands for no note and is drawn as "-"; pad 0 on its default note reads 1 over 36.
        const int note = pads ? pads->NoteOfPad(static_cast<int>(i)) : -1;
        SetText(_lstTxtMidiPad[i], std::to_string(i + 1) + "\n" +
                                       (note >= 0 ? std::to_string(note) : std::string("-")));
    }
    if (pads && pads->IsLearningShift()) {
        SetText(_txtMidiShift, "Shift: press the controller's shift button");
    } else if (pads && pads->ShiftController() >= 0) {
        SetText(_txtMidiShift,
                "Shift: controller " + std::to_string(pads->ShiftController()) + " held");
    } else {
        SetText(_txtMidiShift, "Shift: the note an octave up");
    }
    SetFace(_btnMidiShift, pads && pads->IsLearningShift() ? _padLearning : _padNormal);
    const int learning = pads ? pads->LearningPad() : -1;
    for (std::size_t i = 0; i < _lstMidiPad.size(); ++i) {
        SetFace(_lstMidiPad[i], static_cast<int>(i) == learning ? _padLearning : _padNormal);
    }
}

void PanelAudioMidi::OnClickMidiShift() {
    SoundManager::Instance().PlaySFXButtonUI();
    MidiPads* pads = MidiPads::instance.Get();
    if (!pads) {
        return;
    }
    // A learned controller goes back to the octave; the octave learns a controller.
    if (pads->ShiftController() >= 0 || pads->IsLearningShift()) {
        // A second tap while a controller is awaited also comes here, so it gives up the learn
        // instead of starting it again.
        pads->UseOctaveShift();
        _learningShift = false;
    } else {
        pads->BeginLearnShift();
        _learningShift = true;
    }
    // A pad that was waiting loses its mark, so Update does not later report it as learned.
    _learnedPad = -1;
    SetText(_txtMidiLearn, LearnHintText);
    ShowMidiPads();
}
