/*
 * Turns taps, drags, wheel turns and typing into Input events and ticks the engine after them. Tap
 * and Drag are built from Down, Move and Up, which feed one event through Pointer and then run one
 * frame. Pointer itself runs none, so a new caller must tick. Paths are resolved to the centre of
 * the object's screen rectangle.
 */
#include "tests/support/UiDriver.h"

#include <stdexcept>
#include <string>

#include "engine/ui/Input.h"
#include "engine/ui/RectTransform.h"

namespace kivo::test {

using engine::Input;
using engine::Vector2;

namespace {
constexpr int PointerDown = 0;
constexpr int PointerMove = 1;
constexpr int PointerUp = 2;
}  // namespace

Vector2 UiDriver::CenterOf(const engine::GameObject& object) {
    const auto* rect = dynamic_cast<const engine::RectTransform*>(&object.GetTransform());
    if (rect == nullptr) {
        throw std::runtime_error("UiDriver: '" + object.GetPath() +
                                 "' has no RectTransform; create it with "
                                 "GameObject::Create<RectTransform>");
    }
    return rect->ScreenRect().Center();
}

Vector2 UiDriver::CenterOf(std::string_view path) {
    const engine::GameObject* object = engine::GameObject::FindByPath(path);
    if (object == nullptr) {
        throw std::runtime_error("UiDriver: no active object at '" + std::string(path) + "'");
    }
    return CenterOf(*object);
}

void UiDriver::Pointer(int kind, Vector2 point) {
    if (_useMouse) {
        if (kind == PointerMove) {
            Input::FeedMouseMove(point);
        } else {
            Input::FeedMouseButton(0, kind == PointerDown, point);
        }
        return;
    }
    const engine::TouchPhase phase = kind == PointerDown   ? engine::TouchPhase::Began
                                     : kind == PointerMove ? engine::TouchPhase::Moved
                                                           : engine::TouchPhase::Ended;
    Input::FeedTouch(0, phase, point);
}

void UiDriver::Down(Vector2 point) {
    Pointer(PointerDown, point);
    Frames(1);
}

void UiDriver::Move(Vector2 point) {
    Pointer(PointerMove, point);
    Frames(1);
}

void UiDriver::Up(Vector2 point) {
    Pointer(PointerUp, point);
    Frames(1);
}

void UiDriver::Tap(Vector2 point) {
    Down(point);
    Up(point);
}

void UiDriver::Drag(Vector2 from, Vector2 to, int steps) {
    Down(from);
    // Also keeps the division below from being by zero.
    steps = steps < 1 ? 1 : steps;
    // Starts at 1 since Down already covered from; with 4 steps t is 0.25, 0.5, 0.75 and 1, so the
    // last move reaches to before Up.
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        Move(from + (to - from) * t);
    }
    Up(to);
}

void UiDriver::Drag(std::string_view path, Vector2 offset, int steps) {
    // Read once before pressing, so an object that follows the pointer doesn't shift the target.
    const Vector2 from = CenterOf(path);
    Drag(from, from + offset, steps);
}

void UiDriver::Wheel(Vector2 point, float notches) {
    // FeedWheel takes no point, so the mouse is placed first, even when touch is in use.
    Input::FeedMouseMove(point);
    Input::FeedWheel({0.0f, notches});
    Frames(1);
}

void UiDriver::Type(std::string_view utf8) {
    Input::FeedText(utf8);
    Frames(1);
}

void UiDriver::Key(std::string_view keyName) {
    Input::FeedKey(keyName, true);
    // This frame lets the engine run with the key down before the release is fed.
    Frames(1);
    Input::FeedKey(keyName, false);
    Frames(1);
}

void UiDriver::Frames(int count) {
    for (int i = 0; i < count; ++i) {
        _engine.Tick();
    }
}

}  // namespace kivo::test
