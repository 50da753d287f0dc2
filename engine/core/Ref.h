#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>

namespace engine {

class Object;

namespace detail {

// Slot index plus generation; slot 0 is never used, so a zero handle means null.
struct ObjectHandle {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;

    constexpr bool operator==(const ObjectHandle&) const = default;
};

// The live object behind a handle, or nullptr once that object is destroyed. Main thread only.
Object* Resolve(ObjectHandle handle);
ObjectHandle HandleOf(const Object& object);

}  // namespace detail

// Non-owning handle to an engine Object. It reads as null once its target is destroyed (a
// destroyed object counts as none), so it may be kept for as long as wanted. Main thread only.
//
// Every test of a Ref has that one meaning. A Ref is none when it was never set, was Reset or
// names a destroyed object: then `!ref`, `ref == nullptr` and `ref.IsNull()` are true. Two Refs
// are equal when they name the same live object or are both none, so a stale handle equals a
// null one and a stale handle of another object; it never equals a live object, not even one
// that took over its slot.
template <class T>
class Ref {
  public:
    constexpr Ref() = default;
    constexpr Ref(std::nullptr_t) {}  // NOLINT: a null Ref converts from nullptr
    Ref(T& target) : _handle(detail::HandleOf(target)) {}  // NOLINT: made from a live object
    Ref(T* target)
        : _handle(target ? detail::HandleOf(*target) : detail::ObjectHandle{}) {}  // NOLINT
    template <class U>
    requires std::derived_from<U, T> Ref(const Ref<U>& other)
        : _handle(other.Handle()) {}  // NOLINT: upcast like pointers

    // The target, or nullptr when there is none or it was destroyed.
    [[nodiscard]] T* Get() const {
        static_assert(std::derived_from<T, Object>, "Ref<T> needs T derived from engine::Object");
        Object* object = detail::Resolve(_handle);
        return object ? static_cast<T*>(object) : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    [[nodiscard]] bool IsNull() const { return Get() == nullptr; }

    void Reset() { _handle = {}; }

    // Same live target, or both none (see the class comment).
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return detail::Resolve(_handle) == detail::Resolve(other.Handle());
    }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

    // The handle itself, unchanged by the target's destruction: for the engine's bookkeeping of
    // one particular object, never for comparing Refs.
    [[nodiscard]] detail::ObjectHandle Handle() const { return _handle; }

  private:
    detail::ObjectHandle _handle;
};

}  // namespace engine
