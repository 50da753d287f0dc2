#pragma once

#include "engine/anim/Attachment.h"
#include "engine/anim/WorldRenderer.h"

namespace engine {

// Draws one shape or sprite (its "mesh") at its object's transform, tinted by its material: the
// stand-in for a 3D model, posed by an Animator's samplers through its transform and mesh.
// Mesh units are the object's local units. Main thread.
class MeshRenderer : public WorldRenderer {
  public:
    [[nodiscard]] const Attachment& GetMesh() const { return _mesh; }
    [[nodiscard]] Attachment& GetMesh() { return _mesh; }
    void SetMesh(Attachment mesh) { _mesh = std::move(mesh); }

    void Draw(RenderList& list, const Matrix4x4& worldToScreen) override;

  private:
    Attachment _mesh;
};

}  // namespace engine
