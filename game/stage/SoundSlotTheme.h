#pragma once

#include <functional>
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/anim/WorldRenderer.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Event.h"
#include "engine/ui/Material.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "game/runtime/SpineAnim.h"

class SoundBase;
class SoundButtonUI;
class ThemeManager;

// One character place on a stage: empty it shows a default character; holding a sound it shows
// the performer it spawned, with mute, solo and delete controls. In DJ mode slot i always plays
// sound i and a tap switches it on. Main thread only.
class SoundSlotTheme : public engine::Component {
  public:
    // Authored.
    engine::Ref<engine::Button> btnSlot;
    engine::Ref<engine::RectTransform> rectSlot;
    engine::Ref<engine::UiImage> imgDefault;
    engine::Sprite sprNormal;
    engine::Sprite sprHighligh;
    engine::Ref<Kivo::Runtime::SpineAnim> defaulSpine;
    engine::Ref<engine::GameObject> objHightLight;
    engine::Ref<engine::Animator> default3D;
    engine::Ref<engine::WorldRenderer> renderer3D;
    engine::Ref<engine::Transform> transSpawn;
    engine::Ref<engine::RectTransform> rectVisualDefault;
    engine::Ref<engine::GameObject> objButtonParent;
    engine::Ref<engine::Button> btnMute;
    engine::Ref<engine::Button> btnMuteOther;
    engine::Ref<engine::Button> btnDelete;
    engine::Ref<engine::UiImage> imgMute;
    engine::Sprite sprMuteOn;
    engine::Sprite sprMuteOff;
    engine::Ref<engine::UiImage> imgMuteOther;
    engine::Sprite sprMuteOtherOn;
    engine::Sprite sprMuteOtherOff;
    engine::Ref<engine::Animator> _anim;
    engine::Event<> EventStartLoop;
    engine::Ref<engine::GameObject> objAds;
    engine::Ref<engine::GameObject> _gbMute;
    engine::Ref<engine::GameObject> _gbRun;
    engine::Ref<engine::GameObject> _gbLoading;
    engine::Ref<engine::UiImage> _imgFillLoop;
    engine::Ref<engine::UiImage> _imgDjSound;
    engine::Ref<engine::GameObject> _gbAdsModeDj;
    engine::Ref<engine::RectTransform> _visual2InThemeDoiMau;
    engine::Ref<engine::UiImage> _imgVisual2InThemeDoiMau;
    bool BtnKeyChangeAllModeDJ = false;
    bool BtnKeyChangeBgModeDJ = false;
    int Id = 0;

    // Run time.
    engine::Event<int> ClickBtnIsActive;
    static inline bool IsMuteAll = false;
    // Told that a slot took a sound, so recording may start (true). The record control sits
    // above the stage and sets it while it lives; empty when there is none.
    static inline std::function<void(bool)> RecordAvailable;

    static constexpr float SlideSeconds = 0.2f;
    static constexpr float SlideOutY = -800.0f;
    static constexpr int MaxActiveDjSlots = 7;

    [[nodiscard]] SoundBase* CurrentSound() const;
    [[nodiscard]] bool IsActive() const { return _isActive; }
    [[nodiscard]] bool IsMute() const { return _isMute; }
    [[nodiscard]] bool IsMuteOthers() const { return _isMuteOthers; }
    [[nodiscard]] bool IsLockByAds() const { return GetIsLockByAds(); }
    [[nodiscard]] engine::RectTransform* RectTranform() const { return rectSlot.Get(); }
    [[nodiscard]] const std::shared_ptr<engine::Material>& ValueMaterial() const {
        return _valueMaterial;
    }

    void SetSound(int id, SoundButtonUI* buttonUI);
    void OnDelete();
    void OnMute();
    void Mute();
    void UnMute();
    void OnMuteOther();
    void SetActiveVisualMuteOther(bool isActive);
    void SetHighlight(bool isHighLight);
    [[nodiscard]] bool GetIsLockByAds() const;
    void SetUnlockSlot();
    void SetFillLoop(float fill);
    void TurnOnOffButtonParent(bool value);
    void ChangeMaterialSpine(std::shared_ptr<engine::Material> value, bool Normal);
    void ChangeVisualToVisual2(bool value);
    void PlayIdleAnim();
    // The slot's tap (its button).
    void OnClickSlot();

  protected:
    void Start() override;

  private:
    [[nodiscard]] ThemeManager* Stage() const;
    [[nodiscard]] static int ThemeIndex();
    [[nodiscard]] bool IsDjUnlocked() const;
    void DjActivate();
    [[nodiscard]] bool CheckSlLimit7() const;
    void ShakeGb();
    void Detach();
    void ReleasePerformer(bool destroy);
    void StopLoopIfEmpty();
    static void PlayClick();

    engine::Ref<SoundBase> _currentSound;
    engine::Ref<SoundButtonUI> _currentSoundButtonUI;
    bool _isMute = false;
    bool _isMuteOthers = false;
    bool _isActive = false;
    std::shared_ptr<engine::Material> _valueMaterial;
    engine::TweenHandle _shake;
};
