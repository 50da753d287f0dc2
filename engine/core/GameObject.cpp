/*
 * Keeps the tree of game objects: who owns each node, when its components wake or stop, how it is
 * found by name and how it is torn down. An owning pointer sits in either a parent's _children or
 * a scene's _roots, and MoveTo shifts it between such lists. Create builds an object and its
 * Transform inside a construction scope, then Adopt links it into the tree and refreshes
 * activation. Passes that run game code first take a snapshot of Ref handles and resolve each one
 * just before use. Destruction runs TearDown while the object is still linked, and frees the
 * memory afterwards.
 */
#include "engine/core/GameObject.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/EngineInternals.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"

namespace engine {

namespace detail {

namespace {
// Null on a thread that is not constructing a component.
thread_local GameObject* t_constructingOwner = nullptr;
}

// Remembers the outer owner so that scopes nest: if a component of A creates object B in its
// constructor, Current() is B during the inner scope and A again after it.
ComponentConstructionScope::ComponentConstructionScope(GameObject& owner)
    : _previous(t_constructingOwner) {
    t_constructingOwner = &owner;
}

// Also runs when the component's constructor throws, so no stale owner is left behind.
ComponentConstructionScope::~ComponentConstructionScope() {
    t_constructingOwner = _previous;
}

GameObject* ComponentConstructionScope::Current() {
    return t_constructingOwner;
}

}  // namespace detail

namespace {

// Components of the subtree, parents before children, as handles: lifecycle calls may destroy
// or move anything while we walk.
void CollectComponents(const GameObject& object, std::vector<Ref<Component>>& out) {
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
        out.emplace_back(object.GetComponentAt(i));
    }
    // Children come after the object's own components; TearDown walks the same list backwards to
    // get children before parents.
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        CollectComponents(object.GetChild(i), out);
    }
}

// Drops empty parts: "/a//b/" gives "a" and "b", while "" and "/" give an empty list. The views
// point into the caller's text and must not outlive it.
std::vector<std::string_view> SplitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        if (!part.empty()) {
            parts.push_back(part);
        }
        // Without this stop, npos + 1 would wrap to 0 and the loop would remove nothing forever.
        if (slash == std::string_view::npos) {
            break;
        }
        path.remove_prefix(slash + 1);
    }
    return parts;
}

}  // namespace

GameObject::GameObject(std::string name) : Object(std::move(name)) {}

GameObject::~GameObject() {
    // Owners tear objects down before freeing them; this covers an owner that did not.
    TearDown();
}

// Runs no lifecycle calls, because the object is not in the tree yet; Adopt makes them once it is
// linked.
void GameObject::InstallTransform(std::unique_ptr<Transform> transform) {
    _transform = transform.get();
    _roles |= transform->Roles();
    _components.insert(_components.begin(), std::move(transform));
}

// Both checks come before any change, so a throw leaves the object as it was.
void GameObject::AttachComponent(std::unique_ptr<Component> component) {
    if (_tornDown) {
        throw std::logic_error("Cannot add a component to the destroyed object \"" + GetName() +
                               "\"");
    }
    if (dynamic_cast<Transform*>(component.get())) {
        throw std::logic_error("The object \"" + GetName() +
                               "\" already has a Transform; make the object with "
                               "GameObject::Create<YourTransform>() instead");
    }
    Component& added = *component;
    _roles |= added.Roles();
    _components.push_back(std::move(component));
    // Comes last, so that Awake and OnEnable find the component already in the list and its roles
    // counted.
    added.RefreshLifecycle();
}

GameObject& GameObject::Adopt(std::unique_ptr<GameObject> object, Transform* parent) {
    GameObject& result = *object;
    if (parent) {
        GameObject& parentObject = parent->GetGameObject();
        // Only a root stores its scene; a child reaches it by climbing to the root, as GetScene
        // does.
        object->_parent = &parentObject;
        parentObject._children.push_back(std::move(object));
    } else {
        Scene& scene = SceneManager::CreationScene();
        object->_scene = &scene;
        scene._roots.push_back(std::move(object));
    }
    // Needs the link made above, since activity depends on the ancestors and lifecycle code may
    // ask for the scene.
    result.RefreshActivation();
    return result;
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) {
        return;
    }
    _activeSelf = active;
    // Under an inactive parent the flag changes but ActiveInHierarchy stays false.
    RefreshActivation();
}

bool GameObject::ActiveInHierarchy() const {
    for (const GameObject* object = this; object; object = object->_parent) {
        if (!object->_activeSelf) {
            return false;
        }
    }
    return !_tornDown;
}

void GameObject::RefreshActivation() {
    std::vector<Ref<Component>> components;
    CollectComponents(*this, components);
    for (const auto& handle : components) {
        // Null when an earlier call in this loop destroyed the component. Components added
        // meanwhile are not in the snapshot; AttachComponent refreshes those itself.
        if (Component* component = handle.Get()) {
            component->RefreshLifecycle();
        }
    }
}

// An empty path returns this object. The first child with a matching name is followed without
// backtracking: if two children are named "a" and just the second has a "b", "a/b" gives nullptr.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* current = this;
    for (std::string_view part : SplitPath(path)) {
        const GameObject* next = nullptr;
        for (const auto& child : current->_children) {
            if (!child->_tornDown && child->GetName() == part) {
                next = child.get();
                break;
            }
        }
        if (!next) {
            return nullptr;
        }
        current = next;
    }
    return const_cast<GameObject*>(current);
}

