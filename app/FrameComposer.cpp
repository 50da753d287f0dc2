#include "app/FrameComposer.h"

#include "engine/anim/WorldRenderer.h"
#include "engine/render/RenderList.h"
#include "engine/ui/UiSystem.h"

namespace app {

void ComposeFrame(engine::RenderList& list, engine::Color clearColor) {
    list.Reset();
    list.SetClearColor(clearColor);
    engine::WorldRenderer::DrawWorld(list);
    engine::UiSystem::BuildRenderList(list);
}

}  // namespace app
