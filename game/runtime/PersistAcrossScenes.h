#pragma once

#include "engine/core/Component.h"

namespace Kivo::Runtime {

// Marks its object (through its root) to survive scene changes as soon as it awakes. Put it
// on objects of the loading scene that live on in the game scene. Main thread only.
class PersistAcrossScenes : public engine::Component {
  protected:
    void Awake() override;
};

}  // namespace Kivo::Runtime
