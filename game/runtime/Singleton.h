#pragma once

#include <cstdint>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/FindObjects.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeName.h"
#include "engine/platform/Debug.h"
#include "game/runtime/ResourceAttribute.h"

namespace Kivo::Runtime {

// Base of the game's manager components: T::Instance() returns the one live T, found in the
// loaded scenes or made on demand (from the prefab of T's ResourceAttribute when it declares
// one, else as an empty object named "[Singleton]" + T's name, kept across scene changes).
// A destroyed instance counts as none, so the next call finds or makes a new one.
// T derives from Singleton<T> and has a public default constructor. Main thread only; the
// per-type lock only makes concurrent first calls safe.
template <class T>
class Singleton : public engine::Component {
  public:
    static constexpr std::string_view PREF_NAME = "[Singleton]";

    [[nodiscard]] static bool IsAvailable() { return static_cast<bool>(_instance); }
    static T& Instance();

    // Puts this object under `parent` (when given).
    void Load(engine::Transform* parent) { SetParent(parent); }

  protected:
    Singleton() = default;

    // Remembers that the application is quitting, so that a later Instance() warns. A type
    // that overrides it must call Singleton<T>::OnApplicationQuit().
    void OnApplicationQuit() override { _quittingEngine = CurrentEngineSerial(); }
    // True once this engine's application started quitting (seen by an instance of T).
    [[nodiscard]] static bool ApplicationIsQuitting() {
        return _quittingEngine != 0 && _quittingEngine == CurrentEngineSerial();
    }

    // Runs once on an instance that Instance() has just made (not on one found in a scene).
    virtual void Init() {}
    // Forgets the instance; with isAutoDestroy, destroys its object at once first.
    static void ResetSingleton(bool isAutoDestroy);
    // Where Instance() puts an instance it made; none by default.
    virtual engine::Transform* GetParent() { return nullptr; }
    virtual void SetParent(engine::Transform* parent) {
        if (parent) {
            GetTransform().SetParent(parent);
        }
    }

  private:
    static std::uint64_t CurrentEngineSerial() {
        engine::Engine* current = engine::Engine::TryCurrent();
        return current ? current->Serial() : 0;
    }
    static T& Create();

    static inline engine::Ref<T> _instance;
    static inline std::recursive_mutex _lock;  // recursive: an Awake may ask for Instance()
    static inline std::uint64_t _quittingEngine = 0;
};

template <class T>
T& Singleton<T>::Instance() {
    if (ApplicationIsQuitting()) {
        engine::Debug::LogWarning("[Singleton] Instance '" + engine::FullTypeName<T>() +
                                  "' already destroyed. Recreate again");
    }
    std::lock_guard lock(_lock);
    if (T* live = _instance.Get()) {
        return *live;
    }
    T* found = engine::FindObjectOfType<T>();
    _instance = found;
    if (found) {
        return *found;
    }
    return Create();
}

template <class T>
T& Singleton<T>::Create() {
    std::string name = std::string(PREF_NAME) + engine::SimpleTypeName<T>();
    bool keep = true;
    engine::GameObject* object = nullptr;
    if constexpr (HasResourceAttribute<T>) {
        keep = T::Resource.IsKeptAcrossScenes();
        if (!T::Resource.Name().empty()) {
            try {
                object = &engine::Resources::Instantiate(T::Resource.Name());
            } catch (const std::exception& exception) {
                // C++ exceptions carry no stack trace; their type stands in for it.
                engine::Debug::LogError(
                    std::string("[Singleton] The prefab named by the ResourceAttribute could not "
                                "be instantiated; making an empty object instead: ") +
                    exception.what() + "\n" + engine::FullTypeName(typeid(exception)));
                object = nullptr;
            }
        }
    }
    if (!object) {
        object = &engine::GameObject::Create(name);
    }
    if (keep) {
        object->DontDestroyOnLoad();
    }
    object->SetName(name);
    T* instance = object->template GetComponent<T>();
    if (!instance) {
        instance = &object->template AddComponent<T>();
    }
    _instance = instance;
    Singleton<T>& base = *instance;
    if (engine::Transform* parent = base.GetParent()) {
        object->GetTransform().SetParent(parent);
    }
    base.Init();
    return *instance;
}

template <class T>
void Singleton<T>::ResetSingleton(bool isAutoDestroy) {
    if (isAutoDestroy) {
        if (T* live = _instance.Get()) {
            engine::Object::DestroyImmediate(live->GetGameObject());
        }
    }
    _instance.Reset();
}

}  // namespace Kivo::Runtime
