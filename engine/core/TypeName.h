#pragma once

#include <string>
#include <typeinfo>

namespace engine {

// Readable C++ name of a type: "Kivo::Runtime::EventDispatcher".
[[nodiscard]] std::string FullTypeName(const std::type_info& type);
// The same without namespaces or enclosing classes: "EventDispatcher".
[[nodiscard]] std::string SimpleTypeName(const std::type_info& type);

template <class T>
[[nodiscard]] std::string FullTypeName() {
    return FullTypeName(typeid(T));
}
template <class T>
[[nodiscard]] std::string SimpleTypeName() {
    return SimpleTypeName(typeid(T));
}

}  // namespace engine
