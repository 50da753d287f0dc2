/*
 * Decides which ad the game shows and when, and drives the mediation SDK's interstitial, rewarded,
 * banner and MREC formats. InitAds() starts the SDK, whose Initialized event leads to the SetUp
 * methods; these subscribe to events and schedule the first loads. ShowAdUnit() tries the native
 * template, the mediated interstitial and the direct one in that order, and otherwise runs the
 * caller's continuation at once. A full-screen ad parks that continuation in actionFullAds until
 * CompleteFullScreenAd() runs it and restarts the interval. The collapsible MREC alternates with
 * the banner on timers of its own.
 */
#include "game/ads/AdsManager.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/platform/Debug.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "game/ads/AppOpenAdManager.h"
#include "game/analytics/AdConfig.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/analytics/RemoteConfigControl.h"
#include "game/runtime/DelayedActionExtensions.h"
#include "services/ads/mediation/MediationSdk.h"

namespace {

using Kivo::Runtime::DelayedActionExtensions;
using services::MediatedAdError;
using services::MediatedAdInfo;
using services::MediatedAdPosition;

// These names are stored on the player's device. Renaming one makes existing installs read the
// default 0 again, as if the value had never been set.
constexpr const char* DoneAdsKey = "done_ads";
constexpr const char* NoAdsKey = "NoAds";
// Values of the configuration holder before its cache is loaded, for a scene without one.
constexpr int FallbackCappingSeconds = 25;
constexpr int FallbackMrecCappingSeconds = 90;
constexpr int FallbackMrecLifeSeconds = 6;
// Between the reward callback and the unlock, in real time.
constexpr float RewardWaitSeconds = 0.2f;
// A format that was shown or failed to show loads again after this long.
constexpr float ReloadAfterShowSeconds = 0.5f;

void Run(const std::function<void()>& action) {
    if (action) {
        action();
    }
}

const RemoteConfigControl* Config() {
    return RemoteConfigControl::instance.Get();
}

// This switch and the two below count as on when the scene has no configuration holder.
bool InterstitialsOn() {
    const RemoteConfigControl* config = Config();
    return config ? config->inter_ad_on_off : true;
}

bool BannerOn() {
    const RemoteConfigControl* config = Config();
    return config ? config->banner_ad_on_off : true;
}

bool MrecOn() {
    const RemoteConfigControl* config = Config();
    return config ? config->mrec_ad_on_off : true;
}

// Subscribes `handler` to an event of the SDK and keeps the way back in `undo`. A test may
// replace the SDK meanwhile; the old one's events are gone then and nothing is undone.
template <class Event, class Handler>
void Listen(Event& event, Handler handler, std::vector<std::function<void()>>& undo) {
    const engine::ListenerId id = event.AddListener(std::move(handler));
    // The address is only compared, never followed, so it may outlive the SDK object it came from.
    // The captured event is touched only after the comparison has succeeded.
    const services::MediationSdk* owner = &services::MediationSdk::Instance();
    undo.push_back([&event, id, owner] {
        if (&services::MediationSdk::Instance() == owner) {
            event.RemoveListener(id);
        }
    });
}

void ReportRevenue(const MediatedAdInfo& info) {
    MediatedAdImpression impression;
    impression.networkName = info.networkName;
    impression.adUnitIdentifier = info.adUnitIdentifier;
    impression.adFormat = info.format;
    impression.revenue = info.revenue;
    impression.placement = info.placement;
    AnalyticsManager::ReportMediatedAdRevenue(impression);
}

// Every mediated format reports its paid impressions the same way, while its manager lives.
void ListenRevenue(services::MediatedAdEvents& events, const engine::Ref<AdsManager>& self,
                   std::vector<std::function<void()>>& undo) {
    Listen(
        events.RevenuePaid,
        [self](const std::string&, const MediatedAdInfo& info) {
            if (self) {
                ReportRevenue(info);
            }
        },
        undo);
}

const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}

}  // namespace

AdsManager::AdsManager()
    : InterstitialAdUnitId(AdConfig::InterstitialUnitId),
      RewardedAdUnitId(AdConfig::RewardedUnitId),
      BannerAdUnitId(AdConfig::BannerUnitId),
      MrecAdUnitId(AdConfig::MrecAdId) {}

