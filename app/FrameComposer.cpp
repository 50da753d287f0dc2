/*
 * Fills the two render lists of a frame: one with the game's world and UI, the other with the
 * dimmed backdrop for a window larger than the play area. Both empty their list first, so a caller
 * can reuse it from frame to frame.
 */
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

// The UI is added after the world so that it lies on top.
void ComposeFrame(engine::RenderList& list, engine::Color clearColor) {
    list.Reset();
    list.SetClearColor(clearColor);
    engine::WorldRenderer::DrawWorld(list);
    engine::UiSystem::BuildRenderList(list);
}

void ComposeBackdrop(engine::RenderList& list, engine::Color clearColor, int windowWidth,
                     int windowHeight, const PixelRect& area) {
    list.Reset();
    list.SetClearColor(clearColor);
    const float w = static_cast<float>(windowWidth);
    const float h = static_cast<float>(windowHeight);
    for (const Kivo::Runtime::ScreenBackdrop::Layer& layer :
         Kivo::Runtime::ScreenBackdrop::VisibleLayers()) {
        const engine::Color tint{layer.color.r * OutsideBrightness,
                                 layer.color.g * OutsideBrightness,
                                 layer.color.b * OutsideBrightness, layer.color.a};
        // A layer without a picture, or an area without a size to divide by, becomes a plain fill
        // of the window.
        if (!layer.sprite || area.width <= 0 || area.height <= 0) {
            list.AddQuad(engine::Quad::FromRect({0.0f, 0.0f, w, h}), tint);
            continue;
        }
        const float areaWidth = static_cast<float>(area.width);
        const float areaHeight = static_cast<float>(area.height);
        // The larger ratio covers the window without stretching: an area of 720x1440 in a
        // 2880x1440 window gives max(4, 1) = 4, so a 2880x5760 picture centred at y -2160.
        const float scale = std::max(w / areaWidth, h / areaHeight);
        const float coverWidth = areaWidth * scale;
        const float coverHeight = areaHeight * scale;
        const engine::Rect cover{(w - coverWidth) * 0.5f, (h - coverHeight) * 0.5f, coverWidth,
                                 coverHeight};
        list.AddSprite(layer.sprite, engine::Quad::FromRect(cover), tint);
    }
}

}  // namespace app
