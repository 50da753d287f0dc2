#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

// A loaded scene: a name and the root objects it owns. Scenes are made and unloaded by the
// SceneManager; the scene named "DontDestroyOnLoad" holds the objects that survive scene
// changes. Main thread only.
class Scene {
  public:
    static constexpr const char* DontDestroyOnLoadName = "DontDestroyOnLoad";

    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    [[nodiscard]] const std::string& GetName() const { return _name; }
    [[nodiscard]] bool IsLoaded() const { return _isLoaded; }
    [[nodiscard]] std::size_t RootCount() const { return _roots.size(); }
    [[nodiscard]] std::vector<GameObject*> GetRootGameObjects() const;
    // Root object by name, active or not; nullptr when none.
    [[nodiscard]] GameObject* FindRoot(const std::string& name) const;

  private:
    friend class GameObject;
    friend class SceneManager;

    // Destroys every root (with lifecycle calls), newest first.
    void DestroyAll();

    std::string _name;
    std::vector<std::unique_ptr<GameObject>> _roots;
    bool _isLoaded = false;
};

}  // namespace engine