// Looked up on each call and not kept in a member, because the instance can be replaced during a
// run.
services::MediationSdk& AdsManager::Sdk() {
    return services::MediationSdk::Instance();
}

void AdsManager::Awake() {
    // The first manager wins. A second one, for example from a scene loaded again, destroys its
    // own object and returns before it can take over `instance`.
    if (instance && instance.Get() != this) {
        engine::Object::Destroy(GetGameObject());
        return;
    }
    instance = this;
    GetGameObject().DontDestroyOnLoad();
}

void AdsManager::Start() {
    // Authored fields are set after creation, so the close button is wired here.
    if (isDebug) {
        return;
    }
    if (engine::Button* close = btnCloseMrecCollap.Get()) {
        engine::Ref<AdsManager> self(*this);
        close->onClick.AddListener([self] {
            if (AdsManager* live = self.Get()) {
                // The life timer has to stop as well, or it would collapse the MREC a second time
                // and start another capping wait.
                if (live->_mrecLifeTimer) {
                    live->StopCoroutine(live->_mrecLifeTimer);
                    live->_mrecLifeTimer = {};
                }
                live->CollapseMrec();
            }
        });
    }
}

void AdsManager::OnDestroy() {
    for (auto& undo : _unsubscribe) {
        undo();
    }
    for (auto& undo : _unsubscribeBanner) {
        undo();
    }
    _unsubscribe.clear();
    _unsubscribeBanner.clear();
    // A rejected duplicate also comes through here and must not clear the entry of the manager
    // that is still in use.
    if (instance.Get() == this) {
        instance.Reset();
    }
}

// Runs the action after a wait in game time, and only if this manager still lives. That check is
// what allows the callers to capture a bare `this` or `live` in their actions; do not hand such a
// lambda to another timer without a check of its own.
void AdsManager::Later(float seconds, std::function<void()> action) {
    engine::Ref<AdsManager> self(*this);
    DelayedActionExtensions::ActionWaitTime(*this, seconds, [self, action = std::move(action)] {
        if (self) {
            action();
        }
    });
}

// ---- interstitial decision and interval ----

void AdsManager::ShowAdUnit(std::function<void()> actionDone, const std::string& position,
                            std::function<void()> hasAd, bool ignore_ads_intervalMrec,
                            bool ignore_ads_interval) {
    ++_adUnitRequests;
    _lastAdUnitPosition = position;
    // Counted on the way through, whichever path below ends up running it. An empty one stays
    // empty: some paths act differently without a continuation.
    if (actionDone) {
        ++_adUnitContinuationsGiven;
        // The flag sits behind a shared_ptr because copies of a std::function must share it. The
        // first run through any copy counts as run, each later one as repeated. The wrapped
        // continuation is called either way, even when the manager is gone.
        actionDone = [self = engine::Ref<AdsManager>(*this), ran = std::make_shared<bool>(false),
                      done = std::move(actionDone)] {
            if (AdsManager* live = self.Get()) {
                ++(*ran ? live->_adUnitContinuationsRepeated : live->_adUnitContinuationsRun);
            }
            *ran = true;
            done();
        };
    }
    OnAdUnitRequest.Invoke(position);
    if (isDebug || !InterstitialsOn()) {
        Run(actionDone);
        return;
    }
    forceAdsPosition = position;
    // No interstitial appears until SetDone() has been called at least once on this device.
    if (!IsDone()) {
        Run(actionDone);
        return;
    }
    AdmobNativeIntertitial* native = nativeIntertitial.Get();
    // The native template has its own condition: ignore_ads_intervalMrec opens it during the
    // interval, while ignore_ads_interval counts only for the two interstitials below. This path
    // skips BeforeFullScreenAd(), so hasAd is not run, and the template restarts the interval
    // itself when it closes.
    if (native && native->IsNativeReady() && (ignore_ads_intervalMrec || doneAdsInterval)) {
        native->ShowAdsNative(std::move(actionDone));
        return;
    }
    if (!ignore_ads_interval && !doneAdsInterval) {
        Run(actionDone);
        return;
    }
    if (CheckLoadSDK()) {
        // State first, show second: the SDK's Hidden or DisplayFailed event ends this show through
        // CompleteFullScreenAd(), which needs the continuation to be stored by then.
        BeforeFullScreenAd(std::move(actionDone), hasAd);
        Sdk().ShowInterstitial(InterstitialAdUnitId, position);
        return;
    }
    AdmobIntertitialAds* direct = AdmobIntertitial.Get();
    if (direct && direct->IsCanShowInterstitial()) {
        BeforeFullScreenAd(std::move(actionDone), hasAd);
        engine::Ref<AdsManager> self(*this);
        // The direct ad raises no mediation events, so its close callback does the work of the
        // Hidden handler: finish the show, then lower the resume flag.
        direct->ShowInterstitial([self] {
            if (AdsManager* live = self.Get()) {
                live->CompleteFullScreenAd();
            }
            AppOpenAdManager::ResumeFromAds = false;
        });
        return;
    }
    // No ad was available, so the game goes on at once. The interval is left as it was, and the
    // next request may try again.
    Run(actionDone);
}

