#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

// Steps shared by the screens' button handlers. Main thread only.
namespace ScreenSteps {

// Seconds of real time a guarded button stays disabled after a tap.
inline constexpr float GuardSeconds = 0.5f;

// Re-enables the button's click component after GuardSeconds of real time, on `owner` (the
// routine ends with it). Real time: the guard also runs out while a full-screen ad holds game
// time at 0.
void ReEnableLater(engine::Component& owner, engine::Button& button);
// Disables the click component at once, then ReEnableLater.
void Guard(engine::Component& owner, engine::Button& button);

// The ad step before a screen change: AdsManager::ShowAdUnit with no hasAd callback and the
// native interstitial free of the interval. Without an ad controller the game goes on at once.
void AdStep(std::function<void()> actionDone, const std::string& position, bool ignoreAdsInterval);

// Adds a click listener that runs handler(button) while `owner` is alive.
template <class Owner>
void Wire(Owner& owner, const engine::Ref<engine::Button>& buttonRef,
          std::function<void(Owner&, engine::Button&)> handler) {
    engine::Button* button = buttonRef.Get();
    if (!button) {
        return;
    }
    engine::Ref<Owner> self(owner);
    engine::Ref<engine::Button> target(button);
    button->onClick.AddListener([self, target, handler = std::move(handler)] {
        Owner* live = self.Get();
        engine::Button* clicked = target.Get();
        if (live && clicked) {
            handler(*live, *clicked);
        }
    });
}

}  // namespace ScreenSteps
