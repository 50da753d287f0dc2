/*
 * Loads one ad in Start, fills the display with it and tells listeners how it went. A delivered ad
 * goes through Show, which keeps it, fills the views that exist, registers them with the ad and
 * only then raises AdLoaded.
 */
#include "game/runtime/NativeAdHolder.h"

#include <utility>

namespace Kivo::Runtime {

void NativeAdHolder::Start() {
    const std::shared_ptr<NativeAdSource> source = NativeAdSource::Default();
    if (adUnitId.empty() || !source) {
        return;
    }
    // The answer may come after this view is destroyed; the callbacks then find a null Ref and
    // drop it.
    const engine::Ref<NativeAdHolder> self(*this);
    source->Load(
        adUnitId,
        [self](std::shared_ptr<NativeAdContent> ad) {
            if (NativeAdHolder* live = self.Get()) {
                live->Show(std::move(ad));
            }
        },
        [self](const std::string& message) {
            if (NativeAdHolder* live = self.Get()) {
                live->AdFailedToLoad.Invoke(message);
            }
        });
}

void NativeAdHolder::Show(std::shared_ptr<NativeAdContent> ad) {
    if (!ad) {
        AdFailedToLoad.Invoke("empty ad");
        return;
    }
    _ad = std::move(ad);
    NativeAdViews views;
    if (engine::RawImage* logo = logoImage.Get()) {
        logo->SetTexture(_ad->icon);
        views.icon = engine::Ref<engine::Component>(*logo);
    }
    if (engine::RawImage* image = mainImage.Get()) {
        // An ad without images gets an empty texture, since front() on an empty vector is
        // undefined.
        image->SetTexture(_ad->images.empty() ? engine::Texture() : _ad->images.front());
        views.image = engine::Ref<engine::Component>(*image);
    }
    if (engine::Text* text = headline.Get()) {
        text->SetText(_ad->headline);
        views.headline = engine::Ref<engine::Component>(*text);
    }
    _ad->RegisterViews(views);
    AdLoaded.Invoke();
}

void NativeAdHolder::OnDestroy() {
    // Listeners hold panels that may outlive this view; drop them with it.
    AdLoaded.RemoveAllListeners();
    AdFailedToLoad.RemoveAllListeners();
}

}  // namespace Kivo::Runtime
