#pragma once

#include <memory>

#include "engine/render/Sprite.h"

namespace engine {
class SkeletonData;
}

namespace app::showcase {

// The showcase's drawn pieces, made in code: a white rounded-corner sprite for 9-slicing
// (tint it with the image colour) and a small singer skeleton with "idle" and "dance".
// Main thread.
[[nodiscard]] engine::Sprite RoundedSprite();
[[nodiscard]] std::shared_ptr<const engine::SkeletonData> SingerSkeleton();

}  // namespace app::showcase
