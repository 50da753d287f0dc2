/*
 * Combines two masks index by index with a logical or.
 */
#include "engine/anim/PoseMask.h"

namespace engine {

void PoseMask::Merge(const PoseMask& other) {
    // Grow first so the loops below stay in range; new entries start as not keyed, and a longer
    // mask here keeps its tail.
    if (bones.size() < other.bones.size()) {
        bones.resize(other.bones.size(), false);
    }
    if (slotColors.size() < other.slotColors.size()) {
        slotColors.resize(other.slotColors.size(), false);
    }
    for (std::size_t i = 0; i < other.bones.size(); ++i) {
        bones[i] = bones[i] || other.bones[i];
    }
    for (std::size_t i = 0; i < other.slotColors.size(); ++i) {
        slotColors[i] = slotColors[i] || other.slotColors[i];
    }
}

}  // namespace engine
