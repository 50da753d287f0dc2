/*
 * Builds full-screen ads of the direct interstitial format and passes their loading on to the
 * shared SDK object, which gets the format, the unit and the callback; the request is not used.
 */
#include "services/ads/mobile/MobileInterstitialAd.h"

#include "services/ads/mobile/MobileAdsSdk.h"

namespace services {

MobileInterstitialAd::MobileInterstitialAd(std::string unit, AdResponseDetails response)
    : MobileFullScreenAd(AdFormat::DirectInterstitial, std::move(unit), std::move(response)) {}

void MobileInterstitialAd::Load(const std::string& unit, const MobileAdRequest& /*request*/,
                                LoadCompletion done) {
    MobileAdsSdk::Instance().LoadFullScreen<MobileInterstitialAd>(AdFormat::DirectInterstitial,
                                                                  unit, std::move(done));
}

}  // namespace services
