/*
 * Runs the theme-picking screen: Start wires the buttons, Show sets up the mode's objects, music
 * and pulse, and Hide stops the pulse again. Click handlers that go through ScreenSteps::AdStep
 * carry engine::Ref handles and resolve them when the step calls back, since the panel may be gone
 * by then. UserData::ModeCurrentPlay decides which button list is in use, and both the pulse and
 * the enabling of buttons reach it through CurrentList. The pulse is a chain of tweens that
 * restarts itself: _indexBtnZoom tells whose turn it is and _tween holds the running leg, so Hide
 * can stop either leg.
 */
#include "game/screens/HomePanel.h"

#include <cstddef>

#include "engine/platform/Debug.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/time/Time.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UiImage.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/analytics/RemoteConfigControl.h"
#include "game/data/UserData.h"
#include "game/recording/PanelListMyBeat.h"
#include "game/screens/PanelMode.h"
#include "game/screens/ScreenSteps.h"
#include "game/screens/SettingPanel.h"
#include "game/stage/GameManager.h"
#include "game/stage/SoundManager.h"

namespace {

// A reference that is unset or whose object is gone is skipped, so a layout may leave out any of
// these objects.
void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (engine::GameObject* live = object.Get()) {
        live->SetActive(active);
    }
}

}  // namespace

// The order must match the button order of the layout, because EvClickBtnBopli looks a name up by
// button index. Index 2 gives "rat" in normal mode but "DJ_Lantern" in DJ mode, as the DJ list has
// no entry for the first normal theme.
HomePanel::HomePanel()
    : themeNames{"Nimbus", "harbor", "rat", "Lantern", "marble", "Ember", "glacier", "meadow"},
      themeNamesModeDj{"DJ_Harbor", "DJ_rat",     "DJ_Lantern", "DJ_Marble",
                       "DJ_Ember",  "DJ_Glacier", "DJ_Meadow"} {}

// Both theme lists are wired here whatever the current mode, so a later change of mode needs no
// new wiring.
void HomePanel::Start() {
    ScreenSteps::Wire<HomePanel>(*this, _btnSettings, [](HomePanel& self, engine::Button& b) {
        SoundManager::Instance().PlaySFXButtonUI();
        ScreenSteps::Guard(self, b);
        SettingPanel& settings = GetPanel<SettingPanel>();
        settings.SettingsOrPause(true);
        settings.Show();
    });
    ScreenSteps::Wire<HomePanel>(*this, _btnBackHome, [](HomePanel& self, engine::Button& b) {
        SoundManager::Instance().PlaySFXButtonUI();
        engine::Ref<HomePanel> panel(self);
        engine::Ref<engine::Button> button(b);
        ScreenSteps::AdStep(
            [panel, button] {
                HomePanel* live = panel.Get();
                if (!live) {
                    return;
                }
                // The button is resolved apart from the panel: if only the button is gone, the
                // guard is skipped and the change of screen still happens.
                if (engine::Button* target = button.Get()) {
                    ScreenSteps::Guard(*live, *target);
                }
                live->Hide(false);
                GetPanel<PanelMode>().Show();
            },
            "Btn_Home", false);
    });
    ScreenSteps::Wire<HomePanel>(*this, _btnMyBeats, [](HomePanel& self, engine::Button&) {
        SoundManager::Instance().PlaySFXButtonUI();
        engine::Ref<HomePanel> panel(self);
        ScreenSteps::AdStep(
            [panel] {
                // The list opens even if this panel is gone by now; only the hiding needs it.
                GetPanel<PanelListMyBeat>().Show();
                if (HomePanel* live = panel.Get()) {
                    live->Hide(false);
                }
            },
            "btn_my_beat", false);
    });
    auto wireThemes = [this](const std::vector<engine::Ref<engine::Button>>& list) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            // Copied by value into both lambdas, because the loop variable no longer exists when a
            // click arrives.
            const int index = static_cast<int>(i);
            ScreenSteps::Wire<HomePanel>(*this, list[i], [index](HomePanel& self, engine::Button&) {
                engine::Ref<HomePanel> panel(self);
                ScreenSteps::AdStep(
                    [panel, index] {
                        if (HomePanel* live = panel.Get()) {
                            live->EvClickBtnBopli(index);
                        }
                    },
                    "select_theme", false);
            });
        }
    };
    wireThemes(_listeBtnBopli);
    wireThemes(_listeBtnBopliModeDj);
}

void HomePanel::Show() {
    KivoPanel::Show();
    GameManager::Instance().ShowInterAfk();
    OpenMode(UserData::ModeCurrentPlay != ModePlay::Normal ? 1 : 0);
    SetActive(obj3d, true);
    SoundManager::Instance().PlayMusic();
    ShowUnlockedThemes();
    ShowRatingPromptOnce();
    // ZoomInOut advances the index before using it, so -1 makes each show begin its pulse at
    // button 0.
    _indexBtnZoom = -1;
    ZoomInOut();
    // A theme click disables the whole list before it hides the panel; without this the buttons
    // would still be dead on the next show.
    OnenableBtnBopli(true);
}

void HomePanel::Hide(bool isDestroy) {
    KivoPanel::Hide(isDestroy);
    if (_tween) {
        _tween.Kill();
        // A pulse cut off halfway would leave its button larger than the others.
        if (engine::Button* button = PulsingButton()) {
            button->GetGameObject().GetTransform().SetLocalScale(engine::Vector3::One());
        }
    }
    SetActive(obj3d, false);
}

void HomePanel::Update() {
    if (engine::RawImage* image = _rawScrollFx.Get()) {
        engine::Rect uv = image->UvRect();
        // The offset is not wrapped here: after 60 s of game time it stands 3 below where it
        // began.
        uv.x -= engine::Time::DeltaTime() / 20.0f;
        image->SetUvRect(uv);
    }
}

