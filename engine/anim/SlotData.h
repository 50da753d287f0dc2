#pragma once

#include <string>

#include "engine/core/Math.h"

namespace engine {

// A place on a bone where one attachment at a time is drawn. Slots draw in the order of the
// skeleton's slot list (later ones on top). attachmentName is the setup attachment, empty for
// none; it is looked up in the skeleton's skin, then in the default skin.
struct SlotData {
    std::string name;
    int boneIndex = 0;
    Color color = Color::White();
    std::string attachmentName;
};

}  // namespace engine
