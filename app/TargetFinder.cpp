/*
 * Turns a slash-separated name path into game objects by searching the loaded scenes. FindAll
 * gathers every match, FindOptional makes more than one an error, and FindOne also refuses none,
 * so the caller picks how strict a lookup is.
 */
#include "app/TargetFinder.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace app {

namespace {

// The names are views into the path, so its text must outlive them. The result is never empty,
// which Collect relies on for names.back(); "a//b" gives "a", "" and "b".
std::vector<std::string_view> SplitPath(std::string_view path) {
    std::vector<std::string_view> names;
    while (true) {
        const std::size_t slash = path.find('/');
        names.push_back(path.substr(0, slash));
        if (slash == std::string_view::npos) {
            break;
        }
        path.remove_prefix(slash + 1);
    }
    return names;
}

// Whether the object and its ancestors carry the names, last name on the object itself.
bool EndsWith(const engine::GameObject& object, const std::vector<std::string_view>& names) {
    // "Menu/Play" matches Root/Menu/Play but not Menu/Box/Play, since each name must be the direct
    // parent of the next.
    const engine::GameObject* current = &object;
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        if (current == nullptr || current->GetName() != *name) {
            return false;
        }
        current = current->GetParent();
    }
    return true;
}

void Collect(engine::GameObject& object, const std::vector<std::string_view>& names,
             std::vector<engine::GameObject*>& found) {
    // A dying object is skipped with its children, so it cannot make its replacement of the same
    // name ambiguous.
    if (object.IsBeingDestroyed()) {
        return;
    }
    if (object.GetName() == names.back() && EndsWith(object, names)) {
        found.push_back(&object);
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        Collect(object.GetChild(i), names, found);
    }
}

}  // namespace

std::vector<engine::GameObject*> TargetFinder::FindAll(std::string_view target) {
    std::vector<engine::GameObject*> found;
    // Splitting an empty target would give one empty name, which would match unnamed objects.
    if (target.empty()) {
        return found;
    }
    const auto names = SplitPath(target);
    for (engine::Scene* scene : engine::SceneManager::GetLoadedScenes()) {
        for (engine::GameObject* root : scene->GetRootGameObjects()) {
            Collect(*root, names, found);
        }
    }
    return found;
}

engine::GameObject* TargetFinder::FindOptional(std::string_view target) {
    const auto found = FindAll(target);
    if (found.size() > 1) {
        std::string message = "target '" + std::string(target) + "' matches " +
                              std::to_string(found.size()) + " objects:";
        // Up to five paths are listed, enough to show how the matches differ.
        for (std::size_t i = 0; i < found.size() && i < 5; ++i) {
            message += (i == 0 ? " " : ", ") + found[i]->GetPath();
        }
        if (found.size() > 5) {
            message += ", ...";
        }
        throw std::runtime_error(message + "; write more of its path");
    }
    return found.empty() ? nullptr : found.front();
}

engine::GameObject& TargetFinder::FindOne(std::string_view target) {
    engine::GameObject* object = FindOptional(target);
    if (object == nullptr) {
        throw std::runtime_error("no object matches target '" + std::string(target) + "'");
    }
    return *object;
}

}  // namespace app
