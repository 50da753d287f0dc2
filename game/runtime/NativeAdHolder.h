#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Event.h"

namespace Kivo::Runtime {

// A view on a screen that shows one native ad. The ads code fills it and raises its events;
// panels only listen and switch its object on and off. Main thread only: whoever loads ads on
// another thread posts to the main-thread queue before raising these.
class NativeAdHolder : public engine::Component {
  public:
    // An ad arrived and is shown in this view.
    engine::Event<> AdLoaded;
    // Loading failed; the argument is the ad service's error message.
    engine::Event<std::string> AdFailedToLoad;

  protected:
    void OnDestroy() override;
};

}  // namespace Kivo::Runtime
