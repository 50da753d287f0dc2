#pragma once

#include <string>
#include <string_view>

#include "engine/core/Ref.h"

namespace engine {

// Base of everything the engine names and destroys (GameObject, Component, data assets). Each
// object has a unique instance id and a registry slot that Ref<T> handles read. Main thread only.
class Object {
  public:
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Unique for the life of the process; never reused.
    [[nodiscard]] int GetInstanceID() const { return _instanceId; }
    [[nodiscard]] const std::string& GetName() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    // Destroys the object after this frame's LateUpdate (or after `delaySeconds` of game time).
    // A GameObject goes with its children and components. Calling it twice is harmless.
    static void Destroy(Object& object, float delaySeconds = 0.0f);
    // Destroys the object at once. Do not call it on an object whose code is still running
    // further up the call stack unless that code touches nothing of it afterwards.
    static void DestroyImmediate(Object& object);

    // True once Destroy has been asked for (the object still lives until the frame's end).
    [[nodiscard]] bool IsDestroyRequested() const { return _destroyRequested; }
    // True while the object is being torn down: it is in OnDisable/OnDestroy or about to go.
    [[nodiscard]] bool IsBeingDestroyed() const { return _beingDestroyed; }

  protected:
    explicit Object(std::string name = {});

    // Tears the object down now: lifecycle calls, then ownership released by its owner.
    virtual void DestroyNow() = 0;
    // Makes every Ref to this object read null; called by DestroyNow after OnDestroy.
    void InvalidateHandle();
    void MarkBeingDestroyed() { _beingDestroyed = true; }

  private:
    friend detail::ObjectHandle detail::HandleOf(const Object& object);
    friend class Engine;

    std::string _name;
    int _instanceId = 0;
    detail::ObjectHandle _handle;
    bool _destroyRequested = false;
    bool _beingDestroyed = false;
};

}  // namespace engine