void AdsManager::BeforeFullScreenAd(std::function<void()> actionDone,
                                    const std::function<void()>& hasAd) {
    AppOpenAdManager::ResumeFromAds = true;
    engine::Debug::Log("ad ready, show ad");
    // The interval closes as soon as the show begins, not when it ends, so another request in
    // between falls under the capping unless it asks to ignore it.
    doneAdsInterval = false;
    actionFullAds = std::move(actionDone);
    isAdsShowing = true;
    Run(hasAd);
}

// Ends a full-screen show. With nothing stored it does nothing, so a second end event for the same
// show neither repeats the continuation nor restarts the interval.
void AdsManager::CompleteFullScreenAd() {
    if (actionFullAds) {
        // Taken out before it runs: a continuation that asks for the next ad must not find
        // itself still stored.
        std::function<void()> done = std::move(actionFullAds);
        actionFullAds = nullptr;
        done();
        SetAdsInterval();
    }
}

void AdsManager::SetAdsInterval() {
    doneAdsInterval = false;
    // A wait still running must be stopped, or it would open the interval too early. With 25
    // seconds, a call at second 0 and another at second 10 open it at second 35, not at 25.
    if (_intervalRoutine) {
        StopCoroutine(_intervalRoutine);
    }
    const RemoteConfigControl* config = Config();
    const int seconds = config ? config->inter_ad_capping_time : FallbackCappingSeconds;
    _intervalRoutine = StartCoroutine(IntervalRoutine(static_cast<float>(seconds)));
}

// The length is fixed when the wait starts; a configuration that changes meanwhile counts from the
// next SetAdsInterval() on.
engine::Routine AdsManager::IntervalRoutine(float seconds) {
    co_await engine::WaitForSeconds{seconds};
    doneAdsInterval = true;
}

void AdsManager::CheckResetAdsInterval() {
    // The flag is raised by each interstitial or rewarded show started here and lowered only here,
    // so one show leads to at most one restart from this method.
    if (isAdsShowing) {
        engine::Debug::Log("Reset AdsShowing");
        isAdsShowing = false;
        SetAdsInterval();
    }
}

void AdsManager::SetDone() {
    // The stored value counts calls, but IsDone() only asks whether it is above 0. It is saved at
    // once, so the gate stays open after a restart.
    engine::PlayerPrefs::SetInt(DoneAdsKey, engine::PlayerPrefs::GetInt(DoneAdsKey, 0) + 1);
    (void)engine::PlayerPrefs::Save();
}

bool AdsManager::IsDone() const {
    return engine::PlayerPrefs::GetInt(DoneAdsKey, 0) > 0;
}

bool AdsManager::IsNoAds() const {
    return engine::PlayerPrefs::GetInt(NoAdsKey, 0) != 0;
}

bool AdsManager::CheckInternet() const {
    return engine::Application::InternetReachability() != engine::NetworkReachability::NotReachable;
}

void AdsManager::InitAdmob() {
    if (AdmobNativeIntertitial* native = nativeIntertitial.Get()) {
        native->RequestNativeAds();
    }
    if (AdmobIntertitialAds* direct = AdmobIntertitial.Get()) {
        direct->LoadInterstitial();
    }
}

void AdsManager::LogAdEvent(const std::string& evName, const std::string& placement,
                            const std::string& error) {
    if (AnalyticsManager* analytics = AnalyticsManager::instance.Get()) {
        analytics->LogAdsEvent(evName, placement, error);
    }
}

