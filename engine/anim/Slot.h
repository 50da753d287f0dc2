#pragma once

#include "engine/anim/Attachment.h"
#include "engine/anim/SlotData.h"

namespace engine {

// A slot of one skeleton instance: its current colour and attachment (owned by a skin of the
// skeleton's data; nullptr shows nothing).
struct Slot {
    const SlotData* data = nullptr;
    Color color = Color::White();
    const Attachment* attachment = nullptr;
};

}  // namespace engine
