/*
 * Loads one interstitial directly from the mobile ads SDK, shows it on request and tells the
 * caller when the show is over. LoadInterstitial() asks the SDK for an ad, and an accepted answer
 * goes to Keep(), which stores it and hooks up its events. ShowInterstitial() stores the caller's
 * callback, and the closed and failed-to-open events both lead to EndShow(), which runs it. SDK
 * events reach the component through OnMain(), so its fields are touched on the main thread alone
 * and need no lock.
 */
#include "game/ads/AdmobIntertitialAds.h"

#include <string>
#include <utility>

#include "engine/core/Ref.h"
#include "engine/platform/Debug.h"
#include "engine/time/MainThreadQueue.h"
#include "game/analytics/AdConfig.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/analytics/RemoteConfigControl.h"
#include "services/ads/mobile/MobileInterstitialAd.h"

namespace {

// Runs `work` on the main thread with the component, if it still lives then. The SDK's
// threads never resolve the handle themselves.
template <class Work>
void OnMain(engine::Ref<AdmobIntertitialAds> target, Work work) {
    // The closure is mutable because the load answer moves the ad out of its own capture when it
    // finally runs.
    engine::MainThreadQueue::Post([target, work = std::move(work)]() mutable {
        if (AdmobIntertitialAds* live = target.Get()) {
            work(*live);
        }
    });
}

}  // namespace

void AdmobIntertitialAds::Init() {
    LoadInterstitial();
}

void AdmobIntertitialAds::LoadInterstitial() {
    if (_interstitialAd) {
        DestroyInterstitial();
    }
    engine::Debug::Log("Loading interstitial ad.");
    const RemoteConfigControl* config = RemoteConfigControl::instance.Get();
    const std::string unit =
        config ? config->intertitial_ad_id : std::string(AdConfig::IntertitialAdId);
    // The serial ties an answer to its request. If load 4 is still under way when load 5 starts,
    // the answer to 4 finds _loadSerial at 5 and is dropped, so a late ad or error cannot disturb
    // the newer load.
    const int serial = ++_loadSerial;
    engine::Ref<AdmobIntertitialAds> self(*this);
    services::MobileInterstitialAd::Load(
        unit, services::MobileAdRequest{},
        [self, serial](std::shared_ptr<services::MobileInterstitialAd> ad,
                       std::optional<services::MobileAdError> error) {
            OnMain(self, [serial, ad = std::move(ad), error](AdmobIntertitialAds& live) mutable {
                if (serial != live._loadSerial) {
                    return;
                }
                if (error) {
                    engine::Debug::LogError(
                        "Interstitial ad failed to load an ad with error : " + error->ToString());
                    return;
                }
                // An answer with neither error nor ad must stop here, since the lines below use
                // the ad unchecked.
                if (!ad) {
                    engine::Debug::LogError(
                        "Unexpected error: Interstitial load event fired with null ad and null "
                        "error.");
                    return;
                }
                engine::Debug::Log("Interstitial ad loaded with response : " +
                                   ad->Response().Describe());
                live.Keep(std::move(ad));
            });
        });
}

// Takes over a loaded ad, which must not be null. The listeners hold a Ref instead of a pointer to
// this component, so an event that arrives after its destruction does nothing.
void AdmobIntertitialAds::Keep(std::shared_ptr<services::MobileInterstitialAd> ad) {
    _interstitialAd = ad;
    engine::Ref<AdmobIntertitialAds> self(*this);
    ad->Paid.AddListener([self](const services::AdPaidValue& value) {
        OnMain(self, [value](AdmobIntertitialAds&) {
            engine::Debug::Log("Interstitial ad paid " + std::to_string(value.valueMicros) + " " +
                               value.currencyCode + ".");
            AnalyticsManager::ReportDirectInterstitialRevenue(value.valueMicros);
        });
    });
    ad->ImpressionRecorded.AddListener([self] {
        OnMain(self, [](AdmobIntertitialAds&) {
            engine::Debug::Log("Interstitial ad recorded an impression.");
        });
    });
    ad->Clicked.AddListener([self] {
        OnMain(self,
               [](AdmobIntertitialAds&) { engine::Debug::Log("Interstitial ad was clicked."); });
    });
    ad->Opened.AddListener([self] {
        OnMain(self, [](AdmobIntertitialAds&) {
            engine::Debug::Log("Interstitial ad full screen content opened.");
        });
    });
    ad->Closed.AddListener([self] {
        OnMain(self, [](AdmobIntertitialAds& live) {
            engine::Debug::Log("Interstitial ad full screen content closed.");
            live.EndShow();
        });
    });
    ad->FailedToOpen.AddListener([self](const services::MobileAdError& error) {
        OnMain(self, [error](AdmobIntertitialAds& live) {
            engine::Debug::LogError(
                "Interstitial ad failed to open full screen content with error : " +
                error.ToString());
            live.EndShow();
        });
    });
}

// Runs the waiting callback at most once. It is moved out and the member cleared before the call,
// so a callback that starts another show can store its own without having it wiped afterwards.
void AdmobIntertitialAds::EndShow() {
    if (_callBackCloseInters) {
        std::function<void()> done = std::move(_callBackCloseInters);
        _callBackCloseInters = nullptr;
        done();
    }
}

bool AdmobIntertitialAds::IsCanShowInterstitial() const {
    return _interstitialAd && _interstitialAd->CanShow();
}

void AdmobIntertitialAds::ShowInterstitial(std::function<void()> callBackClose) {
    // Stored before Show(), so that the end of the show finds it. An empty callback is allowed, as
    // EndShow() checks for one.
    _callBackCloseInters = std::move(callBackClose);
    if (IsCanShowInterstitial()) {
        engine::Debug::Log("Showing interstitial ad.");
        _interstitialAd->Show();
        return;
    }
    // Any ad still held here cannot be shown, and LoadInterstitial() destroys it before asking for
    // another. The new ad is not shown when it arrives; that takes another call.
    LoadInterstitial();
    engine::Debug::LogError("Interstitial ad is not ready yet.");
}

void AdmobIntertitialAds::DestroyInterstitial() {
    if (_interstitialAd) {
        engine::Debug::Log("Destroying interstitial ad.");
        _interstitialAd->Destroy();
        _interstitialAd.reset();
    }
}

void AdmobIntertitialAds::OnDestroy() {
    DestroyInterstitial();
}
