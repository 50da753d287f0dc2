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

    // Same target (or both null handles). A destroyed target compares unequal to null, like two
    // stale handles of one object compare equal.
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return _handle == other.Handle();
    }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

    [[nodiscard]] detail::ObjectHandle Handle() const { return _handle; }

  private:
    detail::ObjectHandle _handle;
};

}  // namespace engine
