#pragma once

#include <string_view>

namespace engine {

// The version of the game build, as shown by `kivobeats --version`.
[[nodiscard]] std::string_view Version();

}  // namespace engine