// Runs on each show, so a theme unlocked since the last one gets its picture. Entry 0 reads key
// "UnlockMode1" and changes button 1; button 0 has no entry. A missing key reads as 0 and leaves
// the button as it is.
void HomePanel::ShowUnlockedThemes() {
    for (std::size_t entry = 0; entry < 2; ++entry) {
        const std::size_t button = entry + 1;
        const std::string key = UnlockModeKey + std::to_string(button);
        if (engine::PlayerPrefs::GetInt(key, 0) != 1 || entry >= _lstUnLock.size() ||
            button >= _listeBtnBopli.size()) {
            continue;
        }
        if (engine::Button* live = _listeBtnBopli[button].Get()) {
            if (auto* image = live->GetGameObject().GetComponent<engine::UiImage>()) {
                image->SetSprite(_lstUnLock[entry]);
            }
        }
    }
}

void HomePanel::ShowRatingPromptOnce() {
    // Without a remote configuration the prompt counts as switched off.
    const RemoteConfigControl* remote = RemoteConfigControl::instance.Get();
    if (!UserData::IsDoneTutorial() || !UserData::CanOpenPanelRating() || !remote ||
        !remote->rate_on_off) {
        return;
    }
    if (!OpenRatingPrompt) {
        engine::Debug::Log("Rating prompt due; no rating panel to show it yet");
        return;
    }
    OpenRatingPrompt();
    // Cleared only after the call has returned, so a prompt that throws stays due for the next
    // show.
    UserData::SetCanOpenPanelRating(false);
}

// Points into the panel itself, so the result must not outlive it. Callers treat null as nothing
// to do.
const std::vector<engine::Ref<engine::Button>>* HomePanel::CurrentList() const {
    switch (UserData::ModeCurrentPlay) {
        case ModePlay::Normal:
            return &_listeBtnBopli;
        case ModePlay::Dj:
            return &_listeBtnBopliModeDj;
    }
    return nullptr;
}

// The bounds check matters because the index can be older than the current mode: index 7, kept
// from a list of eight, gives null on a list of seven.
engine::Button* HomePanel::PulsingButton() const {
    const auto* list = CurrentList();
    if (!list || _indexBtnZoom < 0 || static_cast<std::size_t>(_indexBtnZoom) >= list->size()) {
        return nullptr;
    }
    return (*list)[static_cast<std::size_t>(_indexBtnZoom)].Get();
}

// Steps to the next button, wrapping from the last to the first, and starts its growth. The end of
// the growth starts the shrinking, and the end of that calls this method again. With eight buttons
// one round takes 16 s of game time.
void HomePanel::ZoomInOut() {
    const auto* list = CurrentList();
    if (!list || list->empty()) {
        return;
    }
    _indexBtnZoom += 1;
    if (static_cast<std::size_t>(_indexBtnZoom) >= list->size()) {
        _indexBtnZoom = 0;
    }
    engine::Button* button = PulsingButton();
    if (!button) {
        return;
    }
    const engine::Ref<HomePanel> self(*this);
    _tween = engine::Tween::Scale(button->GetGameObject().GetTransform(), PulseScale, PulseSeconds)
                 .SetEase(engine::Ease::Linear)
                 .OnComplete([self] {
                     HomePanel* live = self.Get();
                     // Looked up afresh instead of captured, so a button destroyed while it grew
                     // ends the chain and is not touched.
                     engine::Button* grown = live ? live->PulsingButton() : nullptr;
                     if (!grown) {
                         return;
                     }
                     // Stored in _tween as well, so that Hide can kill the shrinking leg just like
                     // the growing one.
                     live->_tween = engine::Tween::Scale(grown->GetGameObject().GetTransform(),
                                                         1.0f, PulseSeconds)
                                        .SetEase(engine::Ease::Linear)
                                        .OnComplete([self] {
                                            if (HomePanel* panel = self.Get()) {
                                                panel->ZoomInOut();
                                            }
                                        });
                 });
}

void HomePanel::OpenMode(int value) {
    const bool normal = value == 0;
    SetActive(_gbOfNormalMode, normal);
    SetActive(_logoOfNormalMode, normal);
    SetActive(_bgNormal, normal);
    SetActive(_gbOfDjMode, !normal);
    SetActive(_logoOfDjMode, !normal);
    SetActive(_bgDj, !normal);
}

// Works for the current mode only and does nothing for an unknown one. The name serves analytics
// alone; the stage gets the bare index.
void HomePanel::EvClickBtnBopli(int index) {
    const std::vector<std::string>* names = nullptr;
    switch (UserData::ModeCurrentPlay) {
        case ModePlay::Normal:
            names = &themeNames;
            break;
        case ModePlay::Dj:
            names = &themeNamesModeDj;
            break;
        default:
            return;
    }
    // A layout with more buttons than names still starts the theme; it only logs no name.
    const std::string name = index >= 0 && static_cast<std::size_t>(index) < names->size()
                                 ? (*names)[static_cast<std::size_t>(index)]
                                 : std::string();
    if (AnalyticsManager* analytics = AnalyticsManager::instance.Get()) {
        analytics->LogEventInGame("select_theme", "theme", name);
    }
    // Disabled before anything else changes, so that a second tap does not start another theme.
    // Show enables the list again.
    OnenableBtnBopli(false);
    Hide(false);
    SoundManager::Instance().PlaySFXButtonUI();
    GameManager::Instance().PlayTheme(index);
}

void HomePanel::OnenableBtnBopli(bool value) {
    const auto* list = CurrentList();
    if (!list) {
        return;
    }
    for (const auto& button : *list) {
        if (engine::Button* live = button.Get()) {
            live->SetEnabled(value);
        }
    }
}
