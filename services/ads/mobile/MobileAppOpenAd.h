#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "services/ads/mobile/MobileAdTypes.h"
#include "services/ads/mobile/MobileFullScreenAd.h"

namespace services {

// The app-open ad of the mobile ads SDK (a full-screen ad shown when the app opens).
class MobileAppOpenAd final : public MobileFullScreenAd {
  public:
    using LoadCompletion =
        std::function<void(std::shared_ptr<MobileAppOpenAd>, std::optional<MobileAdError>)>;

    // Loads one ad for the unit path; `done` gets the ad or the error, on the SDK's worker
    // thread, after the "app_open" latency. Any thread.
    static void Load(const std::string& unit, const MobileAdRequest& request, LoadCompletion done);

    MobileAppOpenAd(std::string unit, AdResponseDetails response);
};

}  // namespace services
