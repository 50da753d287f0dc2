#pragma once

#include <any>
#include <array>
#include <concepts>
#include <cstring>
#include <functional>
#include <typeindex>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace Kivo::Runtime {

// An observer of the EventDispatcher: a callback taking one untyped data argument, with an
// identity (target object and method) so that a set holds it at most once and RemoveObserver
// finds it again. Made with Method(target, &Type::Handler) or Function(&FreeHandler). When the
// target is an engine object, the observer goes quiet once that object is destroyed.
class CallBackObserver {
  public:
    using Data = std::any;

    template <class Target>
    static CallBackObserver Method(Target& target, void (Target::*method)(const Data&)) {
        CallBackObserver observer;
        observer._call = [&target, method](const Data& data) { (target.*method)(data); };
        observer._target = &target;
        observer._targetType = std::type_index(typeid(Target));
        static_assert(sizeof(method) <= sizeof(observer._method), "member pointer too large");
        std::memcpy(observer._method.data(), &method, sizeof(method));
        if constexpr (std::derived_from<Target, engine::Object>) {
            observer._guard = engine::Ref<engine::Object>(target);
            observer._guarded = true;
        }
        return observer;
    }

    static CallBackObserver Function(void (*function)(const Data&)) {
        CallBackObserver observer;
        observer._call = function;
        static_assert(sizeof(function) <= sizeof(observer._method), "function pointer too large");
        std::memcpy(observer._method.data(), &function, sizeof(function));
        return observer;
    }

    // False once a guarded target was destroyed.
    [[nodiscard]] bool IsAlive() const { return !_guarded || static_cast<bool>(_guard); }
    void operator()(const Data& data) const {
        if (IsAlive() && _call) {
            _call(data);
        }
    }

    // Same target and same method.
    bool operator==(const CallBackObserver& other) const {
        return _target == other._target && _targetType == other._targetType &&
               _method == other._method;
    }

  private:
    CallBackObserver() = default;

    std::function<void(const Data&)> _call;
    const void* _target = nullptr;
    std::type_index _targetType{typeid(void)};
    std::array<unsigned char, 2 * sizeof(void*)> _method{};
    engine::Ref<engine::Object> _guard;
    bool _guarded = false;
};

}  // namespace Kivo::Runtime