// Doubles the wait per failure, within limits: 1 failure gives 2 seconds, 3 give 8, and 6 or more
// give 64. The clamp also turns 0 into 1, so the wait is never shorter than 2 seconds.
float AdsManager::RetryDelaySeconds(int failures) {
    return std::pow(2.0f, static_cast<float>(std::clamp(failures, 1, 6)));
}

// ---- start of the mediation SDK ----

void AdsManager::InitAds() {
    if (!Sdk().IsStarted()) {
        engine::Ref<AdsManager> self(*this);
        // The listener has to be in place before Start(), so that the Initialized event cannot
        // pass unheard.
        Listen(
            Sdk().Initialized,
            [self] {
                if (AdsManager* live = self.Get()) {
                    live->OnSdkInitialized();
                }
            },
            _unsubscribe);
    }
    Sdk().Start();
}

// Begins the work that needs a started SDK. The first requests are spread out: the banner is
// created after 0.25 seconds, the other formats follow after 1 second.
void AdsManager::OnSdkInitialized() {
    engine::Debug::Log("MAX SDK Initialized");
    SetUpBanner();
    SetUpMrec();
    SetUpInterstitial();
    SetUpRewarded();
}

void AdsManager::SetUpBanner() {
    if (isDebug) {
        return;
    }
    engine::Ref<AdsManager> self(*this);
    // Banner listeners go into a list of their own, so CheckBanner() can renew them without
    // touching those of the other formats.
    services::MediatedAdEvents& events = Sdk().BannerEvents;
    Listen(
        events.Loaded,
        [self](const std::string& unit, const MediatedAdInfo&) {
            if (AdsManager* live = self.Get()) {
                live->bannerRetryAttempt = 0;
                engine::Debug::Log("Banner Loaded:" + unit);
                live->LogAdEvent("banner_ad", "banner_loaded", "");
            }
        },
        _unsubscribeBanner);
    Listen(
        events.LoadFailed,
        [self](const std::string&, const MediatedAdError& error) {
            if (AdsManager* live = self.Get()) {
                engine::Debug::Log("Banner failed to load with error code: " +
                                   std::to_string(error.code));
                live->LogAdEvent("banner_ad", "banner_load_fail", error.message);
            }
        },
        _unsubscribeBanner);
    ListenRevenue(events, self, _unsubscribeBanner);
    // The parameter and colour refer to the banner by its unit id, so they follow its creation,
    // and the show comes last.
    Later(0.25f, [this] {
        Sdk().CreateBanner(BannerAdUnitId, MediatedAdPosition::BottomCenter);
        Sdk().SetBannerExtraParameter(BannerAdUnitId, "adaptive_banner", "false");
        Sdk().SetBannerBackgroundColor(BannerAdUnitId, engine::Color{0.0f, 0.0f, 0.0f, 1.0f});
        // A screen that asked for the banner before the SDK had started still gets it.
        if (isBannerShowing) {
            Sdk().ShowBanner(BannerAdUnitId);
        }
    });
}

void AdsManager::SetUpMrec() {
    screenDensity = Sdk().ScreenDensity();
    const engine::Vector2 screen = Sdk().ScreenSizeDp() * screenDensity;
    // Centred across, its bottom edge at 88 % of the screen's height.
    mrecBottomX = (screen.x * 0.5f - screenDensity * 300.0f * 0.5f) / screenDensity;
    // The density cancels out, leaving dp: x is half the width minus 150, y is 0.88 of the height
    // minus 250. A screen of 400 by 800 dp gives x = 200 - 150 = 50 and y = 704 - 250 = 454.
    mrecBottomY = (screen.y * 0.88f - screenDensity * 250.0f) / screenDensity;
    engine::Ref<AdsManager> self(*this);
    services::MediatedAdEvents& events = Sdk().MrecEvents;
    Listen(
        events.Loaded,
        [self](const std::string&, const MediatedAdInfo&) {
            if (AdsManager* live = self.Get()) {
                // ShowMrecCollap() reads this flag and shows the banner instead for as long as no
                // MREC has loaded.
                live->_mrecIsLoaded = true;
                live->mrecsRetryAttempt = 0;
            }
        },
        _unsubscribe);
    Listen(
        events.LoadFailed,
        [self](const std::string&, const MediatedAdError&) {
            if (AdsManager* live = self.Get()) {
                live->_mrecIsLoaded = false;
            }
        },
        _unsubscribe);
    ListenRevenue(events, self, _unsubscribe);
    engine::Debug::LogError("InitializeMRecAds");
    Later(1.0f, [this] { Sdk().CreateMrec(MrecAdUnitId, MediatedAdPosition::BottomCenter); });
}

