#pragma once

#include <string>

#include "app/Options.h"

namespace app {

// Registers every scene the executable can start with and names the first one; the one place
// that decides how a run begins.
[[nodiscard]] std::string RegisterScenesAndChooseFirst(const Options& options);

}  // namespace app
