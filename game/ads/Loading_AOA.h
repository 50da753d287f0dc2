#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Slider.h"
#include "game/runtime/ResourceAttribute.h"
#include "game/runtime/Singleton.h"

// A loading overlay that puts a progress bar in front of an app-open ad: the bar runs to 0.9
// (in 1 s when an ad is held, else in 6 s, on game time), the ad shows, and the overlay goes.
// Nothing in the game opens it; authored content may. Main thread only.
class Loading_AOA : public Kivo::Runtime::Singleton<Loading_AOA> {
  public:
    static constexpr Kivo::Runtime::ResourceAttribute Resource{"Ads/Loading_AOA"};

    engine::Ref<engine::Slider> _slider;
    engine::Ref<engine::GameObject> _objLoading;
    // Whether the collapsible MREC was wanted when the overlay opened.
    bool isShowingMrec = false;

    void Show();
    [[nodiscard]] bool IsShowing() const { return _isShowing; }

  private:
    void Finish();

    bool _isShowing = false;
};
