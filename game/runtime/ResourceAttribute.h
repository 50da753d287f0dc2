#pragma once

#include <concepts>
#include <string_view>

namespace Kivo::Runtime {

// Marks a Singleton<T> type that must be made from a prefab registered under a resource path
// instead of as an empty object. A type declares it as a static member:
//   static constexpr ResourceAttribute Resource{"SoundManager"};
class ResourceAttribute {
  public:
    explicit constexpr ResourceAttribute(std::string_view name) : _name(name) {}

    // Always true: objects made from the prefab survive scene changes.
    [[nodiscard]] constexpr bool IsKeptAcrossScenes() const { return _isKeptAcrossScenes; }
    // Resource path of the prefab.
    [[nodiscard]] constexpr std::string_view Name() const { return _name; }

  private:
    bool _isKeptAcrossScenes = true;
    std::string_view _name;
};

// True for a type that declares `static constexpr ResourceAttribute Resource{...}`.
template <class T>
concept HasResourceAttribute = requires {
    { T::Resource } -> std::convertible_to<const ResourceAttribute&>;
};

}  // namespace Kivo::Runtime
