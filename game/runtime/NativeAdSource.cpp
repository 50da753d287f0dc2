#include "game/runtime/NativeAdSource.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/time/MainThreadQueue.h"
#include "services/ads/mobile/MobileNativeAd.h"
#include "services/ads/mobile/MobileNativeAdLoader.h"

namespace Kivo::Runtime {

namespace {

// Native ads of the mobile ads SDK. The SDK raises everything on its own worker thread, so
// every answer and every ad event is posted to the main-thread queue before it reaches the game.
class MobileNativeSource final : public NativeAdSource {
  public:
    void Load(const std::string& adUnitId, Loaded loaded, Failed failed) override {
        std::shared_ptr<services::MobileNativeAdLoader> loader =
            services::MobileNativeAdLoader::Create(adUnitId);
        // The loader lives until it has answered; dropping it earlier would silence it.
        auto pending = std::make_shared<std::shared_ptr<services::MobileNativeAdLoader>>(loader);
        loader->Loaded.AddListener(
            [pending, loaded](const std::shared_ptr<services::MobileNativeAd>& ad) {
                engine::MainThreadQueue::Post([pending, loaded, ad] {
                    pending->reset();
                    if (loaded) {
                        loaded(Wrap(ad));
                    }
                });
            });
        loader->FailedToLoad.AddListener([pending, failed](const services::MobileAdError& error) {
            const std::string message = error.ToString();
            engine::MainThreadQueue::Post([pending, failed, message] {
                pending->reset();
                if (failed) {
                    failed(message);
                }
            });
        });
        loader->Load();
    }

  private:
    static std::shared_ptr<NativeAdContent> Wrap(
        const std::shared_ptr<services::MobileNativeAd>& ad) {
        auto content = std::make_shared<NativeAdContent>();
        content->headline = ad->Headline();
        content->advertiser = ad->Advertiser();
        content->callToAction = ad->CallToAction();
        content->icon = ad->IconTexture();
        content->adChoicesLogo = ad->AdChoicesLogoTexture();
        content->images = ad->ImageTextures();
        content->adapterClassName = ad->Response().adapterClassName;
        content->adSourceName = ad->Response().adSourceName;
        content->keepAlive = ad;
        // The ad's events hold the content weakly: the content owns the ad.
        const std::weak_ptr<NativeAdContent> weak = content;
        ad->Paid.AddListener([weak](const services::AdPaidValue& paid) {
            engine::MainThreadQueue::Post([weak, paid] {
                if (auto live = weak.lock()) {
                    live->Paid.Invoke(paid.valueMicros, paid.currencyCode);
                }
            });
        });
        ad->Clicked.AddListener([weak] {
            engine::MainThreadQueue::Post([weak] {
                if (auto live = weak.lock()) {
                    live->Clicked.Invoke();
                }
            });
        });
        ad->Closed.AddListener([weak] {
            engine::MainThreadQueue::Post([weak] {
                if (auto live = weak.lock()) {
                    live->Closed.Invoke();
                }
            });
        });
        const std::weak_ptr<services::MobileNativeAd> sdkAd = ad;
        content->registerViews = [sdkAd](const NativeAdViews& views) {
            const std::shared_ptr<services::MobileNativeAd> live = sdkAd.lock();
            if (!live) {
                return;
            }
            auto registerOne = [](const engine::Ref<engine::Component>& view, auto&& call) {
                if (engine::Component* component = view.Get()) {
                    call(component->GetGameObject());
                }
            };
            registerOne(views.image, [&](engine::GameObject& o) { live->RegisterImageView(o); });
            registerOne(views.icon, [&](engine::GameObject& o) { live->RegisterIconView(o); });
            registerOne(views.adChoices,
                        [&](engine::GameObject& o) { live->RegisterAdChoicesView(o); });
            registerOne(views.headline,
                        [&](engine::GameObject& o) { live->RegisterHeadlineView(o); });
            registerOne(views.callToAction,
                        [&](engine::GameObject& o) { live->RegisterCallToActionView(o); });
            registerOne(views.advertiser,
                        [&](engine::GameObject& o) { live->RegisterAdvertiserView(o); });
        };
        return content;
    }
};

std::shared_ptr<NativeAdSource>& Slot() {
    static std::shared_ptr<NativeAdSource> source;
    return source;
}

}  // namespace

std::shared_ptr<NativeAdSource> NativeAdSource::Default() {
    if (!Slot()) {
        Slot() = std::make_shared<MobileNativeSource>();
    }
    return Slot();
}

void NativeAdSource::SetDefault(std::shared_ptr<NativeAdSource> source) {
    Slot() = std::move(source);
}

}  // namespace Kivo::Runtime
