#pragma once

#include <functional>
#include <memory>

#include "engine/core/Component.h"

namespace services {
class MobileInterstitialAd;
}  // namespace services

// The direct interstitial: one interstitial of the mobile ads SDK, loaded without mediation,
// the last choice of AdsManager's interstitial decision. A load happens only when asked (start-up
// and a show with nothing showable); errors are logged and not retried. The SDK raises its
// events on its own thread; every handler posts its work to the main-thread queue before it
// touches this component. Call from the main thread.
class AdmobIntertitialAds : public engine::Component {
  public:
    // Same as LoadInterstitial().
    void Init();
    // Throws away a held ad and loads a new one for intertitial_ad_id.
    void LoadInterstitial();
    // An ad is held and the SDK says it can be shown.
    [[nodiscard]] bool IsCanShowInterstitial() const;
    // Shows the held ad and runs callBackClose when it closes or fails to open. With nothing
    // showable it starts a load and keeps the callback for the next show that ends.
    void ShowInterstitial(std::function<void()> callBackClose);
    void DestroyInterstitial();

  protected:
    void OnDestroy() override;

  private:
    void Keep(std::shared_ptr<services::MobileInterstitialAd> ad);
    // The show in progress has ended (closed or failed to open).
    void EndShow();

    std::shared_ptr<services::MobileInterstitialAd> _interstitialAd;
    std::function<void()> _callBackCloseInters;
    // Answers of loads made before the latest one are dropped.
    int _loadSerial = 0;
};
