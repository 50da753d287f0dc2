#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

class GameObject;
class Transform;

// Thrown when a resource path has no prefab, or a prefab fails to build.
class ResourceError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Builds a fresh copy of a prefab under `parent` (nullptr: a root of the active scene) and
// returns its root object.
using PrefabBuilder = std::function<GameObject&(Transform* parent)>;

// Prefabs of the current Engine by resource path ("Panels/SettingPanel", "SoundManager").
// Static facade; main thread only.
class Resources {
  public:
    // Registers or replaces the prefab at `path`.
    static void Register(std::string path, PrefabBuilder builder);
    static void Unregister(std::string_view path);
    [[nodiscard]] static bool Exists(std::string_view path);
    // Builds a copy. Throws ResourceError naming the path when nothing is registered there.
    static GameObject& Instantiate(std::string_view path, Transform* parent = nullptr);
};

}  // namespace engine
