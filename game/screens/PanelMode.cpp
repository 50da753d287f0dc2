/*
 * Handles the taps on the mode screen. My Beats and the two mode buttons hand their work to
 * ScreenSteps::AdStep as a callback, while settings opens directly on top. Choosing a mode stores
 * it in UserData::ModeCurrentPlay before the home panel is shown.
 */
#include "game/screens/PanelMode.h"

#include "game/ads/AdsManager.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/data/UserData.h"
#include "game/recording/PanelListMyBeat.h"
#include "game/screens/HomePanel.h"
#include "game/screens/ScreenSteps.h"
#include "game/screens/SettingPanel.h"
#include "game/stage/GameManager.h"
#include "game/stage/SoundManager.h"

void PanelMode::Start() {
    ScreenSteps::Wire<PanelMode>(*this, _btnMybeats, [](PanelMode& self, engine::Button&) {
        SoundManager::Instance().PlaySFXButtonUI();
        // The callback may run after this handler has returned, so it holds a Ref. The list is
        // shown even if this panel has gone by then.
        engine::Ref<PanelMode> panel(self);
        ScreenSteps::AdStep(
            [panel] {
                GetPanel<PanelListMyBeat>().Show();
                if (PanelMode* live = panel.Get()) {
                    live->Hide(false);
                }
            },
            "btn_mybeat", false);
    });
    ScreenSteps::Wire<PanelMode>(*this, _btnSettings, [](PanelMode& self, engine::Button& b) {
        SoundManager::Instance().PlaySFXButtonUI();
        ScreenSteps::Guard(self, b);
        SettingPanel& settings = GetPanel<SettingPanel>();
        // Set before Show, so the settings panel is already in the right form when it appears.
        // This screen is not hidden.
        settings.SettingsOrPause(true);
        settings.Show();
    });
    ScreenSteps::Wire<PanelMode>(*this, _btnNormalMode, [](PanelMode& self, engine::Button&) {
        self.ChooseMode(ModePlay::Normal, "Mode_normal");
    });
    ScreenSteps::Wire<PanelMode>(*this, _btnDjMode, [](PanelMode& self, engine::Button&) {
        self.ChooseMode(ModePlay::Dj, "Mode_dj");
    });
}

// analyticsValue is captured as a bare pointer, so it must outlive the step; the string literals
// passed from Start do.
void PanelMode::ChooseMode(ModePlay mode, const char* analyticsValue) {
    SoundManager::Instance().PlaySFXButtonUI();
    engine::Ref<PanelMode> panel(this);
    ScreenSteps::AdStep(
        [panel, mode, analyticsValue] {
            if (AnalyticsManager* analytics = AnalyticsManager::instance.Get()) {
                analytics->LogSelectMode(analyticsValue);
            }
            // Must stay ahead of HomePanel's Show, so that anything reading the mode from there on
            // gets the new choice.
            UserData::ModeCurrentPlay = mode;
            if (PanelMode* live = panel.Get()) {
                live->Hide(false);
            }
            GetPanel<HomePanel>().Show();
        },
        "choose_mode", false);
}

void PanelMode::Show() {
    KivoPanel::Show();
    // The ads manager may be absent; the screen then shows without the banner request.
    if (AdsManager* ads = AdsManager::instance.Get()) {
        ads->ShowMrecCollap(false);
    }
    GameManager::Instance().ShowInterAfk();
}

void PanelMode::Hide(bool isDestroy) {
    KivoPanel::Hide(isDestroy);
}
