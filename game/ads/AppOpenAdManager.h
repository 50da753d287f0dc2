#pragma once

#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/ads/AppOpenAdSource.h"

// Owns the app-open ad: loads one as soon as the mobile ads SDK has started (up to three tries
// a cycle), shows it when the first loading screen finishes and loads the next after it. It also
// watches the app going to the background: coming back asks AdsManager for a "resume_app"
// interstitial unless an ad caused the absence (ResumeFromAds) or a native ad's page was opened
// (ResumeAppNative). One instance, kept across scene loads. Main thread only; SDK callbacks are
// posted to the main-thread queue before they touch anything here.
class AppOpenAdManager : public engine::Component {
  public:
    static inline engine::Ref<AppOpenAdManager> instance;
    // Continuation of the app-open show in progress.
    static inline std::function<void()> actionFullAds;
    // While true, a return from the background requests no ad.
    static inline bool ResumeFromAds = false;
    // While true, going away and coming back are ignored (a native interstitial's ad was
    // clicked).
    static inline bool ResumeAppNative = false;

    // True until the first loading screen of the run has finished.
    bool isStart = true;
    bool isShowingAd = false;
    // Load attempt within the current cycle, 1 to 3.
    int tierIndex = 1;

    // Loads the first ad and asks AdsManager for the other mobile-ads formats. Called once the
    // mobile ads SDK has started.
    void Init();
    // Loads an app-open ad for open_ad_id unless one is held.
    void LoadAd();
    // Shows the held ad; actionDone runs once, on whichever comes first of paid, closed and
    // failed to open, or at once when nothing is shown. Virtual so a test can end the step
    // later.
    virtual void ShowAdIfAvailable(std::function<void()> actionDone);
    [[nodiscard]] bool IsAdAvailable() const { return _ad != nullptr; }
    [[nodiscard]] bool CanShowAds() const { return _ad != nullptr && !isShowingAd; }

  protected:
    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

  private:
    void OnLoaded(std::shared_ptr<AppOpenAd> ad);
    void OnLoadFailed(const std::string& message);
    static void RunContinuation();
    // Starts the mobile ads SDK with a completion that does nothing: the ad start-up starts it
    // again with the real one.
    static void StartMobileAds();

    std::shared_ptr<AppOpenAd> _ad;
    std::shared_ptr<AppOpenAd> _showing;
    bool _loading = false;
};
