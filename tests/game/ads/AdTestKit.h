#pragma once

#include <functional>
#include <ostream>
#include <sstream>
#include <string>

#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/ads/AdsManager.h"
#include "services/ads/AdSimulation.h"
#include "services/ads/mediation/MediationSdk.h"
#include "services/ads/mobile/MobileAdsSdk.h"

// Driving the simulated ad SDKs from game tests: fresh SDKs per test, a started mediation SDK
// with its formats loaded, and the outcomes a full-screen ad can have.
namespace kivo::test {

// Fresh SDKs and simulation for the life of a test (their state is process-wide), network on.
class AdSdkScope {
  public:
    AdSdkScope() {
        Reset();
        engine::Application::SetNetworkMode(engine::NetworkMode::On);
    }
    ~AdSdkScope() {
        Reset();
        engine::Application::SetNetworkMode(engine::NetworkMode::Auto);
    }
    AdSdkScope(const AdSdkScope&) = delete;
    AdSdkScope& operator=(const AdSdkScope&) = delete;

    static services::AdSimulation& Sim() { return services::AdSimulation::Instance(); }

  private:
    static void Reset() {
        // The SDKs first: their pending answers die with them, before the simulation goes.
        services::MobileAdsSdk::ResetInstance();
        services::MediationSdk::ResetInstance();
        services::AdSimulation::ResetInstance();
        AdsManager::actionFullAds = nullptr;
        AdsManager::actionRewarded = nullptr;
        AdsManager::forceAdsPosition.clear();
        AdsManager::rewardAdsPosition.clear();
    }
};

// What happens to the full-screen ad a caller asks for.
enum class AdOutcome {
    Completed,      // shown, watched to the end, closed
    NotReady,       // nothing loaded: every load comes back without a fill
    ClosedEarly,    // shown and closed before its countdown ended
    DisplayFailed,  // loaded, but it fails to show
};

inline std::ostream& operator<<(std::ostream& out, AdOutcome outcome) {
    switch (outcome) {
        case AdOutcome::Completed: return out << "Completed";
        case AdOutcome::NotReady: return out << "NotReady";
        case AdOutcome::ClosedEarly: return out << "ClosedEarly";
        case AdOutcome::DisplayFailed: return out << "DisplayFailed";
    }
    return out;
}

// The one table of ad outcomes that every rewarded caller runs: only a video watched to the end
// grants its reward; a request with nothing loaded tells the player so. An interstitial caller
// (the record step) goes on exactly once whatever the outcome, once the ad has gone.
struct AdOutcomeCase {
    AdOutcome outcome;
    bool rewardGranted;
    bool notReadyToast;
};

inline constexpr AdOutcomeCase AdOutcomeTable[] = {
    {AdOutcome::Completed, true, false},
    {AdOutcome::NotReady, false, true},
    {AdOutcome::ClosedEarly, false, false},
    {AdOutcome::DisplayFailed, false, false},
};

inline std::ostream& operator<<(std::ostream& out, const AdOutcomeCase& c) {
    return out << c.outcome;
}

inline std::string OutcomeName(const AdOutcomeCase& c) {
    std::ostringstream out;
    out << c.outcome;
    return out.str();
}

// Sets the outcome up before the ad controller starts the mediation SDK, starts it and lets
// `format` load. `step(seconds)` advances the test's clock. The loading screen has finished
// once ("done_ads"), so interstitials are allowed.
inline void PrepareAds(AdsManager& ads, services::AdFormat format, AdOutcome outcome,
                       const std::function<void(double)>& step) {
    if (outcome == AdOutcome::NotReady) {
        AdSdkScope::Sim().SetFillRate(format, 0.0);
    }
    if (outcome == AdOutcome::DisplayFailed) {
        AdSdkScope::Sim().InjectShowFailure(format, services::AdFailure::InternalError);
    }
    ads.SetDone();
    ads.InitAds();
    // Start (0.2 s), set-up delay (1 s), load latency (0.5 s), in frames of up to 0.25 s.
    step(2.5);
}

// Plays the ad now on screen (if any) out as the outcome says.
inline void FinishAd(AdOutcome outcome, const std::function<void(double)>& step) {
    step(0.1);
    if (outcome == AdOutcome::Completed) {
        AdSdkScope::Sim().FinishCountdown();
        step(0.5);
    }
    AdSdkScope::Sim().CloseFullScreen();
    step(0.5);
}

}  // namespace kivo::test
