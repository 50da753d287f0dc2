#pragma once

#include <map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Input.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class Graphic;

// Turns the frame's raw pointer events into UI events. Each event ray-casts the pointer
// through the graphics of every root canvas, top-most first (the reverse of drawing order);
// graphics without raycastTarget, below a canvas group without its touch flag, or outside a
// RectMask above them are passed through. Handlers (PointerHandlers.h) get down, up, click,
// begin-drag, drag, end-drag, enter, exit and scroll. A drag starts once the pointer is
// DragThreshold() pixels from where it went down (5 by default); when another object than the
// pressed one takes the drag (a list around a button), the press is cancelled and will not
// click. Positions are screen pixels, origin bottom-left, y up. The UiSystem runs Process() in
// the Input phase. Main thread only.
class EventSystem {
  public:
    EventSystem();
    ~EventSystem();
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    // The live event system (the last one made); nullptr when there is none.
    [[nodiscard]] static EventSystem* Current();

    [[nodiscard]] float DragThreshold() const { return _dragThreshold; }
    void SetDragThreshold(float pixels) { _dragThreshold = pixels < 0.0f ? 0.0f : pixels; }

    // Graphics under the point that take the pointer, top-most first.
    [[nodiscard]] static std::vector<Graphic*> RaycastAll(Vector2 screenPoint);
    // The object of the top-most hit graphic, or nullptr.
    [[nodiscard]] static GameObject* RaycastTop(Vector2 screenPoint);

    // The object a press selected last (an input field in focus, say); nullptr when none.
    [[nodiscard]] GameObject* Selected() const { return _selected.Get(); }
    // Sends OnDeselect to the old selection and OnSelect to the new one when they differ.
    void SetSelected(GameObject* object);

    // Whether the pointer (mouse -1 or a finger) is over a UI graphic that takes it.
    [[nodiscard]] bool IsPointerOverGameObject(int pointerId = -1) const;

    // Delivers every pointer event of this frame (Input::FramePointerEvents()).
    void Process();
    void ProcessEvent(const PointerInputEvent& event);

  private:
    struct PointerState {
        PointerEventData data;
        std::vector<Ref<GameObject>> hovered;  // the hit object and its ancestors
        Ref<GameObject> clickTarget;
        Vector2 lastDragPosition;
        bool pressed = false;
        bool eligibleForClick = false;
    };

    void UpdateHover(PointerState& state, GameObject* hit);
    void HandleMove(PointerState& state);
    void HandleDown(PointerState& state, GameObject* hit);
    void HandleUp(PointerState& state, GameObject* hit);

    std::map<int, PointerState> _pointers;
    Ref<GameObject> _selected;
    float _dragThreshold = 5.0f;
    EventSystem* _previous = nullptr;
};

}  // namespace engine
