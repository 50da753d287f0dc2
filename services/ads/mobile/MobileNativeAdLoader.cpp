/*
 * Loads native ads and reports them through the loader's own events. Load gives the SDK a function
 * that takes the load's result and returns the step that raises Loaded or FailedToLoad. A
 * successful load builds a test ad from a running index and forwards its Clicked and Closed to the
 * loader.
 */
#include "services/ads/mobile/MobileNativeAdLoader.h"

#include "services/ads/AdArt.h"
#include "services/ads/mobile/MobileAdsSdk.h"

namespace services {

namespace {

// The index decides the content: index 2 gives sample number 3 without an icon, with main images 2
// and 3. The second image is the same drawing that index 3 uses first.
std::shared_ptr<MobileNativeAd> MakeAd(const std::string& unit, int index) {
    MobileNativeAd::Assets assets;
    assets.headline = "Test Ad: Kivo Sample " + std::to_string(index + 1);
    assets.advertiser = "Test Advertiser";
    assets.callToAction = "Install";
    // Every third ad comes without an icon, as real ones sometimes do.
    if (index % 3 != 2) {
        assets.icon = engine::Texture(AdArt::Icon(index), "native-icon-" + std::to_string(index));
    }
    assets.images.emplace_back(AdArt::MainImage(index), "native-image-" + std::to_string(index));
    assets.images.emplace_back(AdArt::MainImage(index + 1),
                               "native-image-" + std::to_string(index) + "b");
    assets.adChoicesLogo = engine::Texture(AdArt::AdChoicesLogo(), "native-adchoices");
    assets.body = "This is a test ad. Nothing is sold here.";
    assets.store = "Test Store";
    assets.price = "Free";
    return std::make_shared<MobileNativeAd>(
        unit, std::move(assets), MobileAdsSdk::Instance().NextResponse(AdFormat::Native));
}

}  // namespace

std::shared_ptr<MobileNativeAdLoader> MobileNativeAdLoader::Create(std::string unit) {
    return std::make_shared<MobileNativeAdLoader>(std::move(unit));
}

void MobileNativeAdLoader::Load(const MobileAdRequest& request) {
    (void)request;
    MobileAdsSdk::Instance().AnswerLoad(
        AdFormat::Native, _unit,
        [weak = weak_from_this(),
         unit = _unit](std::optional<MobileAdError> error) -> std::function<void()> {
            auto loader = weak.lock();
            if (!loader) {
                return {};
            }
            if (error) {
                return [weak, error] {
                    if (auto alive = weak.lock()) {
                        alive->FailedToLoad.Invoke(*error);
                    }
                };
            }
            // The index is taken after the error check, so a failed load does not use one up.
            auto ad = MakeAd(unit, MobileAdsSdk::Instance().NextNativeIndex());
            // A weak pointer lets the ad outlive its loader without keeping it alive; the
            // forwarding then stops quietly.
            ad->Clicked.AddListener([weak] {
                if (auto alive = weak.lock()) {
                    alive->Clicked.Invoke();
                }
            });
            ad->Closed.AddListener([weak] {
                if (auto alive = weak.lock()) {
                    alive->Closed.Invoke();
                }
            });
            // The step owns the ad until Loaded has passed it on, so a listener that wants the ad
            // must keep the pointer.
            return [weak, ad] {
                if (auto alive = weak.lock()) {
                    alive->Loaded.Invoke(ad);
                }
            };
        });
}

}  // namespace services
