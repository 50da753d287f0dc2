#pragma once

#include <memory>
#include <string>

#include "services/ads/SdkEvent.h"
#include "services/ads/mobile/MobileAdTypes.h"
#include "services/ads/mobile/MobileNativeAd.h"

namespace services {

// Loads native ads for one unit path. Every ad it loads also reports its clicks and closes
// through the loader's own Clicked and Closed. Events come on the SDK's worker thread (see
// MobileAdsSdk); a loader dropped by the game raises nothing more. Any thread.
class MobileNativeAdLoader : public std::enable_shared_from_this<MobileNativeAdLoader> {
  public:
    [[nodiscard]] static std::shared_ptr<MobileNativeAdLoader> Create(std::string unit);

    SdkEvent<const std::shared_ptr<MobileNativeAd>&> Loaded;
    SdkEvent<const MobileAdError&> FailedToLoad;
    SdkEvent<> Clicked;
    SdkEvent<> Closed;

    [[nodiscard]] const std::string& Unit() const { return _unit; }
    // One load: Loaded or FailedToLoad after the "native" latency.
    void Load(const MobileAdRequest& request = {});

    explicit MobileNativeAdLoader(std::string unit) : _unit(std::move(unit)) {}
    MobileNativeAdLoader(const MobileNativeAdLoader&) = delete;
    MobileNativeAdLoader& operator=(const MobileNativeAdLoader&) = delete;

  private:
    const std::string _unit;
};

}  // namespace services
