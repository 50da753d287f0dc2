#include "game/screens/SettingPanel.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/platform/MidiInput.h"
#include "game/ads/AdsManager.h"
#include "game/data/GlobalData.h"
#include "game/recording/MixSoundManager.h"
#include "game/screens/GamePanel.h"
#include "game/screens/HomePanel.h"
#include "game/screens/MidiPads.h"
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

}  // namespace

void SettingPanel::SettingsOrPause(bool value) {
    _intoSettingsOrPause = value;
    OpenMidiLearn(false);
    SetActive(_contanierSettings, value);
    SetActive(_contanierPause, !value);
}

void SettingPanel::Start() {
    ScreenSteps::Wire<SettingPanel>(
        *this, _btnExit, [](SettingPanel& self, engine::Button&) { self.OnClickExit(); });
    ScreenSteps::Wire<SettingPanel>(
        *this, _btnResume, [](SettingPanel& self, engine::Button&) { self.OnClickExit(); });
    ScreenSteps::Wire<SettingPanel>(
        *this, _btnMusic, [](SettingPanel& self, engine::Button&) { self.OnClickMusic(); });
    ScreenSteps::Wire<SettingPanel>(
        *this, _btnSound, [](SettingPanel& self, engine::Button&) { self.OnClickSound(); });
    ScreenSteps::Wire<SettingPanel>(
        *this, _btnVibration, [](SettingPanel& self, engine::Button&) { self.OnClickVibration(); });
    ScreenSteps::Wire<SettingPanel>(*this, _btnHome, &SettingPanel::OnClickHome);
    ScreenSteps::Wire<SettingPanel>(
        *this, _btnOutputDevice,
        [](SettingPanel& self, engine::Button&) { self.OnClickOutputDevice(); });
    for (std::size_t i = 0; i < _lstBufferSize.size(); ++i) {
        ScreenSteps::Wire<SettingPanel>(*this, _lstBufferSize[i],
                                        [i](SettingPanel& self, engine::Button&) {
                                            self.OnClickBufferSize(static_cast<int>(i));
                                        });
    }
    ScreenSteps::Wire<SettingPanel>(*this, _btnMidiLearn, [](SettingPanel& self, engine::Button&) {
        self.OpenMidiLearn(true);
    });
    ScreenSteps::Wire<SettingPanel>(*this, _btnMidiLearnDone,
                                    [](SettingPanel& self, engine::Button&) {
                                        SoundManager::Instance().PlaySFXButtonUI();
                                        self.OpenMidiLearn(false);
                                    });
    ScreenSteps::Wire<SettingPanel>(
        *this, _btnMidiShift, [](SettingPanel& self, engine::Button&) { self.OnClickMidiShift(); });
    for (std::size_t i = 0; i < _lstMidiPad.size(); ++i) {
        ScreenSteps::Wire<SettingPanel>(
            *this, _lstMidiPad[i],
            [i](SettingPanel& self, engine::Button&) { self.OnClickMidiPad(static_cast<int>(i)); });
    }
    if (AudioOutputChoice* choice = _outputChoice.Get()) {
        const engine::Ref<SettingPanel> self(*this);
        choice->Changed.AddListener([self] {
            if (SettingPanel* live = self.Get()) {
                live->ShowOutput();
            }
        });
    }
}

