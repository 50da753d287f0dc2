/*
 * Keeps prefab builders by resource path in the current Engine's internals and runs them on
 * request. Registering a path again replaces its builder, and unregistering an unknown path does
 * nothing. Instantiate reports a missing path or a standard exception from the builder as a
 * ResourceError.
 */
#include "engine/core/Resources.h"

#include "engine/core/EngineInternals.h"
#include "engine/core/GameObject.h"

namespace engine {

void Resources::Register(std::string path, PrefabBuilder builder) {
    Engine::Current().GetInternals().prefabs[std::move(path)] = std::move(builder);
}

void Resources::Unregister(std::string_view path) {
    auto& prefabs = Engine::Current().GetInternals().prefabs;
    auto it = prefabs.find(path);
    if (it != prefabs.end()) {
        prefabs.erase(it);
    }
}

bool Resources::Exists(std::string_view path) {
    const auto& prefabs = Engine::Current().GetInternals().prefabs;
    return prefabs.find(path) != prefabs.end();
}

GameObject& Resources::Instantiate(std::string_view path, Transform* parent) {
    const auto& prefabs = Engine::Current().GetInternals().prefabs;
    auto it = prefabs.find(path);
    // An entry holding an empty builder counts as missing, so it is never called.
    if (it == prefabs.end() || !it->second) {
        throw ResourceError("No prefab is registered at resource path \"" + std::string(path) +
                            "\"; register one with engine::Resources::Register");
    }
    // Copy: the builder may register or replace prefabs while it runs.
    PrefabBuilder builder = it->second;
    try {
        return builder(parent);
    } catch (const ResourceError&) {
        // A nested Instantiate has already named the failing path. This handler must come first,
        // because ResourceError is a std::exception too.
        throw;
    } catch (const std::exception& exception) {
        throw ResourceError("Building the prefab at resource path \"" + std::string(path) +
                            "\" failed: " + exception.what());
    }
}

}  // namespace engine
