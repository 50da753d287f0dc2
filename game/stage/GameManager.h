#pragma once

#include <optional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/time/Routine.h"
#include "engine/ui/Canvas.h"
#include "game/runtime/KivoPanel.h"
#include "game/runtime/Singleton.h"

class ThemeManager;

// The stage controller of the game scene: holds the theme templates of both modes, creates the
// live stage when a theme is picked, destroys it on the way out and re-creates it on replay;
// opens the mode screen at start-up (with the onboarding over it on the first launch of an
// installation) and offers an ad break after a stretch without touches on the home or mode
// screen, never while the onboarding is up. A theme template is a prefab builder: each call makes a
// fresh stage object (with a ThemeManager at its root) under the given parent. The screens sit
// above the stage, so it reaches them through the panel registry by type name. Main thread only.
class GameManager : public Kivo::Runtime::Singleton<GameManager> {
  public:
    // Authored.
    std::vector<engine::PrefabBuilder> themes;
    std::vector<engine::PrefabBuilder> themesModeDj;
    engine::Ref<engine::Transform> transSpawnTheme;
    engine::Ref<engine::Canvas> canvasNativeAds;

    // The live stage, or none.
    static inline engine::Ref<ThemeManager> CurrentThemes;

    static constexpr float IdleExtraSeconds = 0.5f;

    // Set to 1 when the onboarding first shows; from then on launches open the mode screen alone.
    static constexpr const char* OnboardingShownKey = "kivo_onboarding_shown";
    // The onboarding's two panels, reached by type name.
    static constexpr const char* OnboardingPanels[] = {"PanelIntoManage", "PanelDemoManage"};
    // Whether this run offers the onboarding on a first launch. The game turns it on unless
    // told to skip it (`--onboarding skip`); off, a stage controller opens the mode screen alone,
    // as on a later launch.
    static inline bool OfferOnboarding = false;

    void PlayTheme(int indexTheme);
    void ClearTheme();
    void ReplayTheme();
    void ShowInterAfk();
    [[nodiscard]] int CurrentIndexTheme() const { return _currentIndexTheme; }
    [[nodiscard]] float IdleDelaySeconds() const { return _idleDelay; }
    [[nodiscard]] bool IsIdleTimerRunning() const { return _idleRoutine.has_value(); }
    // An onboarding panel is on screen (also while fading in or out).
    [[nodiscard]] static bool IsOnboardingUp();

  protected:
    void Start() override;
    void Update() override;

  private:
    [[nodiscard]] ThemeManager* Spawn(int indexTheme);
    [[nodiscard]] bool HomeOrModeShowing() const;
    void ShowOnboardingOnFirstLaunch();
    engine::Routine IdleRoutine();

    int _currentIndexTheme = 0;
    engine::Ref<Kivo::Runtime::KivoPanel> _homePanel;
    engine::Ref<Kivo::Runtime::KivoPanel> _panelMode;
    float _idleDelay = 25.5f;
    std::optional<engine::RoutineHandle> _idleRoutine;
};
