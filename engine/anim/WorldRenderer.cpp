/*
 * Keeps one shared list of enabled renderers and draws them in sorted order, and gives each
 * renderer private material copies on demand. OnEnable and OnDisable maintain the list; the
 * DrawAll overloads and DrawWorld all end in the one that filters, sorts and calls Draw. Materials
 * stay shared until OwnMaterial copies one, with _ownsMaterial recording which entries are
 * private.
 */
#include "engine/anim/WorldRenderer.h"

#include <algorithm>

#include "engine/anim/CameraProjection.h"
#include "engine/core/Camera.h"
#include "engine/core/Ref.h"
#include "engine/ui/Screen.h"

namespace engine {

namespace {

// Enabled renderers in the order they were enabled.
std::vector<Ref<WorldRenderer>>& LiveRenderers() {
    static std::vector<Ref<WorldRenderer>> live;
    return live;
}

}  // namespace

std::shared_ptr<Material> WorldRenderer::GetSharedMaterial() const {
    return _materials.empty() ? nullptr : _materials.front();
}

// Replaces only the first entry and keeps the rest. Clearing the flag makes the next GetMaterial
// copy again instead of changing the shared object.
void WorldRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (_materials.empty()) {
        _materials.push_back(std::move(material));
        _ownsMaterial.push_back(false);
        return;
    }
    _materials.front() = std::move(material);
    _ownsMaterial.front() = false;
}

void WorldRenderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    _materials = std::move(materials);
    _ownsMaterial.assign(_materials.size(), false);
}

// Copies at most once per assigned material; later calls return the same object. The index must be
// within _materials. The copy replaces the shared pointer, so GetSharedMaterial returns it from
// then on.
Material& WorldRenderer::OwnMaterial(std::size_t index) {
    std::shared_ptr<Material>& material = _materials[index];
    if (!material) {
        material = std::make_shared<Material>();
        _ownsMaterial[index] = true;
    } else if (!_ownsMaterial[index]) {
        material = std::make_shared<Material>(*material);
        _ownsMaterial[index] = true;
    }
    return *material;
}

Material& WorldRenderer::GetMaterial() {
    if (_materials.empty()) {
        // A null placeholder gives OwnMaterial an entry to fill with a default material.
        _materials.push_back(nullptr);
        _ownsMaterial.push_back(false);
    }
    return OwnMaterial(0);
}

std::vector<Material*> WorldRenderer::GetMaterials() {
    std::vector<Material*> result;
    result.reserve(_materials.size());
    for (std::size_t i = 0; i < _materials.size(); ++i) {
        result.push_back(&OwnMaterial(i));
    }
    return result;
}

Color WorldRenderer::MaterialTint() const {
    return !_materials.empty() && _materials.front() ? _materials.front()->GetColor()
                                                     : Color::White();
}

void WorldRenderer::OnEnable() {
    LiveRenderers().emplace_back(*this);
}

void WorldRenderer::OnDisable() {
    Ref<WorldRenderer> self(*this);
    // Also drops entries whose renderer is gone, so the list does not collect dead references.
    std::erase_if(LiveRenderers(),
                  [&self](const Ref<WorldRenderer>& each) { return each == self || !each; });
}

void WorldRenderer::DrawAll(RenderList& list, const Matrix4x4& worldToScreen) {
    // Gathered before drawing, so a Draw that enables or disables renderers does not change the
    // list being walked.
    std::vector<WorldRenderer*> drawn;
    for (const Ref<WorldRenderer>& each : LiveRenderers()) {
        if (WorldRenderer* renderer = each.Get(); renderer && renderer->IsActiveAndEnabled()) {
            drawn.push_back(renderer);
        }
    }
    // The stable sort keeps enable order among equals: orders 1, 0, 1 draw as the second, first,
    // then third renderer.
    std::stable_sort(drawn.begin(), drawn.end(), [](WorldRenderer* a, WorldRenderer* b) {
        return a->_sortingOrder < b->_sortingOrder;
    });
    for (WorldRenderer* renderer : drawn) {
        renderer->Draw(list, worldToScreen);
    }
}

void WorldRenderer::DrawAll(RenderList& list, const Camera& camera, int screenWidth,
                            int screenHeight) {
    DrawAll(list, CameraProjection::WorldToScreen(camera, screenWidth, screenHeight));
}

void WorldRenderer::DrawWorld(RenderList& list) {
    if (const Camera* camera = Camera::Main()) {
        DrawAll(list, *camera, Screen::Width(), Screen::Height());
    }
}

}  // namespace engine
