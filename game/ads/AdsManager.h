#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/time/Routine.h"
#include "engine/ui/Event.h"
#include "game/ads/AdmobNativeIntertitial.h"

// The one ad controller: screens hand it the action that continues the game and a placement,
// and it decides whether a full-screen ad comes first. Whatever happens, the continuation runs
// exactly once. For now no ad is ever shown: ShowAdUnit continues at once and a rewarded request
// grants its reward at once. One instance, kept across scene loads. Main thread only.
class AdsManager : public engine::Component {
  public:
    static inline engine::Ref<AdsManager> instance;
    // Continuation of the interstitial on screen; placement of the latest interstitial request.
    static inline std::function<void()> actionFullAds;
    static inline std::string forceAdsPosition;

    // When true no ad is ever shown.
    bool isDebug = false;
    // True when the interstitial interval has run out.
    bool doneAdsInterval = true;
    bool isAdsShowing = false;
    // The native interstitial; none by default.
    engine::Ref<AdmobNativeIntertitial> nativeIntertitial;

    [[nodiscard]] bool DoneAdsInterval() const { return doneAdsInterval; }
    void SetDoneAdsInterval(bool value) { doneAdsInterval = value; }

    // Shows at most one interstitial, then runs actionDone (may be empty). hasAd (may be empty)
    // runs just before a mediated or direct interstitial is shown.
    void ShowAdUnit(std::function<void()> actionDone, const std::string& position,
                    std::function<void()> hasAd, bool ignore_ads_intervalMrec,
                    bool ignore_ads_interval);
    // Shows a rewarded video; actionDone is the reward.
    void ShowRewardVideo(std::function<void()> actionDone, const std::string& position);
    // True when a mediated interstitial is ready (settable for tests: SetLoadSDK).
    [[nodiscard]] bool CheckLoadSDK() const { return _interstitialReady; }
    void SetLoadSDK(bool ready) { _interstitialReady = ready; }

    // Starts (or restarts) the interval: doneAdsInterval false for inter_ad_capping_time
    // seconds of game time, read when it starts.
    void SetAdsInterval();
    void CheckResetAdsInterval();
    // Adds 1 to "done_ads" and saves the preferences; IsDone: "done_ads" > 0.
    void SetDone();
    [[nodiscard]] bool IsDone() const;
    [[nodiscard]] bool IsNoAds() const;
    [[nodiscard]] bool CheckInternet() const;
    void InitAds();
    void InitAdmob();
    void LogAdEvent(const std::string& evName, const std::string& placement,
                    const std::string& error);

    // Collapsible MREC and banner requests of the screens; no ads yet.
    void ShowMrecCollap(bool isIgnoreCapping);
    void HideMrecCollap(bool isHideMrec, bool isShowBanner);
    void ShowMRECsBottom(bool isHideBanner);
    void HideMRECs(bool isShowBanner);
    // The MREC in the centre of the screen (the MREC interstitial's frame); whether the screen
    // wants the collapsible MREC. No MREC yet.
    void ShowMRECsCenter() {}
    [[nodiscard]] bool IsShowingMrec() const { return false; }

    // Raised first thing in every ShowAdUnit / ShowRewardVideo with the placement, before any
    // decision (tests and the debug overlay watch the requests through it).
    engine::Event<const std::string&> OnAdUnitRequest;
    engine::Event<const std::string&> OnRewardRequest;
    // How many ShowAdUnit / ShowRewardVideo requests came in, and the last placement.
    [[nodiscard]] int AdUnitRequests() const { return _adUnitRequests; }
    [[nodiscard]] const std::string& LastAdUnitPosition() const { return _lastAdUnitPosition; }
    [[nodiscard]] int RewardRequests() const { return _rewardRequests; }

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    engine::Routine IntervalRoutine(float seconds);

    bool _interstitialReady = false;
    engine::RoutineHandle _intervalRoutine;
    int _adUnitRequests = 0;
    std::string _lastAdUnitPosition;
    int _rewardRequests = 0;
};
