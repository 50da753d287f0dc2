/*
 * Loads one native ad, shows it and reports what it earns. Start queues the request, OnLoaded
 * stores the ad and raises nativeLoaded, and the next Update fills the view and subscribes to
 * payments. OnFailed requests again after a delay. The remote switch is tested both on enabling
 * and when the queued request runs, and being off deactivates the object.
 */
#include "game/ads/NativeBanner.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/platform/Debug.h"
#include "engine/time/MainThreadQueue.h"
#include "game/ads/AppOpenAdManager.h"
#include "game/analytics/AdConfig.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/analytics/RemoteConfigControl.h"
#include "game/runtime/DelayedActionExtensions.h"

namespace {

bool NativeOn() {
    const RemoteConfigControl* config = RemoteConfigControl::instance.Get();
    // Without a remote configuration the banner counts as on.
    return config ? config->native_ad_on_off : true;
}

}  // namespace

void NativeBanner::OnEnable() {
    if (!NativeOn()) {
        GetGameObject().SetActive(false);
    }
}

void NativeBanner::Start() {
    idNative = std::string(AdConfig::NativeAdId);
    RequestNativeAd();
}

void NativeBanner::RequestNativeAd() {
    engine::Debug::Log("oren call load native");
    const engine::Ref<NativeBanner> self(*this);
    engine::MainThreadQueue::Post([self] {
        NativeBanner* live = self.Get();
        if (!live) {
            return;
        }
        // Tested again because the switch may have changed since OnEnable. Returning here
        // schedules no retry.
        if (!NativeOn()) {
            live->GetGameObject().SetActive(false);
            return;
        }
        const std::shared_ptr<Kivo::Runtime::NativeAdSource> source =
            Kivo::Runtime::NativeAdSource::Default();
        if (!source) {
            return;
        }
        source->Load(
            live->idNative,
            [self](std::shared_ptr<Kivo::Runtime::NativeAdContent> ad) {
                if (NativeBanner* banner = self.Get()) {
                    banner->OnLoaded(std::move(ad));
                }
            },
            [self](const std::string& message) {
                if (NativeBanner* banner = self.Get()) {
                    banner->OnFailed(message);
                }
            });
    });
}

void NativeBanner::OnLoaded(std::shared_ptr<Kivo::Runtime::NativeAdContent> ad) {
    if (!ad) {
        OnFailed("empty ad");
        return;
    }
    engine::Debug::Log("oren load native done");
    ad->Clicked.AddListener([] { AppOpenAdManager::ResumeFromAds = true; });
    // Clearing a static flag needs no banner, so this listener holds no Ref and still works once
    // the object is gone. Posting moves the change to the main-thread queue.
    ad->Closed.AddListener(
        [] { engine::MainThreadQueue::Post([] { AppOpenAdManager::ResumeFromAds = false; }); });
    adNative = std::move(ad);
    nativeLoaded = true;
    temp = 0.0f;
}

void NativeBanner::OnFailed(const std::string& message) {
    engine::Debug::Log("oren load native failed");
    (void)message;
    const engine::Ref<NativeBanner> self(*this);
    engine::MainThreadQueue::Post([self] {
        NativeBanner* live = self.Get();
        if (!live) {
            return;
        }
        live->temp += 1.0f;
        // The first failure raises temp from 1 to 2 and waits 2^2 = 4 s; the second and later ones
        // are held at 2^3 = 8 s.
        const float delay = std::pow(2.0f, std::min(3.0f, live->temp));
        Kivo::Runtime::DelayedActionExtensions::ActionWaitTime(*live, delay, [self] {
            if (NativeBanner* banner = self.Get()) {
                banner->RequestNativeAd();
            }
        });
    });
}

void NativeBanner::Update() {
    if (!nativeLoaded) {
        return;
    }
    nativeLoaded = false;
    try {
        ItemNativeAds* view = itemNativeAds.Get();
        // Payments are subscribed to only after Fill accepts the ad, so a refused fill reports no
        // revenue.
        if (!view || !adNative || !view->Fill(*adNative, false)) {
            return;
        }
        NativeBannerImpression impression;
        impression.adapterClassName = adNative->adapterClassName;
        impression.adSourceName = adNative->adSourceName;
        impression.adUnitPath = idNative;
        // The listener owns a copy of impression and so reads neither the banner nor the ad later.
        // It is mutable because each payment writes its amount into that copy before reporting it.
        adNative->Paid.AddListener(
            [impression](std::int64_t micros, const std::string& /*currency*/) mutable {
                impression.valueMicros = micros;
                AnalyticsManager::ReportNativeBannerRevenue(impression);
            });
    } catch (const std::exception& exception) {
        engine::Debug::LogError(std::string("Native banner not filled: ") + exception.what());
    }
}
