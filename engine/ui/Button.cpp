/*
 * Turns a pointer click into a run of the onClick listeners, testing interactability at the moment
 * of the click.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::OnPointerClick(PointerEventData& eventData) {
    (void)eventData;
    if (IsInteractable()) {
        onClick.Invoke();
    }
}

}  // namespace engine
