#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/ui/PointerHandlers.h"

namespace services {

class MobileNativeAd;

// Put on every object registered as a view of a native ad: a tap on it is a click on the ad.
// The latest registration wins. Main thread only.
class NativeAdClickArea : public engine::Component, public engine::IPointerClickHandler {
  public:
    void SetAd(std::weak_ptr<MobileNativeAd> ad) { _ad = std::move(ad); }
    [[nodiscard]] std::shared_ptr<MobileNativeAd> Ad() const { return _ad.lock(); }

    void OnPointerClick(engine::PointerEventData& eventData) override;

  private:
    std::weak_ptr<MobileNativeAd> _ad;
};

}  // namespace services
