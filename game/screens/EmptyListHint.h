#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Kivo::Runtime {

// Shows `hint` exactly while `list` has no active row (a screen's "nothing here yet"), checked
// every frame. Put it on an object that stays active with the screen. Main thread only.
class EmptyListHint : public engine::Component {
  public:
    engine::Ref<engine::Transform> list;
    engine::Ref<engine::GameObject> hint;

  protected:
    void Update() override;
};

}  // namespace Kivo::Runtime
