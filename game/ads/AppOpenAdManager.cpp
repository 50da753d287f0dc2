#include "game/ads/AppOpenAdManager.h"

#include <utility>

#include "engine/core/GameObject.h"

void AppOpenAdManager::Awake() {
    if (instance && instance.Get() != this) {
        engine::Object::Destroy(GetGameObject());
        return;
    }
    instance = this;
}

void AppOpenAdManager::OnDestroy() {
    if (instance.Get() == this) {
        instance.Reset();
    }
}

void AppOpenAdManager::ShowAdIfAvailable(std::function<void()> actionDone) {
    if (actionDone) {
        actionDone();
    }
}
