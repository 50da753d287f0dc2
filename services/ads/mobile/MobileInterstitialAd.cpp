#include "services/ads/mobile/MobileInterstitialAd.h"

#include "services/ads/mobile/MobileAdsSdk.h"

namespace services {

MobileInterstitialAd::MobileInterstitialAd(std::string unit, AdResponseDetails response)
    : MobileFullScreenAd(AdFormat::DirectInterstitial, std::move(unit), std::move(response)) {}

void MobileInterstitialAd::Load(const std::string& unit, const MobileAdRequest& request,
                                LoadCompletion done) {
    (void)request;
    MobileAdsSdk::Instance().AnswerLoad(
        AdFormat::DirectInterstitial, unit,
        [unit,
         done = std::move(done)](std::optional<MobileAdError> error) -> std::function<void()> {
            if (!done) {
                return {};
            }
            if (error) {
                return [done, error] { done(nullptr, error); };
            }
            auto ad = std::make_shared<MobileInterstitialAd>(
                unit, MobileAdsSdk::Instance().NextResponse(AdFormat::DirectInterstitial));
            return [done, ad] { done(ad, std::nullopt); };
        });
}

}  // namespace services
