#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/ads/ItemNativeAds.h"
#include "game/runtime/NativeAdSource.h"

// A native banner on a panel: loads one native ad for the build's native unit, puts it into its
// view on the next frame and reports the revenue of its impressions. Failed loads retry after
// 2^min(3, temp) seconds of game time, without end. Switched off by native_ad_on_off: while off
// the object deactivates itself whenever it is enabled. Main thread only.
class NativeBanner : public engine::Component {
  public:
    engine::Ref<ItemNativeAds> itemNativeAds;
    std::shared_ptr<Kivo::Runtime::NativeAdContent> adNative;
    // A loaded ad waits to be put into the view.
    bool nativeLoaded = false;
    std::string idNative;
    // Retry counter.
    float temp = 1.0f;

    // Loads one native ad (the request itself runs from the main-thread queue).
    void RequestNativeAd();

  protected:
    void OnEnable() override;
    void Start() override;
    void Update() override;

  private:
    void OnLoaded(std::shared_ptr<Kivo::Runtime::NativeAdContent> ad);
    void OnFailed(const std::string& message);
};