// Keeps the mediated interstitial in a cycle: a failed load is tried again after a growing wait,
// and a finished or failed show leads to a new load after half a second. The first load follows
// one second after set-up.
void AdsManager::SetUpInterstitial() {
    engine::Ref<AdsManager> self(*this);
    services::MediatedAdEvents& events = Sdk().InterstitialEvents;
    Listen(
        events.Loaded,
        [self](const std::string&, const MediatedAdInfo&) {
            if (AdsManager* live = self.Get()) {
                live->interstitialRetryAttempt = 0;
                const int now = static_cast<int>(engine::Time::TimeSinceStart());
                // Reports how long the load took in whole seconds, counted from the moment
                // LoadInterstitial() noted in tracking_timeLoadAds.
                live->LogAdEvent("ad_inter_load",
                                 "InterstitialAdLoadedEvent_TimeLoad_" +
                                     std::to_string(now - live->tracking_timeLoadAds),
                                 "");
            }
        },
        _unsubscribe);
    Listen(
        events.LoadFailed,
        [self](const std::string&, const MediatedAdError& error) {
            if (AdsManager* live = self.Get()) {
                ++live->interstitialRetryAttempt;
                live->Later(RetryDelaySeconds(live->interstitialRetryAttempt),
                            [live] { live->LoadInterstitial(); });
                live->LogAdEvent("ad_inter_fail", "InterstitialAdLoadFailedEvent", error.message);
            }
        },
        _unsubscribe);
    Listen(
        events.DisplayFailed,
        [self](const std::string&, const MediatedAdError& error, const MediatedAdInfo&) {
            if (AdsManager* live = self.Get()) {
                engine::Debug::Log("Interstitial failed to display with error code: " +
                                   std::to_string(error.code));
                // The game must never wait for an ad that did not appear.
                live->CompleteFullScreenAd();
                live->Later(ReloadAfterShowSeconds, [live] { live->LoadInterstitial(); });
                live->LogAdEvent("ad_inter_fail", "InterstitialAdShowFailedEvent", error.message);
            }
        },
        _unsubscribe);
    Listen(
        events.Clicked,
        [self](const std::string&, const MediatedAdInfo&) {
            if (AdsManager* live = self.Get()) {
                live->LogAdEvent("ad_inter_click", "InterstitialAdClickEvent_" + forceAdsPosition,
                                 "");
            }
        },
        _unsubscribe);
    Listen(
        events.Hidden,
        [self](const std::string&, const MediatedAdInfo&) {
            if (AdsManager* live = self.Get()) {
                // The continuation runs while ResumeFromAds is still up; the flag is lowered only
                // afterwards.
                live->CompleteFullScreenAd();
                AppOpenAdManager::ResumeFromAds = false;
                live->Later(ReloadAfterShowSeconds, [live] { live->LoadInterstitial(); });
            }
        },
        _unsubscribe);
    ListenRevenue(events, self, _unsubscribe);
    Later(1.0f, [this] { LoadInterstitial(); });
}

