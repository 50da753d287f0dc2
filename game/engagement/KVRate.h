#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

// Creates a rating popup from its template and shows it; CallRatePopup can be bound to any
// control. Main thread only.
class KVRate : public engine::Component {
  public:
    // Authored: the prefab path of a template carrying a KV::Rate::RateManager, and the parent
    // of the popup it creates.
    std::string rateTemplate;
    engine::Ref<engine::Transform> canvasTrans;

    void CallRatePopup();
};
