/*
 * Gives button handlers a timed lock on the tapped button and an ad step before their action. With
 * an ad controller the action is handed over to it; without one it runs before AdStep returns.
 */
#include "game/screens/ScreenSteps.h"

#include <utility>

#include "game/ads/AdsManager.h"
#include "game/runtime/DelayedActionExtensions.h"

namespace ScreenSteps {

void ReEnableLater(engine::Component& owner, engine::Button& button) {
    // The button may be destroyed during the wait, so the routine keeps a Ref and checks it.
    engine::Ref<engine::Button> target(button);
    Kivo::Runtime::DelayedActionExtensions::ActionWaitRealTime(owner, GuardSeconds, [target] {
        if (engine::Button* live = target.Get()) {
            live->SetEnabled(true);
        }
    });
}

void Guard(engine::Component& owner, engine::Button& button) {
    button.SetEnabled(false);
    ReEnableLater(owner, button);
}

void AdStep(std::function<void()> actionDone, const std::string& position, bool ignoreAdsInterval) {
    if (AdsManager* ads = AdsManager::instance.Get()) {
        ads->ShowAdUnit(std::move(actionDone), position, nullptr, true, ignoreAdsInterval);
    } else if (actionDone) {
        actionDone();
    }
}

}  // namespace ScreenSteps
