#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"

class SoundSlotTheme;

// One sound of the picker bar. In normal mode its icon is dragged onto a slot; releasing it over
// a free, unlocked slot places the sound. Only one button is held at a time. Overlap is tested
// on world rectangles and is strict: rectangles that only touch do not overlap. Main thread only.
class SoundButtonUI : public engine::Component,
                      public engine::IPointerDownHandler,
                      public engine::IDragHandler,
                      public engine::IPointerUpHandler {
  public:
    // Authored.
    engine::Ref<engine::UiImage> imgIcon;
    engine::Ref<engine::RectTransform> rectDrag;
    engine::Ref<engine::GameObject> objLock;
    bool BtnKeyChangeAll = false;
    bool BtnKeyChangeBg = false;

    // Run time.
    engine::Sprite sptIconOn;
    engine::Sprite sptIconOff;

    static inline std::vector<engine::Ref<SoundSlotTheme>> UiImagesToCheckOverlap;
    static inline engine::Ref<SoundButtonUI> CurrentHolding;

    void SetData(int _id, const engine::Sprite& sprOn, const engine::Sprite& sprOff);
    void SetIconButton(bool isOn);
    // A held-back button keeps its look but is drawn dimmed, so it reads as unavailable.
    void SetActiveButton(bool isActive);
    // While the first-play hint points at this sound, its icon shows the lit look, so the one
    // icon that may be dragged is the brightest of the bar.
    void SetHinted(bool isHinted);

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;

    // The first slot whose rectangle strictly overlaps the icon, or nullptr.
    [[nodiscard]] SoundSlotTheme* CheckOverlappingImages() const;
    [[nodiscard]] static bool Overlaps(const engine::Rect& a, const engine::Rect& b);

    [[nodiscard]] int Id() const { return _id; }
    [[nodiscard]] bool IsOn() const { return _isOn; }
    [[nodiscard]] bool IsInteractive() const { return _interactive; }
    [[nodiscard]] bool IsHinted() const { return _hinted; }
    // Colour of a held-back button's icon.
    static constexpr engine::Color HeldBackTint{0.38f, 0.38f, 0.42f, 1.0f};
    [[nodiscard]] bool IsAdLocked() const;
    [[nodiscard]] SoundSlotTheme* CurrentSlot() const;

  protected:
    void Start() override;

  private:
    [[nodiscard]] static int ThemeIndex();
    [[nodiscard]] static engine::Rect WorldRectOf(const engine::RectTransform& rect);
    void GoHome();
    void CompleteTutorial();

    engine::Ref<engine::Canvas> _canvas;
    bool _isOn = true;
    engine::Ref<SoundSlotTheme> _currentSlot;
    int _id = 0;
    bool _interactive = true;
    bool _hinted = false;
};
