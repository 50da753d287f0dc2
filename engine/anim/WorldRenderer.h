#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Material.h"

namespace engine {

class Camera;
class RenderList;

// Base of the components that draw in world space (skeletons, meshes), each with its
// materials; the first material's colour tints what it draws. Renderers draw in ascending
// sorting order, then in the order they were enabled. Main thread.
class WorldRenderer : public Component {
  public:
    // The first shared material, nullptr when none.
    [[nodiscard]] std::shared_ptr<Material> GetSharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> material);
    [[nodiscard]] const std::vector<std::shared_ptr<Material>>& GetSharedMaterials() const {
        return _materials;
    }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);

    // This renderer's own copy of its first material, made on first use (a new default
    // material when it has none), so changing it tints this renderer only.
    [[nodiscard]] Material& GetMaterial();
    // Own copies of every material, made on first use like GetMaterial.
    [[nodiscard]] std::vector<Material*> GetMaterials();

    [[nodiscard]] int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }

    // Appends this renderer's commands; `worldToScreen` maps world space to output pixels.
    virtual void Draw(RenderList& list, const Matrix4x4& worldToScreen) = 0;

    // Draws every active and enabled renderer of the running game.
    static void DrawAll(RenderList& list, const Matrix4x4& worldToScreen);
    // Through `camera` onto an output of that many pixels.
    static void DrawAll(RenderList& list, const Camera& camera, int screenWidth, int screenHeight);
    // Through Camera::Main() onto the Screen's size; draws nothing without a main camera. The
    // frame builder calls it before the canvases, which draw over the world.
    static void DrawWorld(RenderList& list);

  protected:
    void OnEnable() override;
    void OnDisable() override;

    // Colour of the first material, white when there is none.
    [[nodiscard]] Color MaterialTint() const;

  private:
    Material& OwnMaterial(std::size_t index);

    std::vector<std::shared_ptr<Material>> _materials;
    std::vector<bool> _ownsMaterial;  // parallel to _materials
    int _sortingOrder = 0;
};

}  // namespace engine
