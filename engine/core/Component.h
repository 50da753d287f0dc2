#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/time/Routine.h"

namespace engine {

class GameObject;
class Transform;

// Base of every behaviour attached to a GameObject. Made only through
// GameObject::AddComponent<T>(), which owns it. The engine calls the lifecycle functions on the
// main thread:
//   Awake      once, when the component is created on an active object or its object is first
//              activated (even when the component itself is disabled);
//   OnEnable / OnDisable  whenever it becomes active-and-enabled / stops being so;
//   Start      once, in the frame after it first became active-and-enabled, before its first
//              Update;
//   Update, LateUpdate    every frame while active-and-enabled and started;
//   OnDestroy  once, when it or its object is destroyed (after OnDisable);
//   OnApplicationPause(bool), OnApplicationQuit  broadcast to every awake live component.
// An exception thrown by one of these is logged and does not stop the frame.
class Component : public Object {
  public:
    ~Component() override;

    [[nodiscard]] GameObject& GetGameObject() const { return *_gameObject; }
    [[nodiscard]] Transform& GetTransform() const;

    void SetEnabled(bool enabled);
    [[nodiscard]] bool IsEnabled() const { return _enabled; }
    // Enabled and its object active in the hierarchy (and not being destroyed).
    [[nodiscard]] bool IsActiveAndEnabled() const;

    // Bits naming what this component is for to systems that look it up every frame (engine/ui's
    // UiRole), so they test a bit instead of casting. Fixed when it is constructed.
    [[nodiscard]] std::uint32_t Roles() const { return _roles; }

    template <class T>
    [[nodiscard]] T* GetComponent() const;
    template <class T>
    [[nodiscard]] std::vector<T*> GetComponents() const;
    template <class T>
    [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    [[nodiscard]] T* GetComponentInParent() const;

    // Runs the routine at once up to its first wait, then from the frame loop. The routine
    // belongs to this component: it ends silently, its frame destroyed, when this component or
    // its object is destroyed or the object is deactivated. Disabling the component alone does
    // not stop it.
    RoutineHandle StartCoroutine(Routine routine);
    // Ends the routine (the one awaiting it too). A routine stopping itself ends at its next wait.
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();
    [[nodiscard]] bool IsCoroutineRunning(RoutineHandle handle) const;

  protected:
    // Picks up the owning object from GameObject::AddComponent; throws std::logic_error when a
    // component is constructed any other way.
    Component();
    // For constructors of subclasses only: the owner caches the roles when the component is
    // attached.
    void AddRoles(std::uint32_t roles) { _roles |= roles; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationQuit() {}

    void DestroyNow() override;

  private:
    friend class GameObject;
    friend class Engine;

    // Whether T may have an Update (or LateUpdate) of its own, found when it is added so the
    // frame loop visits only components that do something there. `&T::Update` names the empty
    // one of Component unless T or a class between declares one; an override that cannot be
    // named from here (private or protected) counts as one.
    template <class T>
    static constexpr bool MayUpdate() {
        if constexpr (requires { &T::Update; }) {
            return !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
        } else {
            return true;
        }
    }
    template <class T>
    static constexpr bool MayLateUpdate() {
        if constexpr (requires { &T::LateUpdate; }) {
            return !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
        } else {
            return true;
        }
    }

    // Brings the lifecycle state in line with enabled/active (Awake, OnEnable, OnDisable).
    void RefreshLifecycle();
    // OnDisable (if live), OnDestroy, routines ended, refs invalidated. The owner frees it.
    void TearDown();

    GameObject* _gameObject = nullptr;  // owner; outlives this component
    std::uint32_t _roles = 0;
    bool _enabled = true;
    bool _awoken = false;
    bool _live = false;  // between OnEnable and OnDisable
    bool _started = false;
    bool _startQueued = false;
    bool _tornDown = false;
    bool _updates = false;      // MayUpdate of its type
    bool _lateUpdates = false;  // MayLateUpdate of its type
};

}  // namespace engine

// The template members above are defined at the end of GameObject.h.
#include "engine/core/GameObject.h"
