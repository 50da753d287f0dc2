#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/runtime/NativeAdSource.h"

// The template of a small native-ad view on a panel: a picture, the ad-choices logo, three
// texts and a placeholder shown until an ad is in. NativeBanner or NativeAdsLoadOnce fill it.
// Main thread only.
class ItemNativeAds : public engine::Component {
  public:
    engine::Ref<engine::RawImage> bigIcon;
    engine::Ref<engine::RawImage> smallIconChoice;
    engine::Ref<engine::Text> headline;
    engine::Ref<engine::Text> advertiser;
    engine::Ref<engine::Text> cta;
    // Placeholder shown while no ad is in the view.
    engine::Ref<engine::GameObject> load;

    bool isShowing = false;
    bool hasAd = false;

    // (De)activates the view's object; activating marks it filled and hides the placeholder.
    void SetActive(bool isActive);
    // When filled: activates the view and hides the placeholder.
    void CheckActive();

    // Puts the ad into the view and shows it, unless the placeholder is already gone (a view
    // shows the first ad it gets). With useImageWhenNoIcon an ad without an icon shows its
    // first image instead. Returns whether the ad went in.
    bool Fill(const Kivo::Runtime::NativeAdContent& ad, bool useImageWhenNoIcon);
};