void AdsManager::SetUpRewarded() {
    engine::Ref<AdsManager> self(*this);
    services::MediatedAdEvents& events = Sdk().RewardedEvents;
    Listen(
        events.Loaded,
        [self](const std::string&, const MediatedAdInfo&) {
            if (AdsManager* live = self.Get()) {
                live->rewardedRetryAttempt = 0;
            }
        },
        _unsubscribe);
    Listen(
        events.LoadFailed,
        [self](const std::string&, const MediatedAdError& error) {
            if (AdsManager* live = self.Get()) {
                ++live->rewardedRetryAttempt;
                live->Later(RetryDelaySeconds(live->rewardedRetryAttempt),
                            [live] { live->LoadRewardedAd(); });
                live->LogAdEvent("ads_reward_fail", "RewardedVideoAdLoadFailedEvent",
                                 error.message);
            }
        },
        _unsubscribe);
    Listen(
        events.Displayed,
        [self](const std::string&, const MediatedAdInfo&) {
            if (AdsManager* live = self.Get()) {
                // The next ad is requested while this one is still on screen, and again once it is
                // hidden. The second request costs nothing if the first succeeded, since
                // LoadRewardedAd() skips an ad that is ready.
                live->Later(ReloadAfterShowSeconds, [live] { live->LoadRewardedAd(); });
                live->LogAdEvent("reward_ad", "RewardedVideoAdDisplayedEvent", "");
            }
        },
        _unsubscribe);
    Listen(
        events.DisplayFailed,
        [self](const std::string&, const MediatedAdError& error, const MediatedAdInfo&) {
            if (AdsManager* live = self.Get()) {
                live->Later(ReloadAfterShowSeconds, [live] { live->LoadRewardedAd(); });
                live->LogAdEvent("ads_reward_fail", "RewardedVideoAdDisplayFailedEvent",
                                 error.message);
            }
        },
        _unsubscribe);
    Listen(
        events.Clicked,
        [self](const std::string&, const MediatedAdInfo&) {
            if (AdsManager* live = self.Get()) {
                engine::Debug::Log("Rewarded ad clicked");
                live->LogAdEvent("ads_reward_click", "RewardedVideoAdEvent", "");
            }
        },
        _unsubscribe);
    Listen(
        events.Hidden,
        [self](const std::string&, const MediatedAdInfo&) {
            if (AdsManager* live = self.Get()) {
                // A rewarded ad restarts the interstitial interval too, so the player does not get
                // an interstitial right after it.
                live->SetAdsInterval();
                live->Later(ReloadAfterShowSeconds, [live] { live->LoadRewardedAd(); });
                AppOpenAdManager::ResumeFromAds = false;
                live->LogAdEvent("reward_ad", "RewardedVideoAdDismissedEvent", "");
            }
        },
        _unsubscribe);
    Listen(
        events.Rewarded,
        [self](const std::string&, const services::MediatedReward&, const MediatedAdInfo&) {
            AdsManager* live = self.Get();
            if (!live) {
                return;
            }
            // The unlock waits in real time, so a time scale of 0 cannot hold it up. The inner
            // check is needed because two events within the wait would schedule two runs; the
            // first takes the action out, and the second finds it empty. The action is static and
            // so does not belong to one manager.
            if (actionRewarded) {
                DelayedActionExtensions::ActionWaitRealTime(*live, RewardWaitSeconds, [] {
                    if (actionRewarded) {
                        std::function<void()> reward = std::move(actionRewarded);
                        actionRewarded = nullptr;
                        reward();
                    }
                });
            }
            live->LogAdEvent("reward_ad", "RewardedVideoAdRewardedEvent", "");
            live->LogAdEvent("reward_ad", "RewardedVideoAdRewardedEvent_" + rewardAdsPosition, "");
        },
        _unsubscribe);
    ListenRevenue(events, self, _unsubscribe);
    Later(1.0f, [this] { LoadRewardedAd(); });
}

// ---- interstitial and rewarded ----

void AdsManager::LoadInterstitial() {
    engine::Debug::Log("Load Full Ads");
    if (!Sdk().IsStarted()) {
        // Waiting for the SDK and failed loads share one counter. Two tries before the start wait
        // 2 and 4 seconds, and a load that then fails waits 8. Only a loaded ad sets it back to 0.
        ++interstitialRetryAttempt;
        engine::Debug::Log("ReLoad Full Ads - Max Not Ready");
        Later(RetryDelaySeconds(interstitialRetryAttempt), [this] { LoadInterstitial(); });
        return;
    }
    engine::Debug::Log("Load Full Ads - Max Ready");
    // Makes repeated calls harmless: the timers, TryInitAndRequestAd() and the retry can all end
    // up here while an ad is already waiting to be shown.
    if (Sdk().IsInterstitialReady(InterstitialAdUnitId)) {
        engine::Debug::Log("Load Full Ads - AdsIsReady - Not Load");
        return;
    }
    Sdk().LoadInterstitial(InterstitialAdUnitId);
    tracking_timeLoadAds = static_cast<int>(engine::Time::TimeSinceStart());
}

bool AdsManager::CheckLoadSDK() const {
    // The start is checked first, so readiness is not asked of an SDK that has not started.
    return Sdk().IsStarted() && Sdk().IsInterstitialReady(InterstitialAdUnitId);
}

void AdsManager::LoadRewardedAd() {
    if (Sdk().IsStarted() && !Sdk().IsRewardedReady(RewardedAdUnitId)) {
        Sdk().LoadRewarded(RewardedAdUnitId);
    }
}

