#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Kivo::Runtime {

enum class BillboardType { LookAtCamera = 0, CameraForward = 1 };

// Turns its object towards the main camera after all updates of every frame: either to look
// at the camera's position (world up as up) or to share the camera's forward direction. Locked
// axes keep the Euler angle (degrees, world) the object had when the component awoke.
class Billboard : public engine::Component {
  public:
    BillboardType billboardType = BillboardType::LookAtCamera;
    bool lockX = false;
    bool lockY = false;
    bool lockZ = false;
    engine::Vector3 originalRotation;

  protected:
    void Awake() override;
    void LateUpdate() override;
};

}  // namespace Kivo::Runtime
