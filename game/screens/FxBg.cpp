/*
 * Shifts the uv rectangle in proportion to frame time, so the scroll rate does not depend on the
 * frame rate.
 */
#include "game/screens/FxBg.h"

#include "engine/time/Time.h"

namespace Kivo::Runtime {

void FxBg::Update() {
    if (engine::RawImage* image = _rawScrollFx.Get()) {
        engine::Rect uv = image->UvRect();
        uv.x += engine::Time::DeltaTime() * Speed / -20.0f;
        image->SetUvRect(uv);
    }
}

}  // namespace Kivo::Runtime
