/*
 * Loads, tracks and unloads the scenes of the current Engine, whose internals hold the shared
 * state. LoadScene builds a registered scene at once, while LoadSceneAsync queues it for Progress;
 * both end in Build. An unloaded scene usually moves from the loaded list to the unloading list
 * and stays there until its roots are gone, which Progress checks, so Progress has to be called
 * repeatedly. Shutdown drops the queued loads and then destroys the scenes.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "engine/core/EngineInternals.h"
#include "engine/core/GameObject.h"

namespace engine {

namespace {

// Shown once preparation is over; a load held back by AllowSceneActivation stays at this value.
constexpr float PreparedProgress = 0.9f;

// The reference points into the definitions, so registering the same name again changes what it
// refers to.
const SceneDefinition& DefinitionOf(SceneManager::State& state, std::string_view name) {
    auto it = state.definitions.find(name);
    if (it == state.definitions.end()) {
        throw std::invalid_argument("No scene named \"" + std::string(name) +
                                    "\" is registered; register it with "
                                    "SceneManager::RegisterScene first");
    }
    return it->second;
}

}  // namespace

SceneManager::State& SceneManager::GetState() {
    return Engine::Current().GetInternals().scenes;
}

void SceneManager::RegisterScene(std::string name, std::function<void(Scene&)> build) {
    // A null prepare step means that LoadSceneAsync starts no background work for this scene.
    RegisterScene(std::move(name), SceneDefinition{nullptr, std::move(build)});
}

void SceneManager::RegisterScene(std::string name, SceneDefinition definition) {
    // Replaces an earlier definition of that name. A load already queued looks its name up again
    // in Build and so uses the new build function.
    GetState().definitions[std::move(name)] = std::move(definition);
}

bool SceneManager::HasScene(std::string_view name) {
    const State& state = GetState();
    return state.definitions.find(name) != state.definitions.end();
}

// Loaded scenes other than the survivors leave the loaded list. With `immediate` their objects
// go now; otherwise with this frame's deferred destruction (the caller's own object may be
// among them).
void SceneManager::UnloadAllForSingle(State& state, bool immediate) {
    // Empties the state before destroying anything, because teardown can run game code that calls
    // back into this class; it must not find the old scenes there.
    auto scenes = std::move(state.loaded);
    state.loaded.clear();
    state.active = nullptr;
    for (auto& scene : scenes) {
        if (immediate) {
            scene.reset();
        } else {
            for (GameObject* root : scene->GetRootGameObjects()) {
                Object::Destroy(*root);
            }
            scene->_isLoaded = false;
            // The scene must outlive its roots, which are only marked for destruction so far.
            state.unloading.push_back(std::move(scene));
        }
    }
}

Scene& SceneManager::Build(State& state, std::string_view name, LoadSceneMode mode,
                           bool immediateUnload) {
    // Looked up before unloading, so an unknown name throws while the old scenes are still in
    // place.
    const SceneDefinition& definition = DefinitionOf(state, name);
    // A copy, because code run by the unloading or by the build itself may register this name
    // again and overwrite the stored function.
    auto build = definition.build;
    if (mode == LoadSceneMode::Single) {
        UnloadAllForSingle(state, immediateUnload);
    }
    auto scene = std::make_unique<Scene>(std::string(name));
    // Stays valid after the move below: only the owning pointer changes hands, not the Scene.
    Scene& result = *scene;
    result._isLoaded = true;
    state.loaded.push_back(std::move(scene));
    // An additive load leaves the active scene alone unless there is none.
    if (mode == LoadSceneMode::Single || !state.active) {
        state.active = &result;
    }
    // Remembered so that builds can nest: if building A loads B, new objects go to B meanwhile and
    // to A again afterwards.
    Scene* previousBuilding = state.building;
    state.building = &result;
    if (build) {
        detail::CallGuarded([&] { build(result); });
    }
    state.building = previousBuilding;
    return result;
}

Scene& SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    return Build(GetState(), name, mode, false);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name,
                                                             LoadSceneMode mode) {
    State& state = GetState();
    // Checks the name now, so a wrong one throws to the caller instead of later in Progress.
    const SceneDefinition& definition = DefinitionOf(state, name);
    State::Load load;
    load.name = std::string(name);
    load.mode = mode;
    load.operation = std::make_shared<AsyncOperation>();
    if (definition.prepare) {
        // Runs on another thread, so prepare must keep off main-thread-only objects. The async
        // policy matters: a deferred task never reports ready to the zero wait in Progress.
        load.prepared = std::async(std::launch::async, definition.prepare);
    }
    auto operation = load.operation;
    state.loads.push_back(std::move(load));
    return operation;
}

void SceneManager::UnloadScene(Scene& scene) {
    State& state = GetState();
    // Matches by address, as several loaded scenes may share a name. The survivors' scene is not
    // in this list and ends in the warning.
    auto it = std::find_if(state.loaded.begin(), state.loaded.end(),
                           [&scene](const std::unique_ptr<Scene>& s) { return s.get() == &scene; });
    if (it == state.loaded.end()) {
        Debug::LogWarning("Scene \"" + scene.GetName() + "\" is not loaded; nothing to unload");
        return;
    }
    // Takes ownership before the erase, which would otherwise destroy the scene on the spot.
    std::unique_ptr<Scene> owned = std::move(*it);
    state.loaded.erase(it);
    owned->_isLoaded = false;
    for (GameObject* root : owned->GetRootGameObjects()) {
        Object::Destroy(*root);
    }
    state.unloading.push_back(std::move(owned));
    if (state.active == &scene) {
        // Falls back to the last scene in the list: with A, B and C loaded, unloading an active C
        // makes B active.
        state.active = state.loaded.empty() ? nullptr : state.loaded.back().get();
    }
}

Scene& SceneManager::GetActiveScene() {
    State& state = GetState();
    if (!state.active) {
        // Like an empty project: there is always a scene to put objects in.
        auto scene = std::make_unique<Scene>("Untitled");
        scene->_isLoaded = true;
        state.active = scene.get();
        state.loaded.push_back(std::move(scene));
    }
    return *state.active;
}

void SceneManager::SetActiveScene(Scene& scene) {
    State& state = GetState();
    for (const auto& loaded : state.loaded) {
        if (loaded.get() == &scene) {
            state.active = &scene;
            return;
        }
    }
    throw std::invalid_argument("Scene \"" + scene.GetName() +
                                "\" is not loaded and cannot become the active scene");
}

std::vector<Scene*> SceneManager::GetLoadedScenes() {
    State& state = GetState();
    std::vector<Scene*> scenes;
    for (const auto& scene : state.loaded) {
        scenes.push_back(scene.get());
    }
    // Comes last, so GetSceneByName prefers an ordinary scene of the same name.
    if (state.survivors) {
        scenes.push_back(state.survivors.get());
    }
    return scenes;
}

Scene* SceneManager::GetSceneByName(std::string_view name) {
    for (Scene* scene : GetLoadedScenes()) {
        if (scene->GetName() == name) {
            return scene;
        }
    }
    return nullptr;
}

Scene& SceneManager::DontDestroyOnLoadScene() {
    State& state = GetState();
    // Made on first use and kept outside the loaded list, which is why a Single load does not
    // touch it.
    if (!state.survivors) {
        state.survivors = std::make_unique<Scene>(Scene::DontDestroyOnLoadName);
        state.survivors->_isLoaded = true;
    }
    return *state.survivors;
}

Scene& SceneManager::CreationScene() {
    State& state = GetState();
    // A scene under construction wins over the active one, so objects made during an additive
    // build land in the new scene.
    return state.building ? *state.building : GetActiveScene();
}

void SceneManager::Progress() {
    State& state = GetState();
    // Scenes whose objects were destroyed by now can go.
    std::erase_if(state.unloading,
                  [](const std::unique_ptr<Scene>& scene) { return scene->RootCount() == 0; });
    // Loads run one after the other, like a single loading thread.
    while (!state.loads.empty()) {
        State::Load& load = state.loads.front();
        if (load.prepared.valid()) {
            // A zero wait only polls, so the frame is not held up. Loads further back wait as
            // well.
            if (load.prepared.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
                return;
            }
            try {
                // Rethrows a failure from prepare and leaves the future invalid, so a load waiting
                // for activation skips this block on the next call.
                load.prepared.get();
            } catch (const std::exception& exception) {
                Debug::LogError("Preparing scene \"" + load.name +
                                "\" failed: " + exception.what() + "; building it anyway");
            }
        }
        load.operation->_progress = PreparedProgress;
        if (!load.operation->AllowSceneActivation()) {
            return;
        }
        // Taken off the queue before Build, whose code may queue further loads; the loop then
        // reaches those in this same call.
        State::Load done = std::move(load);
        state.loads.pop_front();
        // No game code is on the stack here, so the old scenes can go at once.
        Build(state, done.name, done.mode, true);
        // Completed only after Build, so the scene already exists by then.
        done.operation->Complete();
    }
}

void SceneManager::Shutdown() {
    State& state = GetState();
    for (auto& load : state.loads) {
        if (load.prepared.valid()) {
            // Lets running prepare functions finish; wait, unlike get, does not rethrow their
            // failures.
            load.prepared.wait();
        }
    }
    state.loads.clear();
    // Newest first; objects made by OnDestroy during this land in the active scene, so repeat.
    for (int pass = 0; pass < 4; ++pass) {
        state.active = nullptr;
        state.building = nullptr;
        // Moved out so that whatever appears in the state's list during the loop is known to be
        // new.
        auto loaded = std::move(state.loaded);
        state.loaded.clear();
        while (!loaded.empty()) {
            loaded.pop_back();
        }
        state.unloading.clear();
        state.survivors.reset();
        // Usually true on the first pass. If an OnDestroy makes an object, GetActiveScene adds an
        // "Untitled" scene and another pass removes it; the limit of four stops code that keeps
        // making more.
        if (state.loaded.empty() && !state.survivors) {
            break;
        }
    }
}

}  // namespace engine
