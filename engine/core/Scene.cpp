#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"

namespace engine {

Scene::Scene(std::string name) : _name(std::move(name)) {}

Scene::~Scene() {
    DestroyAll();
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    roots.reserve(_roots.size());
    for (const auto& root : _roots) {
        if (!root->IsBeingDestroyed()) {
            roots.push_back(root.get());
        }
    }
    return roots;
}

GameObject* Scene::FindRoot(const std::string& name) const {
    for (const auto& root : _roots) {
        if (!root->IsBeingDestroyed() && root->GetName() == name) {
            return root.get();
        }
    }
    return nullptr;
}

void Scene::DestroyAll() {
    _isLoaded = false;
    // OnDestroy may make new roots here; keep going until none is left.
    while (!_roots.empty()) {
        GameObject* last = _roots.back().get();
        Object::DestroyImmediate(*last);
        if (!_roots.empty() && _roots.back().get() == last) {
            _roots.pop_back();  // it refused to go (already being destroyed): drop it anyway
        }
    }
}

}  // namespace engine
