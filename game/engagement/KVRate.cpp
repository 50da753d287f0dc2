/*
 * Makes a new popup under the canvas on each call and opens the RateManager found among its
 * children; a template without one is logged and nothing is shown.
 */
#include "game/engagement/KVRate.h"

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/platform/Debug.h"
#include "game/engagement/RateManager.h"

void KVRate::CallRatePopup() {
    engine::GameObject& popup = engine::Resources::Instantiate(rateTemplate, canvasTrans.Get());
    auto* rate = popup.GetComponentInChildren<KV::Rate::RateManager>();
    if (rate == nullptr) {
        engine::Debug::LogError("KVRate: the template " + rateTemplate +
                                " has no RateManager; give it one or pick another template");
        return;
    }
    rate->ShowPopup();
}
