/*
 * Draws one mesh through the drawer that skeletons also use, applying the object's transform
 * before the projection to screen.
 */
#include "engine/anim/MeshRenderer.h"

#include "engine/anim/SkeletonDrawer.h"
#include "engine/core/Transform.h"

namespace engine {

void MeshRenderer::Draw(RenderList& list, const Matrix4x4& worldToScreen) {
    SkeletonDrawer::DrawAttachment(_mesh, list, worldToScreen * GetTransform().LocalToWorldMatrix(),
                                   MaterialTint());
}

}  // namespace engine
