#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class Scene;
class Transform;

namespace detail {

// Tells the Component constructor which object it is being made for (set by AddComponent).
class ComponentConstructionScope {
  public:
    explicit ComponentConstructionScope(GameObject& owner);
    ~ComponentConstructionScope();
    ComponentConstructionScope(const ComponentConstructionScope&) = delete;
    ComponentConstructionScope& operator=(const ComponentConstructionScope&) = delete;
    static GameObject* Current();

  private:
    GameObject* _previous;
};

}  // namespace detail

// A node of a scene's object tree. It owns its components (the first is always its Transform,
// or a subclass such as RectTransform) and its children. Root objects are owned by their scene.
// Create objects with GameObject::Create or CreateChild; they need a live Engine. Main thread only.
class GameObject final : public Object {
  public:
    ~GameObject() override;

    // Makes an active object under `parent`, or a root of the scene being built (else the
    // active scene) when `parent` is null. TransformT picks the transform type, e.g.
    // GameObject::Create<RectTransform>("Panel", canvas).
    template <class TransformT = Transform>
    requires std::derived_from<TransformT, Transform>
    static GameObject& Create(std::string name = "GameObject", Transform* parent = nullptr);
    template <class TransformT = Transform>
    requires std::derived_from<TransformT, Transform> GameObject& CreateChild(std::string name);

    [[nodiscard]] Transform& GetTransform() const { return *_transform; }

    // Adds a component made from `args`; Awake/OnEnable run now when the object is active.
    template <class T, class... Args>
    requires std::derived_from<T, Component> T& AddComponent(Args&&... args);

    // First component of type T (or derived), nullptr when none.
    template <class T>
    [[nodiscard]] T* GetComponent() const;
    template <class T>
    [[nodiscard]] std::vector<T*> GetComponents() const;
    // Searches this object, then its descendants depth first; skips inactive objects unless
    // includeInactive.
    template <class T>
    [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    [[nodiscard]] std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // Searches this object, then its ancestors.
    template <class T>
    [[nodiscard]] T* GetComponentInParent() const;

    [[nodiscard]] std::size_t ComponentCount() const { return _components.size(); }
    [[nodiscard]] Component& GetComponentAt(std::size_t index) const {
        return *_components.at(index);
    }

    // Whether any component here has one of `roles` (Component::Roles), torn-down ones included.
    [[nodiscard]] bool HasComponentRole(std::uint32_t roles) const { return (_roles & roles) != 0; }

    void SetActive(bool active);
    [[nodiscard]] bool ActiveSelf() const { return _activeSelf; }
    [[nodiscard]] bool ActiveInHierarchy() const;

    [[nodiscard]] GameObject* GetParent() const { return _parent; }
    [[nodiscard]] std::size_t ChildCount() const { return _children.size(); }
    [[nodiscard]] GameObject& GetChild(std::size_t index) const { return *_children.at(index); }
    // Descendant by a path of names, "a/b/c"; active or not; nullptr when none.
    [[nodiscard]] GameObject* Find(std::string_view path) const;
    // Object by a path of names from a root of any loaded scene ("Canvas/Home/_btnPlay").
    // Inactive objects are found too when includeInactive.
    [[nodiscard]] static GameObject* FindByPath(std::string_view path,
                                                bool includeInactive = false);
    // Path of names from the root, "Canvas/Home/_btnPlay".
    [[nodiscard]] std::string GetPath() const;

    [[nodiscard]] Scene& GetScene() const;
    // Moves this object's root (with all below it) into the scene that survives scene changes.
    void DontDestroyOnLoad();
    [[nodiscard]] bool IsKeptAcrossScenes() const;

  protected:
    void DestroyNow() override;

  private:
    friend class Component;
    friend class Transform;
    friend class Scene;
    friend class SceneManager;
    friend class Engine;

    explicit GameObject(std::string name);

    void InstallTransform(std::unique_ptr<Transform> transform);
    void AttachComponent(std::unique_ptr<Component> component);
    static GameObject& Adopt(std::unique_ptr<GameObject> object, Transform* parent);
    // Moves this object under newParent (nullptr: root of `rootScene`) at sibling `index`
    // (clamped; SIZE_MAX means last).
    void MoveTo(GameObject* newParent, Scene* rootScene, std::size_t index);
    std::vector<std::unique_ptr<GameObject>>& SiblingList() const;
    // Runs Awake/OnEnable/OnDisable in this subtree to match the current activity.
    void RefreshActivation();
    void RemoveComponent(Component& component);
    void TearDown();

    std::vector<std::unique_ptr<Component>> _components;
    std::vector<std::unique_ptr<GameObject>> _children;
    Transform* _transform = nullptr;  // _components[0]
    GameObject* _parent = nullptr;    // owner when not a root
    Scene* _scene = nullptr;          // owner when a root
    std::uint32_t _roles = 0;         // union of the components' roles
    bool _activeSelf = true;
    bool _tornDown = false;
};

}  // namespace engine

#include "engine/core/Transform.h"

namespace engine {

template <class TransformT>
requires std::derived_from<TransformT, Transform> GameObject& GameObject::Create(
    std::string name, Transform* parent) {
    std::unique_ptr<GameObject> object(new GameObject(std::move(name)));
    {
        detail::ComponentConstructionScope scope(*object);
        auto transform = std::make_unique<TransformT>();
        transform->_updates = Component::MayUpdate<TransformT>();
        transform->_lateUpdates = Component::MayLateUpdate<TransformT>();
        object->InstallTransform(std::move(transform));
    }
    return Adopt(std::move(object), parent);
}

template <class TransformT>
requires std::derived_from<TransformT, Transform> GameObject& GameObject::CreateChild(
    std::string name) {
    return Create<TransformT>(std::move(name), _transform);
}

template <class T, class... Args>
requires std::derived_from<T, Component> T& GameObject::AddComponent(Args&&... args) {
    std::unique_ptr<T> component;
    {
        detail::ComponentConstructionScope scope(*this);
        component = std::make_unique<T>(std::forward<Args>(args)...);
    }
    T& result = *component;
    result._updates = Component::MayUpdate<T>();
    result._lateUpdates = Component::MayLateUpdate<T>();
    AttachComponent(std::move(component));
    return result;
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& component : _components) {
        if (component->_tornDown) {
            continue;
        }
        if (auto* match = dynamic_cast<T*>(component.get())) {
            return match;
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> result;
    for (const auto& component : _components) {
        if (component->_tornDown) {
            continue;
        }
        if (auto* match = dynamic_cast<T*>(component.get())) {
            result.push_back(match);
        }
    }
    return result;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy()) {
        return nullptr;
    }
    if (T* own = GetComponent<T>()) {
        return own;
    }
    for (const auto& child : _children) {
        if (T* found = child->GetComponentInChildren<T>(includeInactive)) {
            return found;
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> result;
    if (!includeInactive && !ActiveInHierarchy()) {
        return result;
    }
    for (T* own : GetComponents<T>()) {
        result.push_back(own);
    }
    for (const auto& child : _children) {
        for (T* found : child->GetComponentsInChildren<T>(includeInactive)) {
            result.push_back(found);
        }
    }
    return result;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* object = this; object; object = object->_parent) {
        if (T* found = object->GetComponent<T>()) {
            return found;
        }
    }
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}

template <class T>
std::vector<T*> Component::GetComponents() const {
    return _gameObject->GetComponents<T>();
}

template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return _gameObject->GetComponentInChildren<T>(includeInactive);
}

template <class T>
T* Component::GetComponentInParent() const {
    return _gameObject->GetComponentInParent<T>();
}

}  // namespace engine
