#pragma once

#include "engine/core/GameObject.h"

class AdsManager;

// The ad components of the scenes. AddAdComponents puts the direct interstitial next to the ad
// controller on the services object, switches ads off for `--ads off` (isDebug) and builds the
// collapsible MREC's frame with its close button over the bottom MREC. AddAdStartup puts the
// start-up of the ad SDKs and its consent component on an object of the first scene. Main
// thread only.
namespace content::layouts {

void AddAdComponents(engine::GameObject& services, AdsManager& ads);
void AddAdStartup(engine::GameObject& object);

}  // namespace content::layouts
