#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/RawImage.h"

namespace Kivo::Runtime {

// Scrolls a background texture sideways: every frame the uv rectangle's x moves by
// -Speed / 20 per second of game time (Speed 1: 0.05 of the texture's width a second, to the
// left). Main thread only.
class FxBg : public engine::Component {
  public:
    engine::Ref<engine::RawImage> _rawScrollFx;
    float Speed = 1.0f;

  protected:
    void Update() override;
};

}  // namespace Kivo::Runtime
