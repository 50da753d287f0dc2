/*
 * Starts a performer's loop on a press and shows its playback in a fill. OnClick sets _isPress and
 * starts FillRoutine, which copies the playback share into the fill once a frame. OnDelete clears
 * _isPress, and the routine sees that on its next step, empties the fill and ends.
 */
#include "game/stage/BtnSound.h"

void BtnSound::Start() {
    engine::Ref<BtnSound> self(*this);
    auto wire = [self](engine::Ref<engine::Button>& button, void (BtnSound::*handler)()) {
        if (engine::Button* b = button.Get()) {
            b->onClick.AddListener([self, handler] {
                // The Ref is looked up at the click, so a listener that outlives this component
                // does nothing. The null handlers passed below make listeners without effect.
                if (BtnSound* live = self.Get(); live && handler) {
                    (live->*handler)();
                }
            });
        }
    };
    wire(_myBtn, &BtnSound::OnClick);
    wire(_btnDelete, &BtnSound::OnDelete);
    wire(_btnMute, nullptr);
    wire(_btnJustPlay, nullptr);
}

void BtnSound::OnClick() {
    // While the loop runs, a press only opens the control area, and the sound is not restarted.
    if (_isPress) {
        if (engine::GameObject* area = _areaButtonControl.Get()) {
            area->SetActive(true);
        }
        return;
    }
    _isPress = true;
    if (engine::GameObject* area = _areaButtonControl.Get()) {
        area->SetActive(false);
    }
    if (SoundBase* sound = soundBase.Get()) {
        sound->PlaySoundLoop_1();
    }
    StartCoroutine(FillRoutine());
}

void BtnSound::OnDelete() {
    if (engine::GameObject* area = _areaButtonControl.Get()) {
        area->SetActive(false);
    }
    if (SoundBase* sound = soundBase.Get()) {
        sound->StopSound();
    }
    _isPress = false;
}

engine::Routine BtnSound::FillRoutine() {
    while (true) {
        engine::UiImage* fill = _fillTime.Get();
        if (!_isPress) {
            if (fill) {
                fill->SetFillAmount(0.0f);
            }
            co_return;
        }
        if (fill) {
            SoundBase* sound = soundBase.Get();
            fill->SetFillAmount(sound ? sound->ReturnPlaybackPerTotalTimeSound() : 0.0f);
        }
        co_await engine::NextFrame{};
    }
}
