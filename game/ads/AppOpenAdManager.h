#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

// The app-open ad step at the end of the loading screen. There is no app-open ad yet: this
// stand-in ends the step at once, so ShowAdIfAvailable runs its action before it returns.
// One instance, kept across scene loads. Main thread only.
class AppOpenAdManager : public engine::Component {
  public:
    static inline engine::Ref<AppOpenAdManager> instance;
    // While true, a return from the background requests no ad.
    static inline bool ResumeFromAds = false;

    // True until the loading screen of the run has finished.
    bool isStart = true;

    // Shows the app-open ad when one is loaded and runs actionDone (may be empty) once the
    // step is over; with no ad, at once. Virtual so a test can end the step later.
    virtual void ShowAdIfAvailable(std::function<void()> actionDone);

  protected:
    void Awake() override;
    void OnDestroy() override;
};
