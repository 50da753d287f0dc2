/*
 * Turns the frame's pointer events into calls on UI components. Process feeds each event to
 * ProcessEvent, which finds the topmost hit, updates the state kept per pointer id, and goes on to
 * UpdateHover, HandleMove, HandleDown or HandleUp. These look upward from the hit for the nearest
 * object with a live handler and call it through Execute. Objects are remembered as Ref between
 * events because handlers may destroy them; Get() then gives null. A press fixes the targets for
 * click and drag, and the release clears them.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <exception>

#include "engine/platform/Debug.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiRole.h"

namespace engine {

namespace {

EventSystem* currentEventSystem = nullptr;

template <class Handler>
bool HasLiveHandler(const GameObject& object) {
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
        Component& component = object.GetComponentAt(i);
        if (dynamic_cast<Handler*>(&component) != nullptr && component.IsActiveAndEnabled()) {
            return true;
        }
    }
    return false;
}

// The nearest object from `start` upward with a live handler of this kind.
template <class Handler>
GameObject* FindHandler(GameObject* start) {
    for (GameObject* object = start; object != nullptr; object = object->GetParent()) {
        if (HasLiveHandler<Handler>(*object)) {
            return object;
        }
    }
    return nullptr;
}

// Calls every live handler of this kind on `target`. One failing handler is logged and the
// rest still run: a broken button must not freeze the pointer.
template <class Handler, class Call>
bool Execute(GameObject* target, Call call) {
    if (target == nullptr) {
        return false;
    }
    // Gathered before the calls, as a handler may add, remove or destroy components of the target.
    // Each one is tested again just before its call, so one that an earlier handler disabled is
    // skipped.
    std::vector<Ref<Component>> receivers;
    for (std::size_t i = 0; i < target->ComponentCount(); ++i) {
        Component& component = target->GetComponentAt(i);
        if (dynamic_cast<Handler*>(&component) != nullptr) {
            receivers.emplace_back(component);
        }
    }
    bool any = false;
    for (const Ref<Component>& ref : receivers) {
        Component* component = ref.Get();
        if (component == nullptr || !component->IsActiveAndEnabled()) {
            continue;
        }
        any = true;
        try {
            call(*dynamic_cast<Handler*>(component));
        } catch (const std::exception& error) {
            Debug::LogException(error);
        }
    }
    return any;
}

// `cull`: the screen rectangle of the masks above (skipped rows are neither drawn nor hit), or
// null when there is none.
void CollectHits(GameObject& object, Vector2 point, bool blocks, std::vector<Graphic*>& hits,
                 const Rect* cull) {
    if (!object.ActiveSelf()) {
        return;
    }
    if (cull != nullptr) {
        if (const RectTransform* rect = RectTransform::Of(object);
            rect != nullptr && RectMask::IsCulled(*rect, *cull)) {
            return;
        }
    }
    // Every UI object is visited for every pointer: the cached roles stand in for casts.
    bool masked = false;
    if (object.HasComponentRole(UiRole::CanvasGroup | UiRole::Graphic | UiRole::RectMask)) {
        const std::size_t count = object.ComponentCount();
        // Groups are read before graphics, so a group governs the graphics of its own object
        // whatever the component order. The enabled flag is enough here, since inactive objects
        // were left out on the way down.
        for (std::size_t i = 0; i < count; ++i) {
            const Component& component = object.GetComponentAt(i);
            if ((component.Roles() & UiRole::CanvasGroup) != 0 && component.IsEnabled() &&
                !component.IsBeingDestroyed()) {
                blocks = blocks && static_cast<const CanvasGroup&>(component).BlocksRaycasts();
            }
        }
        // Once blocks is false it stays false further down, so no graphic of this object or its
        // descendants is added.
        for (std::size_t i = 0; i < count && blocks; ++i) {
            Component& component = object.GetComponentAt(i);
            if ((component.Roles() & UiRole::Graphic) == 0 || component.IsBeingDestroyed()) {
                continue;
            }
            auto* graphic = static_cast<Graphic*>(&component);
            if (graphic->IsEnabled() && graphic->RaycastTarget() && graphic->IsRaycastHit(point)) {
                hits.push_back(graphic);
            }
        }
        // Only the first mask counts, as GetComponent<RectMask> would find it.
        for (std::size_t i = 0; i < count; ++i) {
            const Component& component = object.GetComponentAt(i);
            if ((component.Roles() & UiRole::RectMask) != 0 && !component.IsBeingDestroyed()) {
                // A disabled first mask still ends the search, so a second one on the object has
                // no effect.
                masked = component.IsEnabled();
                break;
            }
        }
    }
    // Declared out here because cull points to it during the recursion below.
    Rect childCull;
    if (masked) {
        const RectTransform* rect = RectTransform::Of(object);
        // The mask limits only the children; graphics on the mask's own object were tested above
        // without it.
        if (rect != nullptr && !rect->ContainsScreenPoint(point)) {
            return;
        }
        if (rect != nullptr) {
            childCull = cull != nullptr ? RectMask::Intersect(*cull, rect->ScreenRect())
                                        : rect->ScreenRect();
            cull = &childCull;
        }
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        CollectHits(object.GetChild(i), point, blocks, hits, cull);
    }
}

std::vector<Ref<GameObject>> ChainOf(GameObject* hit) {
    std::vector<Ref<GameObject>> chain;
    for (GameObject* object = hit; object != nullptr; object = object->GetParent()) {
        chain.emplace_back(*object);
    }
    return chain;
}

bool ChainHas(const std::vector<Ref<GameObject>>& chain, const Ref<GameObject>& object) {
    return std::find(chain.begin(), chain.end(), object) != chain.end();
}

}  // namespace

// Event systems stack: the newest is current, and destroying it brings back the one before.
EventSystem::EventSystem() : _previous(currentEventSystem) {
    currentEventSystem = this;
}

EventSystem::~EventSystem() {
    if (currentEventSystem == this) {
        currentEventSystem = _previous;
    }
}

EventSystem* EventSystem::Current() {
    return currentEventSystem;
}

std::vector<Graphic*> EventSystem::RaycastAll(Vector2 screenPoint) {
    std::vector<Graphic*> hits;
    for (Canvas* canvas : Canvas::RootCanvasesInOrder()) {
        GameObject& root = canvas->GetGameObject();
        const GameObject* parent = root.GetParent();
        // CollectHits applies the root's own groups itself, so only those above the root are
        // combined here.
        const bool blocks = parent == nullptr || CanvasGroup::EffectiveBlocksRaycasts(*parent);
        CollectHits(root, screenPoint, blocks, hits, nullptr);
    }
    // Hits were gathered parents first and canvases in drawing order, so the reversal puts the
    // last one gathered, the topmost, in front.
    std::reverse(hits.begin(), hits.end());
    return hits;
}

GameObject* EventSystem::RaycastTop(Vector2 screenPoint) {
    const auto hits = RaycastAll(screenPoint);
    return hits.empty() ? nullptr : &hits.front()->GetGameObject();
}

void EventSystem::SetSelected(GameObject* object) {
    GameObject* old = _selected.Get();
    if (old == object) {
        return;
    }
    // Stored before the callbacks, so a handler that selects the same object again returns at
    // once. Null clears the selection.
    _selected = Ref<GameObject>(object);
    Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
    Execute<ISelectHandler>(object, [](ISelectHandler& h) { h.OnSelect(); });
}

// Answers from the last event processed for that pointer; an unknown id, such as that of a lifted
// finger, gives false.
bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    auto found = _pointers.find(pointerId);
    return found != _pointers.end() && found->second.data.pointerCurrentRaycast.Get() != nullptr;
}

void EventSystem::Process() {
    for (const PointerInputEvent& event : Input::FramePointerEvents()) {
        ProcessEvent(event);
    }
}

void EventSystem::ProcessEvent(const PointerInputEvent& event) {
    PointerState& state = _pointers[event.pointerId];
    state.data.pointerId = event.pointerId;
    state.data.position = event.position;
    GameObject* hit = RaycastTop(event.position);
    state.data.pointerCurrentRaycast = Ref<GameObject>(hit);

    switch (event.kind) {
        case PointerInputEvent::Kind::Move:
            UpdateHover(state, hit);
            HandleMove(state);
            break;
        case PointerInputEvent::Kind::Down:
            UpdateHover(state, hit);
            HandleDown(state, hit);
            break;
        case PointerInputEvent::Kind::Up:
            // The final movement is delivered as a drag before the release is handled, so a drag
            // ends at the release position.
            HandleMove(state);
            HandleUp(state, hit);
            if (event.pointerId >= 0) {
                // A lifted finger no longer hovers anything.
                UpdateHover(state, nullptr);
                // Erased last, since state refers to this entry.
                _pointers.erase(event.pointerId);
            } else {
                UpdateHover(state, hit);
            }
            break;
        case PointerInputEvent::Kind::Wheel: {
            UpdateHover(state, hit);
            state.data.scrollDelta = event.wheel;
            Execute<IScrollHandler>(FindHandler<IScrollHandler>(hit),
                                    [&](IScrollHandler& h) { h.OnScroll(state.data); });
            // Reset so that later events of this pointer don't carry an old wheel step.
            state.data.scrollDelta = {};
            break;
        }
    }
}

// Compares the old and new chains: going from icon, button, panel to label, panel exits icon and
// button, innermost first, then enters label; panel gets neither call. Entering runs from the
// outermost object inward. state.hovered is replaced before any handler runs, and the loops use
// local copies.
void EventSystem::UpdateHover(PointerState& state, GameObject* hit) {
    std::vector<Ref<GameObject>> next = ChainOf(hit);
    const std::vector<Ref<GameObject>> previous = state.hovered;
    state.hovered = next;
    for (const Ref<GameObject>& object : previous) {
        if (!ChainHas(next, object)) {
            Execute<IPointerExitHandler>(
                object.Get(), [&](IPointerExitHandler& h) { h.OnPointerExit(state.data); });
        }
    }
    for (auto it = next.rbegin(); it != next.rend(); ++it) {
        if (!ChainHas(previous, *it)) {
            Execute<IPointerEnterHandler>(
                it->Get(), [&](IPointerEnterHandler& h) { h.OnPointerEnter(state.data); });
        }
    }
}

void EventSystem::HandleDown(PointerState& state, GameObject* hit) {
    PointerEventData& data = state.data;
    data.pressPosition = data.position;
    data.delta = {};
    data.dragging = false;
    state.pressed = true;
    state.eligibleForClick = true;
    state.lastDragPosition = data.position;

    GameObject* press = FindHandler<IPointerDownHandler>(hit);
    GameObject* click = FindHandler<IPointerClickHandler>(hit);
    // Without a press handler the click target stands in, so pointerPress is still set; no down
    // call results, as Execute below gets press.
    data.pointerPress = Ref<GameObject>(press != nullptr ? press : click);
    state.clickTarget = Ref<GameObject>(click);
    data.pointerDrag = Ref<GameObject>(FindHandler<IDragHandler>(hit));

    // Pressing where nothing is selectable passes null and so clears the selection.
    SetSelected(FindHandler<ISelectHandler>(hit));
    Execute<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
}

// With a threshold of 10 and a press at x = 0, a move to 6 does nothing and leaves
// lastDragPosition at 0. A move to 14 begins the drag, and the first OnDrag gets the full delta of
// 14; a later move to 20 gets 6.
void EventSystem::HandleMove(PointerState& state) {
    PointerEventData& data = state.data;
    if (!state.pressed || data.pointerDrag.Get() == nullptr) {
        return;
    }
    GameObject* drag = data.pointerDrag.Get();
    if (!data.dragging) {
        if (Vector2::Distance(data.position, data.pressPosition) < _dragThreshold) {
            return;
        }
        data.dragging = true;
        data.delta = data.position - state.lastDragPosition;
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
        GameObject* press = data.pointerPress.Get();
        // The drag takes over from a different pressed object, which gets its up call now and no
        // click later. When one object does both, its up call waits for the release.
        if (press != nullptr && press != drag) {
            Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
            data.pointerPress = nullptr;
            state.eligibleForClick = false;
        }
    }
    data.delta = data.position - state.lastDragPosition;
    if (data.delta == Vector2::Zero()) {
        return;
    }
    state.lastDragPosition = data.position;
    // Read again, as a begin or up handler may have destroyed the drag target.
    if ((drag = data.pointerDrag.Get()) != nullptr) {
        Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(data); });
    }
}

void EventSystem::HandleUp(PointerState& state, GameObject* hit) {
    PointerEventData& data = state.data;
    if (!state.pressed) {
        return;
    }
    data.delta = {};
    Execute<IPointerUpHandler>(data.pointerPress.Get(),
                               [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    // A click needs the same handler under the pointer at press and release; sliding onto another
    // child of that object still counts. Read only now, as the up handler may have destroyed it.
    GameObject* click = state.clickTarget.Get();
    if (state.eligibleForClick && click != nullptr &&
        FindHandler<IPointerClickHandler>(hit) == click) {
        Execute<IPointerClickHandler>(click,
                                      [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    }
    // dragging is still true during the up and click calls, so those handlers can tell a drag from
    // a plain press.
    if (data.dragging) {
        Execute<IEndDragHandler>(data.pointerDrag.Get(),
                                 [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    }
    // The state of a pointer with a negative id lives on after the release, so what the press set
    // is cleared for the next one.
    state.pressed = false;
    state.eligibleForClick = false;
    data.dragging = false;
    data.pointerPress = nullptr;
    data.pointerDrag = nullptr;
    state.clickTarget = nullptr;
}

}  // namespace engine
