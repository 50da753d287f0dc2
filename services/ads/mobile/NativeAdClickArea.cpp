/*
 * Passes a pointer click on to the ad, which is held weakly, so a click after the ad's release
 * does nothing.
 */
#include "services/ads/mobile/NativeAdClickArea.h"

#include "services/ads/mobile/MobileNativeAd.h"

namespace services {

void NativeAdClickArea::OnPointerClick(engine::PointerEventData& eventData) {
    (void)eventData;
    if (auto ad = _ad.lock()) {
        ad->PerformClick();
    }
}

}  // namespace services