void SettingPanel::Update() {
    if (!IsShowing() || !_intoSettingsOrPause) {
        return;
    }
    // Controllers come and go while the dialog is open.
    ShowMidiDevices();
    if (_learnOpen) {
        const MidiPads* pads = MidiPads::instance.Get();
        if (pads && _learnedPad >= 0 && pads->LearningPad() < 0) {
            SetText(_txtMidiLearn, "Pad " + std::to_string(_learnedPad + 1) + " plays note " +
                                       std::to_string(pads->NoteOfPad(_learnedPad)));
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

void SettingPanel::Show() {
    KivoPanel::Show();
    if (AdsManager* ads = AdsManager::instance.Get()) {
        ads->HideMrecCollap(true, false);
        ads->ShowBanner(services::MediatedAdPosition::BottomCenter);
        ads->ShowMRECsCustom();
    }
    HideNativeOtherShowing(*this);
    if (Kivo::Runtime::HieuUngChuyenMan* fx = _fxAreaSetting.Get()) {
        fx->Show();
    }
    ShowSwitches();
    ShowOutput();
    ShowMidiDevices();
    if (ThemeManager* stage = GameManager::CurrentThemes.Get()) {
        stage->SetVolumeSound(0.0f);
        SoundManager::Instance().PlayMusic();
    }
}

void SettingPanel::Hide(bool isDestroy) {
    KivoPanel::Hide(isDestroy);
    OpenMidiLearn(false);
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
    const engine::Ref<SettingPanel> self(*this);
    ScreenSteps::AdStep(
        [self] {
            SettingPanel* live = self.Get();
            if (!live) {
                return;
            }
            Kivo::Runtime::HieuUngChuyenMan* fx = live->_fxAreaSetting.Get();
            if (!fx) {
                live->Hide(false);
                return;
            }
            // A body that both slides and scales reports twice; the dialog hides once.
            auto hidden = std::make_shared<bool>(false);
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
    button.SetEnabled(false);
    // As the game screen's own way home: a recording in progress is thrown away before any ad.
    MixSoundManager::Instance().DeleteRecordWhenOut();
    ScreenSteps::ReEnableLater(*this, button);
    const engine::Ref<SettingPanel> self(*this);
    ScreenSteps::AdStep(
        [self] {
            // The dialog goes first, while the stage is still there to get its volume back and
            // before the home screen starts its music.
            if (SettingPanel* live = self.Get()) {
                live->Hide(false);
            }
            GameManager::Instance().ClearTheme();
            GetPanel<GamePanel>().Hide(false);
            GetPanel<HomePanel>().Show();
        },
        "back", true);
}

void SettingPanel::ShowSwitches() {
    ShowState(_imgMusic, GlobalData::IsMusicOn(), _onMusic, _offmusic);
    ShowState(_imgSound, GlobalData::IsSoundOn(), _onSound, _offSound);
    ShowState(_imgVibration, GlobalData::IsVibrateOn(), _onVibration, _offVibration);
}

void SettingPanel::OnClickOutputDevice() {
    SoundManager::Instance().PlaySFXButtonUI();
    AudioOutputChoice* choice = _outputChoice.Get();
    if (!choice) {
        return;
    }
    const std::vector<std::string> devices = AudioOutputChoice::DeviceChoices();
    auto it = std::find(devices.begin(), devices.end(), choice->ShownDevice());
    const std::string next =
        it == devices.end() || it + 1 == devices.end() ? devices.front() : *(it + 1);
    choice->Choose(next, choice->ShownBufferFrames());
}

void SettingPanel::OnClickBufferSize(int index) {
    SoundManager::Instance().PlaySFXButtonUI();
    const std::vector<int> sizes = AudioOutputChoice::BufferSizes();
    if (AudioOutputChoice* choice = _outputChoice.Get();
        choice && index >= 0 && index < static_cast<int>(sizes.size())) {
        choice->Choose(choice->ShownDevice(), sizes[static_cast<std::size_t>(index)]);
    }
}

void SettingPanel::ShowOutput() {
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

void SettingPanel::ShowMidiDevices() {
    const engine::MidiInput* input = engine::MidiInput::TryCurrent();
    std::string text;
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

void SettingPanel::OpenMidiLearn(bool open) {
    if (MidiPads* pads = MidiPads::instance.Get()) {
        pads->CancelLearn();
    }
    _learnOpen = open && _intoSettingsOrPause;
    _learnedPad = -1;
    _learningShift = false;
    SetActive(_contanierMidiLearn, _learnOpen);
    if (_intoSettingsOrPause) {
        SetActive(_contanierSettings, !_learnOpen);
    }
    if (_learnOpen) {
        SoundManager::Instance().PlaySFXButtonUI();
        SetText(_txtMidiLearn, LearnHintText);
        ShowMidiPads();
    }
}

void SettingPanel::OnClickMidiPad(int pad) {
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

void SettingPanel::ShowMidiPads() {
    const MidiPads* pads = MidiPads::instance.Get();
    for (std::size_t i = 0; i < _lstTxtMidiPad.size(); ++i) {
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

void SettingPanel::OnClickMidiShift() {
    SoundManager::Instance().PlaySFXButtonUI();
    MidiPads* pads = MidiPads::instance.Get();
    if (!pads) {
        return;
    }
    // A learned controller goes back to the octave; the octave learns a controller.
    if (pads->ShiftController() >= 0 || pads->IsLearningShift()) {
        pads->UseOctaveShift();
        _learningShift = false;
    } else {
        pads->BeginLearnShift();
        _learningShift = true;
    }
    _learnedPad = -1;
    SetText(_txtMidiLearn, LearnHintText);
    ShowMidiPads();
}