GameObject* GameObject::FindByPath(std::string_view path, bool includeInactive) {
    std::vector<std::string_view> parts = SplitPath(path);
    if (parts.empty()) {
        return nullptr;
    }
    for (Scene* scene : SceneManager::GetLoadedScenes()) {
        // A root that leads nowhere does not end the search; later roots of the same name are
        // tried too.
        for (const auto& root : scene->_roots) {
            if (root->_tornDown || root->GetName() != parts[0]) {
                continue;
            }
            GameObject* current = root.get();
            for (std::size_t i = 1; current && i < parts.size(); ++i) {
                GameObject* next = nullptr;
                for (const auto& child : current->_children) {
                    if (!child->_tornDown && child->GetName() == parts[i] &&
                        (includeInactive || child->_activeSelf)) {
                        next = child.get();
                        break;
                    }
                }
                current = next;
            }
            // The walk above does not test the root's own active flag; ActiveInHierarchy climbs
            // back up and covers it.
            if (current && (includeInactive || current->ActiveInHierarchy())) {
                return current;
            }
        }
    }
    return nullptr;
}

std::string GameObject::GetPath() const {
    std::string path = GetName();
    for (const GameObject* object = _parent; object; object = object->_parent) {
        path = object->GetName() + "/" + path;
    }
    return path;
}

Scene& GameObject::GetScene() const {
    const GameObject* root = this;
    while (root->_parent) {
        root = root->_parent;
    }
    return *root->_scene;
}

void GameObject::DontDestroyOnLoad() {
    GameObject* root = this;
    while (root->_parent) {
        root = root->_parent;
    }
    Scene& survivors = SceneManager::DontDestroyOnLoadScene();
    // Moving it again would put it last among the survivors and change the update order for
    // nothing.
    if (root->_scene == &survivors) {
        return;
    }
    root->MoveTo(nullptr, &survivors, SIZE_MAX);
}

bool GameObject::IsKeptAcrossScenes() const {
    Engine* engine = Engine::TryCurrent();
    if (!engine) {
        return false;
    }
    const auto& survivors = engine->GetInternals().scenes.survivors;
    return survivors && &GetScene() == survivors.get();
}

// Valid once Adopt has linked the object; before that both owners are null.
std::vector<std::unique_ptr<GameObject>>& GameObject::SiblingList() const {
    return _parent ? _parent->_children : _scene->_roots;
}

void GameObject::MoveTo(GameObject* newParent, Scene* rootScene, std::size_t index) {
    auto& from = SiblingList();
    auto it = std::find_if(from.begin(), from.end(), [this](const std::unique_ptr<GameObject>& o) {
        return o.get() == this;
    });
    // Takes ownership before the erase, which would otherwise free this object.
    std::unique_ptr<GameObject> self = std::move(*it);
    from.erase(it);
    auto& to = newParent ? newParent->_children : rootScene->_roots;
    // The index counts siblings without this object: in A, B, C, moving A to 1 first leaves B, C
    // and ends as B, A, C. SIZE_MAX shrinks to the list size and so appends.
    index = std::min(index, to.size());
    _parent = newParent;
    _scene = newParent ? nullptr : rootScene;
    to.insert(to.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
    if (Engine* engine = Engine::TryCurrent()) {
        ++engine->GetInternals().updateOrder;  // the frame loop visits objects in tree order
    }
}

void GameObject::RemoveComponent(Component& component) {
    auto it = std::find_if(
        _components.begin(), _components.end(),
        [&component](const std::unique_ptr<Component>& c) { return c.get() == &component; });
    if (it != _components.end()) {
        // Free it outside the vector, so a destructor that looks at our components sees a
        // consistent list.
        std::unique_ptr<Component> owned = std::move(*it);
        _components.erase(it);
        // Rebuilt rather than cleared bit by bit, as a remaining component may share a role with
        // the removed one.
        _roles = 0;
        for (const auto& kept : _components) {
            _roles |= kept->Roles();
        }
    }
}

void GameObject::TearDown() {
    // Makes the destructor's call do nothing after DestroyNow has already torn the object down.
    if (_tornDown) {
        return;
    }
    MarkBeingDestroyed();
    std::vector<Ref<Component>> components;
    CollectComponents(*this, components);
    // OnDisable for the whole subtree first, then OnDestroy, like a deactivation followed by
    // the end.
    for (const auto& handle : components) {
        if (Component* component = handle.Get(); component && component->_live) {
            // Cleared before the call, so a nested teardown started from OnDisable does not call
            // it twice.
            component->_live = false;
            detail::CallGuarded([component] { component->OnDisable(); });
        }
    }
    std::vector<Ref<GameObject>> objects;
    objects.emplace_back(*this);
    // Walks by index and rereads the size because the list grows inside the loop, level by level.
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (GameObject* object = objects[i].Get()) {
            object->MarkBeingDestroyed();
            for (const auto& child : object->_children) {
                objects.emplace_back(*child);
            }
        }
    }
    // Components last to first, so the Transform goes last.
    for (auto it = components.rbegin(); it != components.rend(); ++it) {
        if (Component* component = it->Get()) {
            component->TearDown();
        }
    }
    for (const auto& handle : objects) {
        if (GameObject* object = handle.Get()) {
            // Set after the components are done, so that until then lookups by name still find
            // these objects.
            object->_tornDown = true;
            object->InvalidateHandle();
        }
    }
}

void GameObject::DestroyNow() {
    if (_tornDown) {
        return;
    }
    TearDown();
    // Looked up after TearDown, whose game code may have moved the object to another list.
    auto& siblings = SiblingList();
    auto it =
        std::find_if(siblings.begin(), siblings.end(),
                     [this](const std::unique_ptr<GameObject>& o) { return o.get() == this; });
    if (it != siblings.end()) {
        // The object is freed at the end of this block, once the list no longer holds it; nothing
        // may touch a member after that.
        std::unique_ptr<GameObject> self = std::move(*it);
        siblings.erase(it);
    }
}

}  // namespace engine