// Shows a rewarded ad and keeps actionDone for the Rewarded event. If no ad is ready, actionDone
// is not run and the player gets a message instead, so callers must not rely on it to continue the
// game. Debug mode grants the reward at once.
void AdsManager::ShowRewardVideo(std::function<void()> actionDone, const std::string& position) {
    ++_rewardRequests;
    OnRewardRequest.Invoke(position);
    if (isDebug) {
        Run(actionDone);
        return;
    }
    rewardAdsPosition = position;
    if (Sdk().IsStarted() && Sdk().IsRewardedReady(RewardedAdUnitId)) {
        LogAdEvent("ads_reward_show", "RewardedVideoAdShowEvent_" + position, "");
        AppOpenAdManager::ResumeFromAds = true;
        // Stored before the show, so the Rewarded event finds it. It replaces any action left over
        // from an earlier request.
        actionRewarded = std::move(actionDone);
        isAdsShowing = true;
        Sdk().ShowRewarded(RewardedAdUnitId, position);
        return;
    }
    ShowMessage("Ads not ready yet!");
    if (CheckInternet()) {
        LogAdEvent("ads_reward_fail", "RewardedVideoAdNotReady_InternetReady", "");
    } else {
        ShowMessage("No internet connection!");
        LogAdEvent("ads_reward_fail", "RewardedVideoAdNotReady_InternetNotReady", "");
    }
}

void AdsManager::ShowMessage(const std::string& msg) {
    engine::Application::ShowToast(msg);
}

// ---- banner and MREC ----

void AdsManager::ShowBanner(MediatedAdPosition position) {
    if (!BannerOn() || isDebug) {
        return;
    }
    // Set even while the SDK has not started: the delayed step in SetUpBanner() reads it and shows
    // the banner then.
    isBannerShowing = true;
    Sdk().UpdateBannerPosition(BannerAdUnitId, position);
    Sdk().ShowBanner(BannerAdUnitId);
}

void AdsManager::HideBanner() {
    isBannerShowing = false;
    Sdk().HideBanner(BannerAdUnitId);
}

void AdsManager::ShowMrecUnit(const char* logLine) {
    engine::Debug::LogError(logLine);
    if (MrecOn() && !isDebug) {
        // A configured unit id replaces the member itself, so later moves, hides and visibility
        // checks address the same MREC that is shown here. An empty one leaves the current id in
        // place.
        if (const RemoteConfigControl* config = Config(); config && !config->mrec_ad_id.empty()) {
            MrecAdUnitId = config->mrec_ad_id;
        }
        Sdk().ShowMrec(MrecAdUnitId);
    }
}

void AdsManager::MoveMrec(MediatedAdPosition position) {
    Sdk().UpdateMrecPosition(MrecAdUnitId, position);
}

void AdsManager::ShowMRECsBottom(bool isHideBanner) {
    ShowMrecUnit("===MREC Bot");
    if (isHideBanner) {
        HideBanner();
    }
    // The move comes after ShowMrecUnit(), which may have switched MrecAdUnitId; the other
    // placements keep the same order.
    MoveMrec(MediatedAdPosition::BottomCenter);
}

void AdsManager::ShowMRECsTop(bool isHideBanner) {
    ShowMrecUnit("===MREC Top");
    if (isHideBanner) {
        HideBanner();
    }
    MoveMrec(MediatedAdPosition::TopCenter);
}

void AdsManager::ShowMRECsCenter() {
    ShowMrecUnit("===MREC Center");
    MoveMrec(MediatedAdPosition::Centered);
}

void AdsManager::ShowMRECsCustom() {
    ShowMrecUnit("===MREC Bot");
    Sdk().UpdateMrecPosition(MrecAdUnitId, engine::Vector2{mrecBottomX, mrecBottomY});
}

void AdsManager::HideMRECs(bool isShowBanner) {
    engine::Debug::LogError("===HIDE MREC");
    Sdk().HideMrec(MrecAdUnitId);
    if (isShowBanner) {
        ShowBanner(MediatedAdPosition::BottomCenter);
    }
}

bool AdsManager::IsMrecShowing() const {
    return Sdk().Mrec(MrecAdUnitId).visible;
}

