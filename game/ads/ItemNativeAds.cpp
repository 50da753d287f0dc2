/*
 * Fills a small native-ad view once and switches it on and off. Fill copies the ad's pictures and
 * texts into the parts that are set, registers those parts with the ad and ends in SetActive,
 * which hides the placeholder and so closes the view to further ads.
 */
#include "game/ads/ItemNativeAds.h"

namespace {

void SetPlaceholder(engine::GameObject* load, bool active) {
    if (load) {
        load->SetActive(active);
    }
}

}  // namespace

void ItemNativeAds::SetActive(bool isActive) {
    GetGameObject().SetActive(isActive);
    isShowing = isActive;
    // Switching off leaves hasAd and the placeholder as they are, so CheckActive can bring a
    // filled view back.
    if (isActive) {
        hasAd = true;
        SetPlaceholder(load.Get(), false);
    }
}

void ItemNativeAds::CheckActive() {
    if (hasAd) {
        GetGameObject().SetActive(true);
        SetPlaceholder(load.Get(), false);
    }
}

bool ItemNativeAds::Fill(const Kivo::Runtime::NativeAdContent& ad, bool useImageWhenNoIcon) {
    const engine::GameObject* placeholder = load.Get();
    // The placeholder is the gate: a view without one takes no ad.
    if (!placeholder || !placeholder->ActiveSelf()) {
        return false;
    }
    if (engine::RawImage* picture = bigIcon.Get()) {
        engine::Texture texture = ad.icon;
        // With no icon and two images, the first image is used if the flag is set; otherwise the
        // picture gets an empty texture, which replaces whatever it showed.
        if (!texture && useImageWhenNoIcon && !ad.images.empty()) {
            texture = ad.images.front();
        }
        picture->SetTexture(texture);
    }
    if (engine::RawImage* choice = smallIconChoice.Get()) {
        choice->SetTexture(ad.adChoicesLogo);
    }
    if (engine::Text* text = headline.Get()) {
        text->SetText(ad.headline);
    }
    if (engine::Text* text = advertiser.Get()) {
        text->SetText(ad.advertiser);
    }
    if (engine::Text* text = cta.Get()) {
        text->SetText(ad.callToAction);
    }
    // Parts that are not set keep their default entry here. The picture is registered as the icon
    // even when it shows an image.
    Kivo::Runtime::NativeAdViews views;
    if (engine::RawImage* picture = bigIcon.Get()) {
        views.icon = engine::Ref<engine::Component>(*picture);
    }
    if (engine::RawImage* choice = smallIconChoice.Get()) {
        views.adChoices = engine::Ref<engine::Component>(*choice);
    }
    if (engine::Text* text = headline.Get()) {
        views.headline = engine::Ref<engine::Component>(*text);
    }
    if (engine::Text* text = cta.Get()) {
        views.callToAction = engine::Ref<engine::Component>(*text);
    }
    if (engine::Text* text = advertiser.Get()) {
        views.advertiser = engine::Ref<engine::Component>(*text);
    }
    ad.RegisterViews(views);
    SetActive(true);
    return true;
}
