#include "app/FrameComposer.h"

#include <algorithm>

#include "engine/anim/WorldRenderer.h"
#include "engine/render/RenderList.h"
#include "engine/ui/UiSystem.h"
#include "game/screens/ScreenBackdrop.h"

namespace app {

namespace {
// The backdrop outside the play area is darker, so the eye finds the controls.
constexpr float OutsideBrightness = 0.55f;
}  // namespace

void ComposeFrame(engine::RenderList& list, engine::Color clearColor) {
    list.Reset();
    list.SetClearColor(clearColor);
    engine::WorldRenderer::DrawWorld(list);
    engine::UiSystem::BuildRenderList(list);
}

void ComposeBackdrop(engine::RenderList& list, engine::Color clearColor, int windowWidth,
                     int windowHeight) {
    list.Reset();
    list.SetClearColor(clearColor);
    const float w = static_cast<float>(windowWidth);
    const float h = static_cast<float>(windowHeight);
    for (const Kivo::Runtime::ScreenBackdrop::Layer& layer :
         Kivo::Runtime::ScreenBackdrop::VisibleLayers()) {
        const engine::Color tint{layer.color.r * OutsideBrightness,
                                 layer.color.g * OutsideBrightness,
                                 layer.color.b * OutsideBrightness, layer.color.a};
        const engine::Rect& source = layer.sprite.rect;
        if (!layer.sprite || source.width <= 0.0f || source.height <= 0.0f) {
            list.AddQuad(engine::Quad::FromRect({0.0f, 0.0f, w, h}), tint);
            continue;
        }
        const float scale = std::max(w / source.width, h / source.height);
        const float coverWidth = source.width * scale;
        const float coverHeight = source.height * scale;
        const engine::Rect cover{(w - coverWidth) * 0.5f, (h - coverHeight) * 0.5f, coverWidth,
                                 coverHeight};
        list.AddSprite(layer.sprite, engine::Quad::FromRect(cover), tint);
    }
}

}  // namespace app
