/*
 * Hands callers the KIVO_VERSION text as a view without copying it.
 */
#include "engine/platform/Version.h"

namespace engine {

std::string_view Version() {
    return KIVO_VERSION;
}

}  // namespace engine
