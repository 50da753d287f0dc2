#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/ui/Event.h"

// The native interstitial: a native ad drawn by the game full screen. For now it never has an
// ad ready; its two events are in place so the sound performers can subscribe. Main thread only.
class AdmobNativeIntertitial : public engine::Component {
  public:
    // Raised when the full-screen template opens / after it closes.
    engine::Event<> OnPauseEvent;
    engine::Event<> OnUnpauseEvent;
    // Continuation of the show in progress, may be empty.
    std::function<void()> ChangePanelAfterTurnOffAmobNativeInter;

    // True when an ad is in stock.
    [[nodiscard]] bool IsNativeReady() const;
    // Loads one native ad unless the stock is full (no ads yet).
    void RequestNativeAds();
    // Shows the template with `actionDone` as its continuation; with nothing in stock it runs
    // the continuation at once.
    void ShowAdsNative(std::function<void()> actionDone);
};
