#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "services/ads/mobile/MobileAdTypes.h"
#include "services/ads/mobile/MobileFullScreenAd.h"

namespace services {

// The interstitial of the mobile ads SDK, loaded without mediation.
class MobileInterstitialAd final : public MobileFullScreenAd {
  public:
    using LoadCompletion =
        std::function<void(std::shared_ptr<MobileInterstitialAd>, std::optional<MobileAdError>)>;

    // Loads one ad for the unit path; `done` gets the ad or the error, on the SDK's worker
    // thread, after the "direct_interstitial" latency. Any thread.
    static void Load(const std::string& unit, const MobileAdRequest& request, LoadCompletion done);

    MobileInterstitialAd(std::string unit, AdResponseDetails response);
};

}  // namespace services
