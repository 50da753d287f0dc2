#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/time/Routine.h"
#include "engine/ui/Event.h"
#include "game/ads/AdmobIntertitialAds.h"
#include "game/ads/AdmobNativeIntertitial.h"
#include "services/ads/mediation/MediatedAdInfo.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace services {
class MediationSdk;
}  // namespace services

// The one ad controller: screens hand it the action that continues the game and a placement,
// and it decides whether a full-screen ad comes first (native, then mediated, then direct,
// paced by one shared interval). Whatever happens, the continuation runs exactly once: at once
// when no ad is shown, or when the ad that was shown has gone away. It also drives the ad
// mediation SDK: banner, MREC (placed or collapsible), mediated interstitial and rewarded video,
// with load retries and their analytics. One instance, kept across scene loads. Main thread
// only (the mediation SDK calls back on the main thread); times are in seconds.
class AdsManager : public engine::Component {
  public:
    static inline engine::Ref<AdsManager> instance;
    // Continuation of the interstitial on screen; placement of the latest interstitial request.
    static inline std::function<void()> actionFullAds;
    static inline std::string forceAdsPosition;
    // Continuation (the unlock) of the rewarded video on screen; placement of the latest
    // rewarded request.
    static inline std::function<void()> actionRewarded;
    static inline std::string rewardAdsPosition;

    // When true no ad is ever shown: every request continues at once, no banner is created and
    // the collapsible MREC's close button is not wired. The SDKs are still started.
    bool isDebug = false;
    // True when the interstitial interval has run out.
    bool doneAdsInterval = true;
    // Set when a mediated interstitial or a rewarded video starts.
    bool isAdsShowing = false;
    engine::Ref<AdmobNativeIntertitial> nativeIntertitial;
    engine::Ref<AdmobIntertitialAds> AdmobIntertitial;

    // Mediation units of the build; the MREC unit in use is replaced by mrec_ad_id at each show.
    std::string InterstitialAdUnitId;
    std::string RewardedAdUnitId;
    std::string BannerAdUnitId;
    std::string MrecAdUnitId;
    bool isBannerShowing = false;
    // Consecutive failed loads (the interstitial's also counts tries before the SDK started).
    int interstitialRetryAttempt = 0;
    int rewardedRetryAttempt = 0;
    int bannerRetryAttempt = 0;
    int mrecsRetryAttempt = 0;
    // Game-clock second of the last interstitial load request.
    int tracking_timeLoadAds = 0;
    // Pixels per dp, and the top-left corner (dp) of the MREC's computed place.
    float screenDensity = 1.0f;
    float mrecBottomX = 0.0f;
    float mrecBottomY = 0.0f;
    // True when the collapsible MREC may show again.
    bool isDoneIntervalMrec = true;
    // Frame of the collapsible MREC with its close button; active while it is up.
    engine::Ref<engine::GameObject> objMrecColapp;
    engine::Ref<engine::Button> btnCloseMrecCollap;

    AdsManager();

    [[nodiscard]] bool DoneAdsInterval() const { return doneAdsInterval; }
    void SetDoneAdsInterval(bool value) { doneAdsInterval = value; }
    // True while the current screen wants the collapsible MREC.
    [[nodiscard]] bool IsShowingMrec() const { return _isShowingMrec; }

    // Shows at most one interstitial, then runs actionDone (may be empty). hasAd (may be empty)
    // runs just before a mediated or direct interstitial is shown. ignore_ads_intervalMrec lets
    // the native interstitial skip the interval, ignore_ads_interval the other two.
    void ShowAdUnit(std::function<void()> actionDone, const std::string& position,
                    std::function<void()> hasAd, bool ignore_ads_intervalMrec,
                    bool ignore_ads_interval);
    // Shows a rewarded video; actionDone (the reward) runs only when the SDK reports the
    // reward. With nothing ready the player gets a toast and nothing is granted.
    void ShowRewardVideo(std::function<void()> actionDone, const std::string& position);

    // Starts (or restarts) the interval: doneAdsInterval false for inter_ad_capping_time
    // seconds of game time, read when it starts; a running interval is discarded.
    void SetAdsInterval();
    void CheckResetAdsInterval();
    // Adds 1 to "done_ads" and saves the preferences; IsDone: "done_ads" > 0.
    void SetDone();
    [[nodiscard]] bool IsDone() const;
    // "NoAds" is not 0.
    [[nodiscard]] bool IsNoAds() const;
    [[nodiscard]] bool CheckInternet() const;
    // Starts the mediation SDK; its formats are set up once it reports itself started.
    void InitAds();
    // Requests native ads for the native interstitial and loads the direct interstitial.
    void InitAdmob();
    // Forwards to AnalyticsManager::LogAdsEvent when a logger exists.
    void LogAdEvent(const std::string& evName, const std::string& placement,
                    const std::string& error);

