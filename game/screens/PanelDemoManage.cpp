/*
 * Plays a demo in which taps on character buttons lay looping beats over one another, then leads
 * on to the home screen. Show resets the screen, runs the tap handler for button 0 and sets a
 * timer that brings up the call-to-action button. Taps go through EvOnclickBtnSound, which keeps
 * the indexes tapped since the show in _listeIndexClick; the loops go on until Hide stops the
 * sources. The call-to-action tap ends that button's pulse, plays its hiding effect if there is
 * one and then swaps the panels.
 */
#include "game/screens/PanelDemoManage.h"

#include <algorithm>
#include <memory>

#include "engine/tween/Tween.h"
#include "game/ads/AdsManager.h"
#include "game/runtime/DelayedActionExtensions.h"
#include "game/screens/HieuUngChuyenMan.h"
#include "game/screens/HomePanel.h"
#include "game/screens/PanelMode.h"
#include "game/screens/ScreenSteps.h"
#include "game/stage/SoundManager.h"

using Kivo::Runtime::HieuUngChuyenMan;

namespace {

// Times are for one way of a yoyo, so there and back takes twice as long: 0.2 s for the
// decorations, 2 s for the characters.
constexpr float FxScale = 1.05f;
constexpr float FxSeconds = 0.1f;
constexpr float CharacterScale = 1.1f;
constexpr float CharacterSeconds = 1.0f;
constexpr float CallToActionScale = 1.1f;
constexpr float CallToActionSeconds = 0.5f;

HieuUngChuyenMan* EffectOf(const engine::Ref<engine::Button>& button) {
    return button ? button->GetGameObject().GetComponent<HieuUngChuyenMan>() : nullptr;
}

}  // namespace

PanelDemoManage::PanelDemoManage() : _listSkin{"skin_do", "skin_tim", "skin_xam"} {}

void PanelDemoManage::Start() {
    _listeIndexClick.emplace();
    for (std::size_t i = 0; i < _listeBtn.size(); ++i) {
        ScreenSteps::Wire<PanelDemoManage>(*this, _listeBtn[i],
                                           [i](PanelDemoManage& self, engine::Button&) {
                                               // Index i ties together button i, figure i, audio
                                               // source i and beat i, so those lists must be
                                               // authored in the same order.
                                               self.EvOnclickBtnSound(static_cast<int>(i));
                                           });
    }
    ScreenSteps::Wire<PanelDemoManage>(
        *this, _btnPlayAllBeats,
        [](PanelDemoManage& self, engine::Button&) { self.OnCallToAction(); });
}

void PanelDemoManage::Show() {
    KivoPanel::Show();
    if (AdsManager* ads = AdsManager::instance.Get()) {
        ads->ShowMRECsBottom(true);
    }
    EvOnclickBtnSound(0);
    // Emptied so that the next tap counts as the first of this show: it restarts the breathing,
    // and a tap on 0 is not turned away as already playing. The call above makes the list if Start
    // has not.
    _listeIndexClick->clear();
    // A second show would otherwise stack a second endless pulse on each decoration.
    for (const engine::TweenHandle& pulse : _fxPulses) {
        pulse.Kill();
    }
    _fxPulses.clear();
    for (const auto& fx : {_fx1, _fx2}) {
        if (engine::RectTransform* rect = fx.Get()) {
            _fxPulses.push_back(engine::Tween::Scale(*rect, FxScale, FxSeconds)
                                    .SetLoops(-1, engine::LoopType::Yoyo)
                                    .SetEase(engine::Ease::InOutSine));
        }
    }
    SoundManager::Instance().StopMusic();
    for (const int index : {1, 2, 0}) {
        SetCharacterInteractable(index, true);
    }
    if (engine::Button* button = _btnPlayAllBeats.Get()) {
        button->GetGameObject().SetActive(false);
    }
    engine::Ref<PanelDemoManage> self(this);
    // Counts real time, so the button comes even while game time stands still. The Ref finds null
    // if the panel is gone by then.
    Kivo::Runtime::DelayedActionExtensions::ActionWaitRealTime(
        *this, CallToActionDelaySeconds, [self] {
            if (PanelDemoManage* live = self.Get()) {
                live->OpenBtnMixBeat();
            }
        });
}

void PanelDemoManage::Hide(bool isDestroy) {
    KivoPanel::Hide(isDestroy);
    // Taps only add loops, so every source is stopped here.
    for (const auto& source : _audioSources) {
        if (engine::AudioSource* live = source.Get()) {
            live->Stop();
        }
    }
    if (AdsManager* ads = AdsManager::instance.Get()) {
        ads->HideMRECs(true);
    }
}

void PanelDemoManage::SetCharacterInteractable(int index, bool interactable) {
    if (index >= 0 && index < static_cast<int>(_listeBtn.size())) {
        if (engine::Button* button = _listeBtn[static_cast<std::size_t>(index)].Get()) {
            button->SetInteractable(interactable);
        }
    }
}

