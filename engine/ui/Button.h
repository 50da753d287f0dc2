#pragma once

#include "engine/ui/Event.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Selectable.h"

namespace engine {

// A control that runs onClick when clicked (pressed and released over it). A disabled Button
// component (SetEnabled(false): the enabled flag of its click component) or a non-interactable
// one ignores clicks; the graphic under it still takes the pointer. Main thread only.
class Button : public Selectable, public IPointerClickHandler {
  public:
    Event<> onClick;

    void OnPointerClick(PointerEventData& eventData) override;
};

}  // namespace engine
