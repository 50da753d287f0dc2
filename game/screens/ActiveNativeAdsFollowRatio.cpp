/*
 * Decides once, in Start; an aspect exactly equal to the threshold leaves the object active.
 */
#include "game/screens/ActiveNativeAdsFollowRatio.h"

#include "engine/core/GameObject.h"
#include "game/screens/ScreenAspect.h"

namespace Kivo::Runtime {

void ActiveNativeAdsFollowRatio::Start() {
    if (ScreenAspect() > aspectRatioThreshold) {
        GetGameObject().SetActive(false);
    }
}

}  // namespace Kivo::Runtime
