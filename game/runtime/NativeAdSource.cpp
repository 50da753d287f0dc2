/*
 * Adapts the mobile ads SDK to the game's ad source interface and moves its answers and events
 * onto the main thread. Load keeps each loader in a pending list until its answer has been posted
 * to the queue, where Forget releases the loader and Wrap turns the ad into a NativeAdContent.
 * From then on the content owns the SDK ad, while the ad's listeners refer back to the content
 * weakly. Default creates this source on demand when the shared slot is empty.
 */
#include "game/runtime/NativeAdSource.h"

#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/time/MainThreadQueue.h"
#include "services/ads/mobile/MobileNativeAd.h"
#include "services/ads/mobile/MobileNativeAdLoader.h"

namespace Kivo::Runtime {

namespace {

// Native ads of the mobile ads SDK. The SDK raises everything on its own worker thread, so
// every answer and every ad event is posted to the main-thread queue before it reaches the game.
class MobileNativeSource final : public NativeAdSource,
                                 public std::enable_shared_from_this<MobileNativeSource> {
  public:
    // The pending list has no lock. It is changed here, on the caller's main thread, and in
    // Forget, which runs from the main-thread queue; the SDK's worker thread must not touch it.
    void Load(const std::string& adUnitId, Loaded loaded, Failed failed) override {
        std::shared_ptr<services::MobileNativeAdLoader> loader =
            services::MobileNativeAdLoader::Create(adUnitId);
        // The loader lives until it has answered, kept here rather than by its own listeners: a
        // loader holding itself would never be freed if no answer came before the game ended.
        _pending.push_back(loader);
        const std::weak_ptr<MobileNativeSource> source = weak_from_this();
        // Used only to compare addresses in Forget and never dereferenced.
        const services::MobileNativeAdLoader* key = loader.get();
        loader->Loaded.AddListener(
            [source, key, loaded](const std::shared_ptr<services::MobileNativeAd>& ad) {
                engine::MainThreadQueue::Post([source, key, loaded, ad] {
                    // Released before the handler runs, so a handler that calls Load again finds
                    // this loader already off the list.
                    Forget(source, key);
                    if (loaded) {
                        loaded(Wrap(ad));
                    }
                });
            });
        loader->FailedToLoad.AddListener(
            [source, key, failed](const services::MobileAdError& error) {
                // The text is taken while the error reference is still valid; the posted call runs
                // later and needs its own copy.
                const std::string message = error.ToString();
                engine::MainThreadQueue::Post([source, key, failed, message] {
                    Forget(source, key);
                    if (failed) {
                        failed(message);
                    }
                });
            });
        // Comes last, so that both listeners are in place before an answer can arrive.
        loader->Load();
    }

  private:
    // Main thread: the loader that answered is let go.
    static void Forget(const std::weak_ptr<MobileNativeSource>& source,
                       const services::MobileNativeAdLoader* key) {
        if (const std::shared_ptr<MobileNativeSource> live = source.lock()) {
            std::erase_if(live->_pending, [key](const auto& loader) { return loader.get() == key; });
        }
    }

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
        // Ties the SDK ad's lifetime to the content. Without it the ad could be freed once the
        // answer was handled, and registerViews would find it gone.
        content->keepAlive = ad;
        // The ad's events hold the content weakly: the content owns the ad.
        const std::weak_ptr<NativeAdContent> weak = content;
        ad->Paid.AddListener([weak](const services::AdPaidValue& paid) {
            // The payment is copied into the posted call, and the weak pointer is locked only on
            // the main thread, so an event for content dropped in the meantime is ignored.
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
        // Held weakly so that keepAlive stays the content's one owning reference to the ad.
        const std::weak_ptr<services::MobileNativeAd> sdkAd = ad;
        content->registerViews = [sdkAd](const NativeAdViews& views) {
            const std::shared_ptr<services::MobileNativeAd> live = sdkAd.lock();
            if (!live) {
                return;
            }
            // Views left empty are skipped. NativeAdHolder, for example, fills in just the icon,
            // image and headline, and the other roles register nothing.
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

    std::vector<std::shared_ptr<services::MobileNativeAdLoader>> _pending;
};

// A local static is built on first use, whatever the order of static initialisation, and the
// returned reference lets callers replace the source.
std::shared_ptr<NativeAdSource>& Slot() {
    static std::shared_ptr<NativeAdSource> source;
    return source;
}

}  // namespace

std::shared_ptr<NativeAdSource> NativeAdSource::Default() {
    if (!Slot()) {
        // Has to be owned by a shared_ptr: otherwise weak_from_this in Load would be empty and
        // Forget could never release a loader.
        Slot() = std::make_shared<MobileNativeSource>();
    }
    return Slot();
}

// Passing null empties the slot, so the next Default creates the SDK source anew.
void NativeAdSource::SetDefault(std::shared_ptr<NativeAdSource> source) {
    Slot() = std::move(source);
}

}  // namespace Kivo::Runtime
