#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "game/ads/ItemNativeAds.h"
#include "game/runtime/NativeAdSource.h"

// A native-ad view that loads one ad for native_ad_id when it is created and puts it into its
// view only once the surrounding panel has faded in fully (alpha exactly 1), so a panel never
// fills half-way through its fade. Failed loads retry after 2^min(3, temp) seconds of game time.
// Nothing loads in debug mode or while native_ad_on_off is off. Main thread only.
class NativeAdsLoadOnce : public engine::Component {
  public:
    engine::Ref<ItemNativeAds> itemNativeAds;
    std::shared_ptr<Kivo::Runtime::NativeAdContent> adNative;
    bool nativeLoaded = false;
    // The build's native unit; loading itself uses native_ad_id.
    std::string idNative;
    float temp = 1.0f;

    // Fade group of the surrounding panel; when empty the view fills without waiting.
    [[nodiscard]] engine::CanvasGroup* CanvasGroup() const { return _canvasGroup.Get(); }
    void CanvasGroup(engine::CanvasGroup* group) {
        _canvasGroup =
            group ? engine::Ref<engine::CanvasGroup>(*group) : engine::Ref<engine::CanvasGroup>();
    }
    [[nodiscard]] bool HasAd() const { return _hasAd; }

    void RequestNativeAd();

  protected:
    void Awake() override;
    void Update() override;

  private:
    void OnLoaded(std::shared_ptr<Kivo::Runtime::NativeAdContent> ad);
    void OnFailed(const std::string& message);

    engine::Ref<engine::CanvasGroup> _canvasGroup;
    bool _hasAd = false;
};
