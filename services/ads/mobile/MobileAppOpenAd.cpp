/*
 * Builds full-screen ads of the app-open format and passes their loading on to the shared SDK
 * object, which gets the format, the unit and the callback; the request is not used.
 */
#include "services/ads/mobile/MobileAppOpenAd.h"

#include "services/ads/mobile/MobileAdsSdk.h"

namespace services {

MobileAppOpenAd::MobileAppOpenAd(std::string unit, AdResponseDetails response)
    : MobileFullScreenAd(AdFormat::AppOpen, std::move(unit), std::move(response)) {}

void MobileAppOpenAd::Load(const std::string& unit, const MobileAdRequest& /*request*/,
                           LoadCompletion done) {
    MobileAdsSdk::Instance().LoadFullScreen<MobileAppOpenAd>(AdFormat::AppOpen, unit,
                                                             std::move(done));
}

}  // namespace services
