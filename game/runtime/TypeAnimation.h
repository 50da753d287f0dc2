#pragma once

#include <cstddef>

namespace Kivo::Runtime {

// The four ways a KivoButton can animate; also the index into its per-kind settings.
enum class TypeAnimation { Move = 0, Rotate = 1, Scale = 2, Color = 3 };

inline constexpr std::size_t TypeAnimationCount = 4;

}  // namespace Kivo::Runtime
