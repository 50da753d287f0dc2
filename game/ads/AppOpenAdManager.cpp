/*
 * Keeps one app-open ad ready, shows it on request and asks for an interstitial when the app
 * returns from the background. LoadAd's answer lands in OnLoaded or in OnLoadFailed, which retries
 * until the cycle is used up. ShowAdIfAvailable wires the ad's events, parks the caller's
 * continuation in the static actionFullAds and shows the ad; its close or failure to open drops it
 * and loads the next.
 */
#include "game/ads/AppOpenAdManager.h"

#include <optional>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/platform/Debug.h"
#include "game/ads/AdsManager.h"
#include "game/analytics/AdConfig.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/analytics/RemoteConfigControl.h"
#include "game/runtime/DelayedActionExtensions.h"
#include "services/ads/mobile/MobileAdsSdk.h"

namespace {

// Three tries make one load cycle.
constexpr int MaxTier = 3;

std::string OpenAdId() {
    const RemoteConfigControl* config = RemoteConfigControl::instance.Get();
    return config ? config->open_ad_id : std::string(AdConfig::OpenAdId);
}

}  // namespace

void AppOpenAdManager::Awake() {
    // A second manager removes itself and returns before it touches the shared flags or starts the
    // SDK.
    if (instance && instance.Get() != this) {
        engine::Object::Destroy(GetGameObject());
        return;
    }
    instance = this;
    GetGameObject().DontDestroyOnLoad();
    ResumeAppNative = false;
    StartMobileAds();
}

void AppOpenAdManager::OnDestroy() {
    if (instance.Get() == this) {
        instance.Reset();
    }
}

void AppOpenAdManager::Init() {
    LoadAd();
    if (AdsManager* ads = AdsManager::instance.Get()) {
        ads->InitAdmob();
    }
}

void AppOpenAdManager::LoadAd() {
    // A running request blocks another one, so the handlers must clear _loading before they lead
    // back here.
    if (_ad || _loading) {
        return;
    }
    const std::shared_ptr<AppOpenAdSource> source = AppOpenAdSource::Default();
    if (!source) {
        return;
    }
    engine::Debug::LogError("------------------------App open ad is loading...");
    _loading = true;
    const engine::Ref<AppOpenAdManager> self(*this);
    source->Load(
        OpenAdId(),
        [self](std::shared_ptr<AppOpenAd> ad) {
            if (AppOpenAdManager* live = self.Get()) {
                live->OnLoaded(std::move(ad));
            }
        },
        [self](const std::string& message) {
            if (AppOpenAdManager* live = self.Get()) {
                live->OnLoadFailed(message);
            }
        });
}

void AppOpenAdManager::OnLoaded(std::shared_ptr<AppOpenAd> ad) {
    _loading = false;
    // Success without an ad counts as a failed try and uses up one of the cycle's three.
    if (!ad) {
        OnLoadFailed("empty ad");
        return;
    }
    engine::Debug::LogError("-======App open ad is loaded.");
    _ad = std::move(ad);
    tierIndex = 1;
    actionFullAds = nullptr;
}

void AppOpenAdManager::OnLoadFailed(const std::string& message) {
    _loading = false;
    engine::Debug::LogError("======Failed to load the ad. " + message);
    // From 1, the first failure gives 2 and the second 3, and each loads again at once; the third
    // gives 4, which ends the cycle after three loads.
    ++tierIndex;
    if (tierIndex <= MaxTier) {
        LoadAd();
        return;
    }
    // The cycle is over; the next close, failure or Init starts another.
    tierIndex = 1;
}

void AppOpenAdManager::RunContinuation() {
    // Emptied before the call: Paid and Closed both come here for one show, and the second must
    // find nothing. The continuation may also call ShowAdIfAvailable, and whatever that stores
    // must not be wiped afterwards.
    std::function<void()> done = std::move(actionFullAds);
    actionFullAds = nullptr;
    if (done) {
        done();
    }
}

void AppOpenAdManager::ShowAdIfAvailable(std::function<void()> actionDone) {
    const AdsManager* ads = AdsManager::instance.Get();
    const RemoteConfigControl* config = RemoteConfigControl::instance.Get();
    // The test _showing == _ad covers the gap between Show and the Opened event, while isShowingAd
    // is still false: a second request then runs its actionDone at once instead of showing the
    // same ad twice.
    const bool skip = (ads && (ads->isDebug || ads->IsNoAds())) ||
                      (config && !config->open_ad_on_off) || !_ad || isShowingAd || _showing == _ad;
    if (skip) {
        if (actionDone) {
            actionDone();
        }
        return;
    }
    engine::Debug::LogError("=====show aoa");
    // A second owner, kept until the next show: the Closed listener resets _ad while the ad is
    // still raising that event.
    _showing = _ad;
    AppOpenAd& ad = *_showing;
    const engine::Ref<AppOpenAdManager> self(*this);
    ad.Opened.AddListener([self] {
        engine::Debug::Log("Displayed app open ad");
        if (AppOpenAdManager* live = self.Get()) {
            live->isShowingAd = true;
        }
    });
    ad.ImpressionRecorded.AddListener([] { engine::Debug::Log("Recorded ad impression"); });
    ad.Paid.AddListener([self](std::int64_t micros, const std::string& currency) {
        RunContinuation();
        AppOpenAdManager* live = self.Get();
        AnalyticsManager::ReportAppOpenAdRevenue(micros, currency,
                                                 live != nullptr && live->_ad != nullptr);
    });
    ad.Closed.AddListener([self] {
        AppOpenAdManager* live = self.Get();
        if (live) {
            // The ad goes first, so a continuation that asks for another show is skipped and gets
            // its callback at once. LoadAd comes last and needs _ad empty, or it returns without
            // loading.
            live->_ad.reset();
            live->isShowingAd = false;
        }
        RunContinuation();
        if (live) {
            live->LoadAd();
        }
    });
    ad.FailedToOpen.AddListener([self](const std::string& message) {
        engine::Debug::LogError("App open ad failed to open: " + message);
        AppOpenAdManager* live = self.Get();
        if (live) {
            live->_ad.reset();
        }
        RunContinuation();
        if (live) {
            live->LoadAd();
        }
    });
    actionFullAds = std::move(actionDone);
    ad.Show();
}

void AppOpenAdManager::OnApplicationPause(bool paused) {
    const AdsManager* ads = AdsManager::instance.Get();
    if ((ads && ads->isDebug) || ResumeAppNative || paused) {
        return;
    }
    // The app-open ad pauses the app while it covers it; the pause ends just before the ad
    // reports its close, and that return must not bring an interstitial straight after it.
    if (ResumeFromAds || isStart || isShowingAd) {
        return;
    }
    // Set before the request, because the interstitial can itself send the app to the background
    // and that return must not ask for another. It drops 1 s after the show's callback, or at once
    // when no manager is left to carry the delay.
    ResumeFromAds = true;
    if (AdsManager* manager = AdsManager::instance.Get()) {
        const engine::Ref<AppOpenAdManager> self(*this);
        manager->ShowAdUnit(
            [self] {
                if (AppOpenAdManager* live = self.Get()) {
                    Kivo::Runtime::DelayedActionExtensions::ActionWaitRealTime(
                        *live, 1.0f, [] { ResumeFromAds = false; });
                } else {
                    ResumeFromAds = false;
                }
            },
            "resume_app", nullptr, true, true);
    } else {
        ResumeFromAds = false;
    }
}

void AppOpenAdManager::StartMobileAds() {
    services::MobileAdsSdk::Instance().Start(
        [](const std::optional<services::MobileStartStatus>&) {});
}
