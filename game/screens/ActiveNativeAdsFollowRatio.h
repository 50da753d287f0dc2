#pragma once

#include "engine/core/Component.h"

namespace Kivo::Runtime {

// Keeps a native-ad view only on screens of 1:2 or taller: at start-up its own object is
// deactivated when aspect (width / height) is above aspectRatioThreshold. Main thread only.
class ActiveNativeAdsFollowRatio : public engine::Component {
  public:
    float aspectRatioThreshold = 0.5f;

  protected:
    void Start() override;
};

}  // namespace Kivo::Runtime
