#pragma once

#include "engine/anim/MeshRenderer.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Kivo::Runtime {

// Stretches a background sprite (the MeshRenderer on its object) over the main camera's whole
// view, once at start-up: scale = (view width / sprite width, view height / sprite height, 1),
// the sprite's size being its local size in world units. Main thread only.
class ScaleToFitScreen : public engine::Component {
  public:
    engine::Ref<engine::MeshRenderer> sr;

  protected:
    void Start() override;
};

}  // namespace Kivo::Runtime
