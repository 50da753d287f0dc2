#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/runtime/KivoPanel.h"

// The onboarding demo: a row of characters, each of which shows its figure and layers its
// looping beat over what already plays, and, 5 s of real time after the show, a call-to-action
// that leads to the home screen. Hiding it silences all its beats. Main thread only.
class PanelDemoManage : public Kivo::Runtime::KivoPanel {
  public:
    // Authored on the panel's layout; every per-character list is as long as _listeBtn (at
    // least three). _btnPlayAllBeats carries a HieuUngChuyenMan on its own object.
    std::vector<engine::Ref<engine::Button>> _listeBtn;
    std::vector<engine::Ref<engine::GameObject>> _listBopli;
    engine::Ref<engine::Button> _btnPlayAllBeats;
    engine::Ref<engine::RectTransform> _gbMidArea;
    std::vector<engine::AudioClipPtr> demoBeats;
    std::vector<engine::Ref<engine::AudioSource>> _audioSources;
    engine::Ref<engine::RectTransform> _fx1;
    engine::Ref<engine::RectTransform> _fx2;

    static constexpr float CallToActionDelaySeconds = 5.0f;  // real time

    PanelDemoManage();

    using KivoPanel::Show;
    void Show() override;
    void Hide(bool isDestroy = false) override;

    // Brings in the call-to-action button and starts its pulse.
    void OpenBtnMixBeat();
    // A tap on character `index`.
    void EvOnclickBtnSound(int index);
    // `source` plays demoBeats[index] from its start, looping.
    void PlayAudio(engine::AudioSource& source, int index);

    // Characters playing since the last show, in tap order; none before the start-up step.
    [[nodiscard]] const std::optional<std::vector<int>>& PlayingSinceShow() const {
        return _listeIndexClick;
    }

  protected:
    void Start() override;

  private:
    void OnCallToAction();
    void SetCharacterInteractable(int index, bool interactable);

    std::optional<std::vector<int>> _listeIndexClick;
    std::vector<std::string> _listSkin;
    engine::Sequence sequenceOfBtnMixBeats;
    engine::TweenHandle _tweem1;
    std::vector<engine::TweenHandle> _fxPulses;
};
