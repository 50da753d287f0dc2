/*
 * Fetches one native ad and holds it back until its panel is fully visible. Awake queues the
 * request; OnLoaded stores the ad and raises nativeLoaded, which Update polls and clears when it
 * fills the view. OnFailed waits and calls RequestNativeAd again, so the two form a retry loop
 * that ends when an ad arrives or the request is turned off.
 */
#include "game/ads/NativeAdsLoadOnce.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "engine/platform/Debug.h"
#include "engine/time/MainThreadQueue.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AppOpenAdManager.h"
#include "game/analytics/AdConfig.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/analytics/RemoteConfigControl.h"
#include "game/runtime/DelayedActionExtensions.h"

using Kivo::Runtime::DelayedActionExtensions;
using Kivo::Runtime::NativeAdContent;

void NativeAdsLoadOnce::Awake() {
    idNative = std::string(AdConfig::NativeAdId);
    RequestNativeAd();
}

void NativeAdsLoadOnce::RequestNativeAd() {
    const engine::Ref<NativeAdsLoadOnce> self(*this);
    engine::MainThreadQueue::Post([self] {
        if (!self) {
            return;
        }
        const AdsManager* ads = AdsManager::instance.Get();
        const RemoteConfigControl* config = RemoteConfigControl::instance.Get();
        // The settings are read when the queued job runs, not when it is posted. Leaving here, or
        // below for want of a source, schedules no retry, so loading stops until RequestNativeAd
        // is called again.
        if ((ads && ads->isDebug) || (config && !config->native_ad_on_off)) {
            return;
        }
        const std::shared_ptr<Kivo::Runtime::NativeAdSource> source =
            Kivo::Runtime::NativeAdSource::Default();
        if (!source) {
            return;
        }
        source->Load(
            config ? config->native_ad_id : std::string(AdConfig::NativeAdId),
            [self](std::shared_ptr<NativeAdContent> ad) {
                if (NativeAdsLoadOnce* live = self.Get()) {
                    live->OnLoaded(std::move(ad));
                }
            },
            [self](const std::string& message) {
                if (NativeAdsLoadOnce* live = self.Get()) {
                    live->OnFailed(message);
                }
            });
    });
}

void NativeAdsLoadOnce::OnLoaded(std::shared_ptr<NativeAdContent> ad) {
    if (!ad) {
        OnFailed("empty ad");
        return;
    }
    ad->Paid.AddListener([](std::int64_t micros, const std::string& /*currency*/) {
        AnalyticsManager::ReportNativeInterstitialRevenue(micros);
    });
    ad->Clicked.AddListener([] { AppOpenAdManager::ResumeFromAds = true; });
    const engine::Ref<NativeAdsLoadOnce> self(*this);
    ad->Closed.AddListener([self] {
        if (NativeAdsLoadOnce* live = self.Get()) {
            // The flag set by the click stays up for 1 s after closing. The wait needs a live
            // component to run on; without one the flag is cleared at once, or it would stay true.
            DelayedActionExtensions::ActionWaitTime(
                *live, 1.0f, [] { AppOpenAdManager::ResumeFromAds = false; });
        } else {
            AppOpenAdManager::ResumeFromAds = false;
        }
    });
    adNative = std::move(ad);
    temp = 0.0f;
    nativeLoaded = true;
    _hasAd = true;
}

void NativeAdsLoadOnce::OnFailed(const std::string& message) {
    engine::Debug::Log("native load once failed: " + message);
    const engine::Ref<NativeAdsLoadOnce> self(*this);
    engine::MainThreadQueue::Post([self] {
        NativeAdsLoadOnce* live = self.Get();
        if (!live) {
            return;
        }
        live->temp += 1.0f;
        // temp starts at 1, so the first failure waits 4 s and the following ones 8 s. After a
        // success has reset it to 0, the next failure waits 2 s.
        const float delay = std::pow(2.0f, std::min(3.0f, live->temp));
        DelayedActionExtensions::ActionWaitTime(*live, delay, [self] {
            if (NativeAdsLoadOnce* again = self.Get()) {
                again->RequestNativeAd();
            }
        });
    });
}

void NativeAdsLoadOnce::Update() {
    if (!nativeLoaded) {
        return;
    }
    const engine::CanvasGroup* group = _canvasGroup.Get();
    if (group && group->Alpha() != 1.0f) {
        // The panel is still fading (or hidden): the ad waits.
        return;
    }
    // Cleared before the fill, so a view that throws is logged once and not tried again on each
    // frame.
    nativeLoaded = false;
    try {
        if (ItemNativeAds* view = itemNativeAds.Get(); view && adNative) {
            view->Fill(*adNative, true);
        }
    } catch (const std::exception& exception) {
        engine::Debug::LogError(std::string("Native view not filled: ") + exception.what());
    }
}
