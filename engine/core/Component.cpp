/*
 * Drives a component from construction to destruction. The constructor takes its owner from the
 * current construction scope; RefreshLifecycle compares the wanted state with _awoken and _live
 * and fires the callbacks that are due; TearDown ends it all once. Coroutines are filed with the
 * engine's scheduler under the instance id, so they can be stopped together. Lifecycle callbacks
 * may call back into the component, so the flags are updated before each one.
 */
#include "engine/core/Component.h"

#include <stdexcept>

#include "engine/core/EngineInternals.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

GameObject& OwnerBeingBuilt() {
    GameObject* owner = detail::ComponentConstructionScope::Current();
    if (!owner) {
        throw std::logic_error(
            "A component can only be made by GameObject::AddComponent<T>(); do not construct "
            "it directly");
    }
    return *owner;
}

}  // namespace

Component::Component() : _gameObject(&OwnerBeingBuilt()) {}

Component::~Component() = default;

Transform& Component::GetTransform() const {
    return _gameObject->GetTransform();
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) {
        return;
    }
    _enabled = enabled;
    RefreshLifecycle();
}

bool Component::IsActiveAndEnabled() const {
    return _enabled && !_tornDown && _gameObject->ActiveInHierarchy();
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    if (_tornDown) {
        return {};
    }
    if (!_gameObject->ActiveInHierarchy()) {
        Debug::LogWarning("Routine not started: the object \"" + _gameObject->GetName() +
                          "\" is inactive (activate it first)");
        return {};
    }
    Engine& engine = Engine::Current();
    const TimeState& time = engine.GetTime();
    return engine.GetRoutines().Start(GetInstanceID(), std::move(routine), time.frameCount,
                                      time.time, engine.GetClock().Now(),
                                      engine.IsEndOfFramePassed());
}

void Component::StopCoroutine(RoutineHandle handle) {
    // Without an engine there is no scheduler, so stopping is a no-op instead of the exception
    // Current would throw.
    if (Engine* engine = Engine::TryCurrent()) {
        engine->GetRoutines().Stop(handle);
    }
}

void Component::StopAllCoroutines() {
    if (Engine* engine = Engine::TryCurrent()) {
        engine->GetRoutines().StopAll(GetInstanceID());
    }
}

bool Component::IsCoroutineRunning(RoutineHandle handle) const {
    Engine* engine = Engine::TryCurrent();
    return engine && engine->GetRoutines().IsRunning(handle);
}

void Component::RefreshLifecycle() {
    if (_tornDown) {
        return;
    }
    if (!_gameObject->ActiveInHierarchy()) {
        // Done even if the component never went live, because a disabled component on an active
        // object can own routines too.
        StopAllCoroutines();
    } else if (!_awoken) {
        _awoken = true;
        detail::CallGuarded([this] { Awake(); });
        // Awake may have destroyed this component; TearDown has then sent what was due.
        if (_tornDown) {
            return;
        }
    }
    // Awake may have changed the state, so look again.
    bool shouldBeLive = _awoken && _enabled && _gameObject->ActiveInHierarchy();
    if (shouldBeLive && !_live) {
        _live = true;
        // Two flags keep Start to one call. Enabling, disabling and enabling again before the next
        // frame's starts leaves a single queue entry, because _startQueued is still set.
        if (!_started && !_startQueued) {
            if (Engine* engine = Engine::TryCurrent()) {
                _startQueued = true;
                engine->GetInternals().pendingStarts.emplace_back(*this);
            }
        }
        detail::CallGuarded([this] { OnEnable(); });
    } else if (!shouldBeLive && _live) {
        _live = false;
        detail::CallGuarded([this] { OnDisable(); });
    }
}

void Component::TearDown() {
    if (_tornDown) {
        return;
    }
    MarkBeingDestroyed();
    StopAllCoroutines();
    if (_live) {
        _live = false;
        detail::CallGuarded([this] { OnDisable(); });
    }
    // Set after OnDisable and before OnDestroy: from here on RefreshLifecycle returns at once and
    // StartCoroutine gives an empty handle.
    _tornDown = true;
    // A component whose object was never active had no Awake, so it gets no OnDestroy either.
    if (_awoken) {
        detail::CallGuarded([this] { OnDestroy(); });
    }
    // Routines started from OnDisable/OnDestroy go too.
    StopAllCoroutines();
    InvalidateHandle();
}

void Component::DestroyNow() {
    if (_tornDown) {
        return;
    }
    if (_gameObject->_transform == this) {
        Debug::LogError("A Transform cannot be destroyed on its own; destroy its GameObject (\"" +
                        _gameObject->GetName() + "\") instead");
        return;
    }
    // The callbacks need a whole object, so they run before the owner drops it. RemoveComponent
    // comes last; touch no member after it.
    TearDown();
    _gameObject->RemoveComponent(*this);
}

}  // namespace engine
