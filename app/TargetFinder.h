#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
}

namespace app {

// Finds objects for script targets: a target is a path of object names ("HomePanel/_btnPlay")
// that must match the end of an object's full path, name by name, over every loaded scene's
// objects, active or not. Main thread.
class TargetFinder {
  public:
    // Every object whose path ends with `target`, in hierarchy order.
    [[nodiscard]] static std::vector<engine::GameObject*> FindAll(std::string_view target);
    // The one object whose path ends with `target`. Throws std::runtime_error saying that no
    // object matches, or naming the matches when there are several.
    [[nodiscard]] static engine::GameObject& FindOne(std::string_view target);
    // Like FindOne, but nullptr when nothing matches (still throws when several do).
    [[nodiscard]] static engine::GameObject* FindOptional(std::string_view target);
};

}  // namespace app
