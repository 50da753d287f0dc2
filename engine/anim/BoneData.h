#pragma once

#include <string>

namespace engine {

// One bone of a skeleton's setup pose, relative to its parent bone. Distances in skeleton units
// (world units for a world skeleton, canvas units for a UI skeleton), rotation in degrees
// counter-clockwise. parentIndex is -1 for the root; a parent always comes before its children.
struct BoneData {
    std::string name;
    int parentIndex = -1;
    float x = 0.0f;
    float y = 0.0f;
    float rotation = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
};

}  // namespace engine
