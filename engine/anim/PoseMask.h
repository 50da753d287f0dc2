#pragma once

#include <vector>

namespace engine {

// Which bones and slot colours an animation (or a mix of several) keys, by bone or slot index.
struct PoseMask {
    std::vector<bool> bones;
    std::vector<bool> slotColors;

    // Keyed by either.
    void Merge(const PoseMask& other);
};

}  // namespace engine