void AdsManager::ShowMrecCollap(bool isIgnoreCapping) {
    if (isDebug) {
        return;
    }
    if (!MrecOn()) {
        ShowBanner(MediatedAdPosition::BottomCenter);
        return;
    }
    // Means that the screen wants the collapsible MREC, not that it is visible. It is set before
    // the checks below, so a request that only gets the banner for now is taken up again when the
    // capping wait ends.
    _isShowingMrec = true;
    engine::Debug::Log(std::string("isDoneIntervalMrec: ") + TrueFalse(isDoneIntervalMrec) +
                       " | isIgnoreCapping: " + TrueFalse(isIgnoreCapping));
    if (isDoneIntervalMrec || isIgnoreCapping) {
        if (!_mrecIsLoaded) {
            ShowBanner(MediatedAdPosition::BottomCenter);
            return;
        }
        engine::GameObject* frame = objMrecColapp.Get();
        // A frame that is already open keeps its running life timer; going on would start a second
        // one.
        if (frame && frame->ActiveSelf()) {
            return;
        }
        if (frame) {
            frame->SetActive(true);
        }
        ShowMRECsBottom(true);
        const RemoteConfigControl* config = Config();
        const int life = config ? config->mrec_collap_life_time : FallbackMrecLifeSeconds;
        engine::Ref<AdsManager> self(*this);
        // Counts real time, so the MREC also collapses while the game is frozen. Without a
        // configuration holder it stays for 6 seconds.
        _mrecLifeTimer =
            DelayedActionExtensions::ActionWaitRealTime(*this, static_cast<float>(life), [self] {
                if (AdsManager* live = self.Get()) {
                    // The handle is cleared first, so the close button does not try to stop a
                    // timer that has already run.
                    live->_mrecLifeTimer = {};
                    live->CollapseMrec();
                }
            });
        return;
    }
    if (isBannerShowing) {
        return;
    }
    ShowBanner(MediatedAdPosition::BottomCenter);
}

// Both the life timer and the close button end here. The frame is closed and the capping wait
// starts whether or not the MREC is still wanted.
void AdsManager::CollapseMrec() {
    // A screen that gave the collapsible MREC up may have put its own MREC there since; only a
    // collapse of the MREC still wanted hides it and brings the banner back.
    if (_isShowingMrec) {
        HideMRECs(true);
    }
    if (engine::GameObject* frame = objMrecColapp.Get()) {
        frame->SetActive(false);
    }
    SetAdsIntervalMrec();
}

void AdsManager::SetAdsIntervalMrec() {
    // Starts the pause between two MRECs. With the fallback values one is up for 6 real seconds,
    // then the banner takes over for 90 seconds of game time, after which the MREC returns by
    // itself if the screen still wants it.
    isDoneIntervalMrec = false;
    const RemoteConfigControl* config = Config();
    const int capping = config ? config->mrec_ad_capping_time : FallbackMrecCappingSeconds;
    Later(static_cast<float>(capping), [this] {
        isDoneIntervalMrec = true;
        if (_isShowingMrec) {
            ShowMrecCollap(false);
        }
    });
}

// Gives the collapsible MREC up: with the flag down, a capping wait that ends later does not
// reopen it, and a late collapse does not hide an MREC the next screen has put up. The banner
// returns only when both arguments are true.
void AdsManager::HideMrecCollap(bool isHideMrec, bool isShowBanner) {
    _isShowingMrec = false;
    if (engine::GameObject* frame = objMrecColapp.Get()) {
        frame->SetActive(false);
    }
    if (isHideMrec) {
        HideMRECs(isShowBanner);
    }
}

void AdsManager::SetOnHideMRECCanShowAOA() {
    AppOpenAdManager::ResumeFromAds = false;
}

void AdsManager::CheckBanner() {
    // The old listeners go first, because SetUpBanner() adds a full set again and each banner
    // event would otherwise be handled and reported twice.
    for (auto& undo : _unsubscribeBanner) {
        undo();
    }
    _unsubscribeBanner.clear();
    SetUpBanner();
}

void AdsManager::TryInitAndRequestAd() {
    if (CheckInternet() && !Sdk().IsStarted()) {
        InitAds();
    }
    // If the SDK is not ready yet, these two calls differ: the rewarded load is simply skipped,
    // while the interstitial load schedules its own retry.
    LoadRewardedAd();
    LoadInterstitial();
    SetUpBanner();
}
