#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Event.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/runtime/NativeAdSource.h"

namespace Kivo::Runtime {

// A view on a screen or stage that shows one native ad: before its first frame it loads one ad
// for adUnitId (nothing when that is empty), puts it into its display and raises AdLoaded, or
// raises AdFailedToLoad with the ad service's message. Panels listen and switch its object on
// and off. Main thread only: the source answers on the main thread.
class NativeAdHolder : public engine::Component {
  public:
    // Ad unit path; authored.
    std::string adUnitId;
    // The display, authored, any may be empty: the ad's logo (its icon), its main image, its
    // headline.
    engine::Ref<engine::RawImage> logoImage;
    engine::Ref<engine::RawImage> mainImage;
    engine::Ref<engine::Text> headline;

    // An ad arrived and is shown in this view.
    engine::Event<> AdLoaded;
    // Loading failed; the argument is the ad service's error message.
    engine::Event<std::string> AdFailedToLoad;

    // The ad on display; null before one loaded.
    [[nodiscard]] const std::shared_ptr<NativeAdContent>& CurrentAd() const { return _ad; }

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    void Show(std::shared_ptr<NativeAdContent> ad);

    std::shared_ptr<NativeAdContent> _ad;
};

}  // namespace Kivo::Runtime
