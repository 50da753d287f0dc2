/*
 * Turns a type's runtime name into readable text with the C++ ABI demangler, then scans that text
 * to drop the qualifiers for the short form.
 */
#include "engine/core/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {

std::string FullTypeName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, so free must release it, not delete.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

std::string SimpleTypeName(const std::type_info& type) {
    std::string full = FullTypeName(type);
    // The last "::" outside template arguments starts the simple name.
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < full.size(); ++i) {
        char c = full[i];
        if (c == '<' || c == '(') {
            ++depth;
        } else if (c == '>' || c == ')') {
            --depth;
        } else if (depth == 0 && c == ':' && i + 1 < full.size() && full[i + 1] == ':') {
            // In "a::B<c::D>" start becomes 3; the later "::" sits at depth 1 and is passed over,
            // leaving "B<c::D>".
            start = i + 2;
            ++i;
        }
    }
    return full.substr(start);
}

}  // namespace engine
