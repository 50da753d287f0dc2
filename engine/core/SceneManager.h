#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Scene.h"

namespace engine {

class Engine;

enum class LoadSceneMode { Single, Additive };

// What a scene is made of. `prepare` (optional) runs on a background thread during an async
// load and must not touch engine objects (decode, synthesise, read files); `build` makes the
// objects on the main thread, with GameObject::Create roots landing in the new scene.
struct SceneDefinition {
    std::function<void()> prepare;
    std::function<void(Scene&)> build;
};

// Scenes of the current Engine by name (static facade; main thread only). Loading a scene in
// Single mode destroys every loaded scene except the one of objects kept across scene changes.
class SceneManager {
  public:
    static void RegisterScene(std::string name, std::function<void(Scene&)> build);
    static void RegisterScene(std::string name, SceneDefinition definition);
    [[nodiscard]] static bool HasScene(std::string_view name);

    // Builds the scene now. Throws std::invalid_argument for an unknown name.
    static Scene& LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    // Starts loading in the background; the scene activates in a frame once it is prepared and
    // activation is allowed. Throws std::invalid_argument for an unknown name.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(
        std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    // Unloads a loaded scene (not the survivors' scene) at once.
    static void UnloadScene(Scene& scene);

    // The scene new root objects go to; a scene named "Untitled" exists from the start.
    [[nodiscard]] static Scene& GetActiveScene();
    static void SetActiveScene(Scene& scene);
    // Loaded scenes in load order, the survivors' scene last (when it exists).
    [[nodiscard]] static std::vector<Scene*> GetLoadedScenes();
    [[nodiscard]] static Scene* GetSceneByName(std::string_view name);
    // The scene that holds objects kept across scene changes (made on first use).
    [[nodiscard]] static Scene& DontDestroyOnLoadScene();

    // Per-engine bookkeeping, opaque outside engine/core.
    struct State;

  private:
    friend class Engine;
    friend class GameObject;
    static State& GetState();
    // Called by the Engine each frame: finishes background loads and activates scenes.
    static void Progress();
    static void Shutdown();
    // Where GameObject::Create puts new roots.
    static Scene& CreationScene();
    static Scene& Build(State& state, std::string_view name, LoadSceneMode mode,
                        bool immediateUnload);
    static void UnloadAllForSingle(State& state, bool immediate);
};

}  // namespace engine
