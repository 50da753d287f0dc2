#pragma once

// Engine state shared by the files of engine/core; not for use outside it.

#include <deque>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/DataAsset.h"
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Debug.h"
#include "engine/time/MainThreadQueue.h"
#include "engine/time/RoutineScheduler.h"

namespace engine {

namespace detail {

// Game code called by the engine must not take the frame down: log what it throws and go on.
template <class F>
void CallGuarded(F&& call) {
    try {
        call();
    } catch (const std::exception& exception) {
        Debug::LogException(exception);
    } catch (...) {
        Debug::LogError("Game code threw something that is not a std::exception");
    }
}

}  // namespace detail

struct SceneManager::State {
    struct Load {
        std::string name;
        LoadSceneMode mode = LoadSceneMode::Single;
        std::shared_ptr<AsyncOperation> operation;
        std::future<void> prepared;  // invalid when the scene has nothing to prepare
    };

    std::map<std::string, SceneDefinition, std::less<>> definitions;
    std::vector<std::unique_ptr<Scene>> loaded;     // load order
    std::vector<std::unique_ptr<Scene>> unloading;  // roots go with the deferred destruction
    std::unique_ptr<Scene> survivors;               // DontDestroyOnLoad
    Scene* active = nullptr;
    Scene* building = nullptr;
    std::deque<Load> loads;
};

struct Engine::Internals {
    struct PendingDestroy {
        Ref<Object> target;
        double atGameTime = 0.0;
    };
    struct Hook {
        PhaseHookId id = 0;
        FramePhase phase = FramePhase::FrameStart;
        std::function<void()> run;
        bool removed = false;
    };

    MainThreadQueue queue;
    RoutineScheduler routines;
    SceneManager::State scenes;
    std::map<std::string, PrefabBuilder, std::less<>> prefabs;
    std::vector<std::unique_ptr<DataAsset>> assets;
    std::vector<PendingDestroy> pendingDestroy;
    std::vector<Ref<Component>> pendingStarts;
    // The started components that may have an Update or a LateUpdate, in hierarchy order. They
    // are gathered again only when that order may have changed: a Start ran, an object moved
    // in the tree or the loaded scenes changed (updateOrder moves on).
    std::vector<Ref<Component>> updaters;
    std::vector<Ref<Component>> lateUpdaters;
    std::vector<Scene*> updaterScenes;
    std::uint64_t updateOrder = 1;
    std::uint64_t updatersOrder = 0;
    std::vector<Hook> hooks;
    PhaseHookId nextHookId = 1;
    bool inFrame = false;
};

}  // namespace engine
