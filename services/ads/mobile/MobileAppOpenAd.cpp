#include "services/ads/mobile/MobileAppOpenAd.h"

#include "services/ads/mobile/MobileAdsSdk.h"

namespace services {

MobileAppOpenAd::MobileAppOpenAd(std::string unit, AdResponseDetails response)
    : MobileFullScreenAd(AdFormat::AppOpen, std::move(unit), std::move(response)) {}

void MobileAppOpenAd::Load(const std::string& unit, const MobileAdRequest& request,
                           LoadCompletion done) {
    (void)request;
    MobileAdsSdk::Instance().AnswerLoad(
        AdFormat::AppOpen, unit,
        [unit,
         done = std::move(done)](std::optional<MobileAdError> error) -> std::function<void()> {
            if (!done) {
                return {};
            }
            if (error) {
                return [done, error] { done(nullptr, error); };
            }
            auto ad = std::make_shared<MobileAppOpenAd>(
                unit, MobileAdsSdk::Instance().NextResponse(AdFormat::AppOpen));
            return [done, ad] { done(ad, std::nullopt); };
        });
}

}  // namespace services
