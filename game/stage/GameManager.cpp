/*
 * Opens the first screens, builds and removes the live stage, and runs the idle timer. PlayTheme
 * and ReplayTheme both clear the old stage and build the next through Spawn, which looks up the
 * template by mode and index and records the result in CurrentThemes. A press on the home or mode
 * screen restarts the timer, and when it runs out IdleRoutine checks the screens again before it
 * opens the break panel.
 */
#include "game/stage/GameManager.h"

#include <exception>
#include <string_view>
#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/core/TypeName.h"
#include "engine/platform/Debug.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Input.h"
#include "game/analytics/RemoteConfigControl.h"
#include "game/data/ModePlay.h"
#include "game/data/UserData.h"
#include "game/runtime/DelayedActionExtensions.h"
#include "game/runtime/KivoPanel.h"
#include "game/stage/ThemeManager.h"

using Kivo::Runtime::KivoPanel;

namespace {

bool ModeIsPlayable() {
    return UserData::ModeCurrentPlay == ModePlay::Normal ||
           UserData::ModeCurrentPlay == ModePlay::Dj;
}

}  // namespace

void GameManager::Start() {
    // Read once: the value present now holds for the rest of the run. Before the mode screen
    // opens, since opening it starts the first idle timer with this delay.
    int capping = 25;
    if (RemoteConfigControl* config = RemoteConfigControl::instance.Get()) {
        capping = config->inter_ad_capping_time;
    }
    // With the default of 25 the delay is 25 + 0.5 = 25.5 seconds.
    _idleDelay = static_cast<float>(capping) + IdleExtraSeconds;
    KivoPanel::HideAll();
    try {
        _panelMode = KivoPanel::GetPanel("PanelMode");
        _homePanel = KivoPanel::GetPanel("HomePanel");
        _panelMode->Show();
        ShowOnboardingOnFirstLaunch();
    } catch (const std::exception& error) {
        engine::Debug::LogError(
            std::string("GameManager: the mode and home screens are missing: ") + error.what());
    }
}

void GameManager::ShowOnboardingOnFirstLaunch() {
    // The flag is written before the panel shows, so a second call finds 1 and returns.
    if (!OfferOnboarding || engine::PlayerPrefs::GetInt(OnboardingShownKey, 0) == 1) {
        return;
    }
    engine::PlayerPrefs::SetInt(OnboardingShownKey, 1);
    // Kept at once: a first launch that ends without a clean quit still counts as the first.
    engine::PlayerPrefs::Save();
    KivoPanel::GetPanel(OnboardingPanels[0]).Show();
}

bool GameManager::IsOnboardingUp() {
    for (const auto& ref : KivoPanel::RegisteredPanels()) {
        const KivoPanel* panel = ref.Get();
        if (panel == nullptr) {
            continue;
        }
        // The panels are told apart by the name of their dynamic type, so renaming either class
        // means changing OnboardingPanels too.
        const std::string name = engine::SimpleTypeName(typeid(*panel));
        if (name != OnboardingPanels[0] && name != OnboardingPanels[1]) {
            continue;
        }
        // A panel without an assigned group falls back to the one on its own object. With neither,
        // only IsShowing decides.
        const engine::CanvasGroup* group = panel->canvasGroup.Get();
        if (group == nullptr) {
            group = panel->GetGameObject().GetComponent<engine::CanvasGroup>();
        }
        // Any opacity above 0 counts, which covers a panel that is fading out and no longer
        // reports itself as showing.
        if (panel->IsShowing() || (group != nullptr && group->Alpha() > 0.0f)) {
            return true;
        }
    }
    return false;
}

// Returns null, with an error logged, when the index is out of range, the entry is an empty
// builder or the built stage lacks a ThemeManager. CurrentThemes changes only on success.
ThemeManager* GameManager::Spawn(int indexTheme) {
    const auto& list = UserData::ModeCurrentPlay == ModePlay::Dj ? themesModeDj : themes;
    if (indexTheme < 0 || indexTheme >= static_cast<int>(list.size()) ||
        !list[static_cast<std::size_t>(indexTheme)]) {
        engine::Debug::LogError("GameManager: no stage template for theme " +
                                std::to_string(indexTheme) + " in this mode");
        return nullptr;
    }
    engine::GameObject& stage = list[static_cast<std::size_t>(indexTheme)](transSpawnTheme.Get());
    ThemeManager* theme = stage.GetComponent<ThemeManager>();
    if (!theme) {
        engine::Debug::LogError("GameManager: the stage template of theme " +
                                std::to_string(indexTheme) + " has no ThemeManager at its root");
        // The builder has already made the object under the parent, so it must be removed here or
        // it would stay in the scene with nothing pointing to it.
        engine::Object::Destroy(stage);
        return nullptr;
    }
    CurrentThemes = *theme;
    return theme;
}

void GameManager::PlayTheme(int indexTheme) {
    if (!ModeIsPlayable()) {
        return;
    }
    // The old stage goes before the new one is built, since Spawn overwrites CurrentThemes and the
    // reference to the old stage would be lost.
    ClearTheme();
    engine::PlayerPrefs::SetInt("IdThemeCurent", indexTheme);
    // Kept for ReplayTheme, which builds the same index again.
    _currentIndexTheme = indexTheme;
    ThemeManager* theme = Spawn(indexTheme);
    if (theme && UserData::ModeCurrentPlay == ModePlay::Normal) {
        theme->SetCanvasNativeAds(canvasNativeAds.Get());
    }
    KivoPanel::GetPanel("GamePanel").Show();
}

void GameManager::ClearTheme() {
    if (ThemeManager* live = CurrentThemes.Get()) {
        engine::Object::Destroy(live->GetGameObject());
    }
    CurrentThemes.Reset();
}

void GameManager::ReplayTheme() {
    // Runs before the mode check, so in any other mode a replay still removes the stage and builds
    // none.
    ClearTheme();
    if (!ModeIsPlayable()) {
        return;
    }
    // The rebuild waits for the end of the frame, and the Ref lets it do nothing if this
    // controller has gone by then.
    engine::Ref<GameManager> self(*this);
    Kivo::Runtime::DelayedActionExtensions::ActionWaitForEndOfFrame(*this, [self] {
        if (GameManager* live = self.Get()) {
            (void)live->Spawn(live->_currentIndexTheme);
        }
    });
}

bool GameManager::HomeOrModeShowing() const {
    return (_homePanel && _homePanel->IsShowing()) || (_panelMode && _panelMode->IsShowing());
}

void GameManager::Update() {
    bool pressed = engine::Input::GetMouseButtonDown(0);
    // Touch is asked only when no mouse press was seen, and only the first touch counts.
    if (!pressed && engine::Input::TouchCount() > 0) {
        pressed = engine::Input::GetTouch(0).phase == engine::TouchPhase::Began;
    }
    if (pressed && HomeOrModeShowing()) {
        ShowInterAfk();
    }
}

void GameManager::ShowInterAfk() {
    // The earlier countdown is stopped first, so at most one runs and the delay counts from the
    // latest press.
    if (_idleRoutine) {
        StopCoroutine(*_idleRoutine);
        _idleRoutine.reset();
    }
    _idleRoutine = StartCoroutine(IdleRoutine());
}

engine::Routine GameManager::IdleRoutine() {
    co_await engine::WaitForSeconds{_idleDelay};
    // The onboarding runs over the mode screen; the home screen it leads to starts the timer
    // again.
    if (HomeOrModeShowing() && !IsOnboardingUp()) {
        KivoPanel::GetPanel("PanelArtBreak").Show();
    } else {
        _idleRoutine.reset();
    }
}