    // Loads the mediated interstitial / true when one is ready.
    void LoadInterstitial();
    [[nodiscard]] bool CheckLoadSDK() const;
    // Delay before the next load after `failures` consecutive failures: 2, 4, 8 ... 64 s.
    [[nodiscard]] static float RetryDelaySeconds(int failures);

    // Banner at a position (callers use bottom centre) / hidden.
    void ShowBanner(services::MediatedAdPosition position);
    void HideBanner();
    // The MREC at bottom centre, top centre, centre, or at (mrecBottomX, mrecBottomY).
    void ShowMRECsBottom(bool isHideBanner);
    void ShowMRECsTop(bool isHideBanner);
    void ShowMRECsCenter();
    void ShowMRECsCustom();
    void HideMRECs(bool isShowBanner);
    // The MREC unit in use is asked to show, at any place (panels that no ad may cover).
    [[nodiscard]] bool IsMrecShowing() const;
    // Asks for / gives up the collapsible MREC: up for mrec_collap_life_time (real time), then
    // the banner for mrec_ad_capping_time (game time), then up again while still wanted.
    void ShowMrecCollap(bool isIgnoreCapping);
    void HideMrecCollap(bool isHideMrec, bool isShowBanner);
    void SetAdsIntervalMrec();
    // Clears the app-open suppression flag.
    void SetOnHideMRECCanShowAOA();
    // Unsubscribes the banner handlers and sets the banner up again.
    void CheckBanner();
    // Starts the SDK when the network is up, then loads a rewarded video and an interstitial
    // and sets the banner up.
    void TryInitAndRequestAd();
    // A short toast for the player.
    static void ShowMessage(const std::string& msg);

    // Raised first thing in every ShowAdUnit / ShowRewardVideo with the placement, before any
    // decision (tests and the debug overlay watch the requests through it).
    engine::Event<const std::string&> OnAdUnitRequest;
    engine::Event<const std::string&> OnRewardRequest;
    // How many ShowAdUnit / ShowRewardVideo requests came in, and the last placement.
    [[nodiscard]] int AdUnitRequests() const { return _adUnitRequests; }
    [[nodiscard]] const std::string& LastAdUnitPosition() const { return _lastAdUnitPosition; }
    [[nodiscard]] int RewardRequests() const { return _rewardRequests; }
    // Tests and the soak: ShowAdUnit calls that brought a continuation, the continuations that
    // ran, and runs of one that had run already. Each must run exactly once: once no ad is up
    // the first two are equal and the third is 0.
    [[nodiscard]] int AdUnitContinuationsGiven() const { return _adUnitContinuationsGiven; }
    [[nodiscard]] int AdUnitContinuationsRun() const { return _adUnitContinuationsRun; }
    [[nodiscard]] int AdUnitContinuationsRepeated() const { return _adUnitContinuationsRepeated; }

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    [[nodiscard]] static services::MediationSdk& Sdk();
    engine::Routine IntervalRoutine(float seconds);
    // Steps shared by the mediated and the direct interstitial just before either is shown.
    void BeforeFullScreenAd(std::function<void()> actionDone, const std::function<void()>& hasAd);
    // The close of a mediated or direct interstitial: the stored continuation runs once.
    void CompleteFullScreenAd();
    void OnSdkInitialized();
    void SetUpBanner();
    void SetUpMrec();
    void SetUpInterstitial();
    void SetUpRewarded();
    void LoadRewardedAd();
    void CollapseMrec();
    void MoveMrec(services::MediatedAdPosition position);
    // Shows the MREC unit named by the remote configuration unless switched off; the log line
    // comes first in any case.
    void ShowMrecUnit(const char* logLine);
    void Later(float seconds, std::function<void()> action);

    engine::RoutineHandle _intervalRoutine;
    engine::RoutineHandle _mrecLifeTimer;
    bool _mrecIsLoaded = false;
    bool _isShowingMrec = true;
    // Undo the subscriptions to the SDK's events (the banner's apart: CheckBanner renews them).
    std::vector<std::function<void()>> _unsubscribe;
    std::vector<std::function<void()>> _unsubscribeBanner;
    int _adUnitRequests = 0;
    std::string _lastAdUnitPosition;
    int _rewardRequests = 0;
    int _adUnitContinuationsGiven = 0;
    int _adUnitContinuationsRun = 0;
    int _adUnitContinuationsRepeated = 0;
};
