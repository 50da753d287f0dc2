#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "game/runtime/KivoPanel.h"

// The home screen of a mode: one button per theme, each starting that theme on the stage, plus
// settings, My Beats and back to the mode screen. While it shows, the theme buttons of the mode
// pulse one after the other (1 s up to scale 1.1, 1 s back, on game time) and the background
// texture drifts left by 0.05 of its width per second of game time. The first show after the
// tutorial asks for the rating prompt once, through OpenRatingPrompt. Main thread only.
class HomePanel : public Kivo::Runtime::KivoPanel {
  public:
    // Authored on the screen's layout.
    engine::Ref<engine::GameObject> _gbOfNormalMode;
    engine::Ref<engine::GameObject> _logoOfNormalMode;
    engine::Ref<engine::GameObject> _bgNormal;
    std::vector<engine::Ref<engine::Button>> _listeBtnBopli;
    engine::Ref<engine::GameObject> _gbOfDjMode;
    engine::Ref<engine::GameObject> _logoOfDjMode;
    engine::Ref<engine::GameObject> _bgDj;
    std::vector<engine::Ref<engine::Button>> _listeBtnBopliModeDj;
    engine::Ref<engine::Button> _btnSettings;
    engine::Ref<engine::Button> _btnBackHome;
    engine::Ref<engine::Button> _btnMyBeats;
    engine::Ref<engine::GameObject> obj3d;
    // Button pictures of unlocked themes: entry 0 for normal button 1, entry 1 for button 2.
    std::vector<engine::Sprite> _lstUnLock;
    engine::Ref<engine::RawImage> _rawScrollFx;

    // Analytics names of the themes, by button index.
    std::vector<std::string> themeNames;
    std::vector<std::string> themeNamesModeDj;

    // Preference keys "UnlockMode1" and "UnlockMode2" (1: that normal theme is unlocked).
    static constexpr const char* UnlockModeKey = "UnlockMode";
    static constexpr float PulseScale = 1.1f;
    static constexpr float PulseSeconds = 1.0f;

    // Shows the rating prompt (no close action). Set by the rating flow; while it is empty the
    // prompt is only logged as due and the "can open" flag is kept for later.
    static inline std::function<void()> OpenRatingPrompt;

    HomePanel();

    using KivoPanel::Show;
    void Show() override;
    void Hide(bool isDestroy = false) override;

    // 0: the normal set of objects; anything else: the DJ set.
    void OpenMode(int value);
    // Starts theme `index` of the current mode.
    void EvClickBtnBopli(int index);
    // Enables or disables every theme button of the current mode.
    void OnenableBtnBopli(bool value);
    // Moves the pulse on to the next theme button of the current mode.
    void ZoomInOut();

    [[nodiscard]] int IndexBtnZoom() const { return _indexBtnZoom; }

  protected:
    void Start() override;
    void Update() override;

  private:
    // The current mode's theme buttons; none for a mode other than normal or DJ.
    [[nodiscard]] const std::vector<engine::Ref<engine::Button>>* CurrentList() const;
    [[nodiscard]] engine::Button* PulsingButton() const;
    void ShowUnlockedThemes();
    void ShowRatingPromptOnce();

    int _indexBtnZoom = -1;
    engine::TweenHandle _tween;
};
