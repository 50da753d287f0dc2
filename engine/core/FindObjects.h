#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"

namespace engine {

// First component of type T on an active object of any loaded scene (survivors included), in
// scene order and then depth first; nullptr when none. Main thread only.
template <class T>
[[nodiscard]] T* FindObjectOfType(bool includeInactive = false) {
    for (Scene* scene : SceneManager::GetLoadedScenes()) {
        for (GameObject* root : scene->GetRootGameObjects()) {
            if (T* found = root->GetComponentInChildren<T>(includeInactive)) {
                return found;
            }
        }
    }
    return nullptr;
}

// Every such component, in the same order.
template <class T>
[[nodiscard]] std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> result;
    for (Scene* scene : SceneManager::GetLoadedScenes()) {
        for (GameObject* root : scene->GetRootGameObjects()) {
            for (T* found : root->GetComponentsInChildren<T>(includeInactive)) {
                result.push_back(found);
            }
        }
    }
    return result;
}

}  // namespace engine