// The first tap after a show also restarts the breathing; later ones just add a beat. Tapping 2,
// 1, 2 gives the list {2}, then {2, 1}, and the last tap starts nothing and only shows figure 2
// again.
void PanelDemoManage::EvOnclickBtnSound(int index) {
    if (!_listeIndexClick) {
        _listeIndexClick.emplace();
    }
    for (std::size_t i = 0; i < _listBopli.size(); ++i) {
        if (engine::GameObject* figure = _listBopli[i].Get()) {
            figure->SetActive(static_cast<int>(i) == index);
        }
    }
    const auto source = [this](int i) -> engine::AudioSource* {
        return i >= 0 && i < static_cast<int>(_audioSources.size())
                   ? _audioSources[static_cast<std::size_t>(i)].Get()
                   : nullptr;
    };
    std::vector<int>& playing = *_listeIndexClick;
    if (!playing.empty()) {
        if (std::find(playing.begin(), playing.end(), index) != playing.end()) {
            return;
        }
        playing.push_back(index);
        if (engine::AudioSource* live = source(index)) {
            PlayAudio(*live, index);
        }
        return;
    }
    playing.push_back(index);
    if (engine::AudioSource* live = source(index)) {
        PlayAudio(*live, index);
    }
    SetCharacterInteractable(1, true);
    SetCharacterInteractable(2, true);
    if (_tweem1) {
        _tweem1.Kill();
    }
    for (const auto& button : _listeBtn) {
        if (engine::Button* live = button.Get()) {
            engine::Transform& transform = live->GetGameObject().GetTransform();
            // Each first tap after a show restarts the breathing rather than adding to it.
            engine::Tween::Kill(transform);
            // A killed tween leaves the scale where it stopped, so all buttons start again from 1
            // and breathe in step.
            transform.SetLocalScale(engine::Vector3::One());
            engine::Tween::Scale(transform, CharacterScale, CharacterSeconds)
                .SetLoops(-1, engine::LoopType::Yoyo);
        }
    }
}

void PanelDemoManage::PlayAudio(engine::AudioSource& source, int index) {
    if (index < 0 || index >= static_cast<int>(demoBeats.size())) {
        return;
    }
    source.SetClip(demoBeats[static_cast<std::size_t>(index)]);
    source.SetLoop(true);
    source.Play();
}

void PanelDemoManage::OpenBtnMixBeat() {
    engine::Button* button = _btnPlayAllBeats.Get();
    if (button == nullptr) {
        return;
    }
    button->GetGameObject().SetActive(true);
    button->SetEnabled(true);  // the last pass's tap disabled it
    engine::Ref<PanelDemoManage> self(this);
    const auto pulse = [self] {
        PanelDemoManage* live = self.Get();
        engine::Button* target = live ? live->_btnPlayAllBeats.Get() : nullptr;
        if (target == nullptr || live->sequenceOfBtnMixBeats) {
            return;  // the slide and the scale both report in; one pulse is enough
        }
        engine::Transform& transform = target->GetGameObject().GetTransform();
        // One pass goes to 1.1 and back to 1 in 1 s. It ends where it began, so the yoyo's
        // backward pass looks the same as the forward one.
        live->sequenceOfBtnMixBeats =
            engine::Tween::NewSequence()
                .Append(engine::Tween::Scale(transform, CallToActionScale, CallToActionSeconds)
                            .SetEase(engine::Ease::Linear))
                .Append(engine::Tween::Scale(transform, 1.0f, CallToActionSeconds)
                            .SetEase(engine::Ease::Linear))
                .SetLoops(-1, engine::LoopType::Yoyo)
                .SetTarget(target->GetGameObject());
    };
    if (HieuUngChuyenMan* effect = EffectOf(_btnPlayAllBeats)) {
        effect->Show(pulse);
    } else {
        pulse();
    }
}

void PanelDemoManage::OnCallToAction() {
    engine::Button* button = _btnPlayAllBeats.Get();
    if (button != nullptr) {
        // Disabled first so that a second tap cannot start the way out again; OpenBtnMixBeat
        // enables it for the next pass.
        button->SetEnabled(false);
    }
    SoundManager::Instance().PlaySFXButtonUI();
    sequenceOfBtnMixBeats.Kill();
    // An empty handle is what lets the pulse in OpenBtnMixBeat start a new sequence next time.
    sequenceOfBtnMixBeats = {};
    engine::Ref<PanelDemoManage> self(this);
    // The effect may report more than once and copies of toHome must share one flag, hence the
    // shared pointer: the first report switches screens and later ones return.
    auto done = std::make_shared<bool>(false);
    const auto toHome = [self, done] {
        PanelDemoManage* live = self.Get();
        if (live == nullptr || *done) {
            return;
        }
        *done = true;
        // The demo goes first, so its loops are stopped before the home screen shows.
        live->Hide(false);
        GetPanel<HomePanel>().Show();
        // The onboarding ran over the mode screen: the home screen takes its place.
        PanelMode& mode = GetPanel<PanelMode>();
        if (mode.IsShowing()) {
            mode.Hide(false);
        }
    };
    if (HieuUngChuyenMan* effect = EffectOf(_btnPlayAllBeats)) {
        effect->Hide(toHome);
    } else {
        toHome();
    }
}
