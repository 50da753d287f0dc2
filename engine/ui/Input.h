#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;       // screen pixels, origin bottom-left, y up
    Vector2 deltaPosition;  // since the last frame
    TouchPhase phase = TouchPhase::Began;
};

// One raw pointer happening, in the order it was fed. Mouse events use pointer -1.
struct PointerInputEvent {
    enum class Kind { Down, Up, Move, Wheel };
    Kind kind = Kind::Move;
    int pointerId = -1;
    Vector2 position;  // screen pixels, origin bottom-left, y up
    Vector2 wheel;     // notches, y > 0 away from the user
};

// Keyboard, mouse and touch state of the current frame. Backends (the SDL window, scripts,
// tests) feed events at any time between frames; they take effect at the next frame's Input
// phase (BeginFrame), so "down this frame" means since the previous frame. Screen positions are
// pixels with the origin at the bottom-left and y up (an SDL backend flips its y). The first
// finger also drives mouse button 0, so GetMouseButtonDown(0) means "the primary pointer went
// down this frame" for mouse and touch alike. Keys are named without SDL: "Return", "Escape",
// "BackSpace", "Tab", "Space", "Left", "Right", "Up", "Down", "Delete", letters "A".."Z". A key
// held down repeats at the pace the system sets (FeedKeyRepeat): GetKeyDown sees only the first
// press, GetKeyDownOrRepeat every repeat too, for text editing. Digits are "0".."9", function
// keys "F1".."F12", "Slash" and "Question"; the modifiers are keys of their own, "Shift", "Alt"
// and "Control" (left and right alike), so "Shift+Q" is GetKey("Shift") && GetKeyDown("Q").
// Gamepad buttons have names of their own and the same down/held/up frames: "A", "B", "X",
// "Y", "Start", "Back", "DpadUp", "DpadDown", "DpadLeft", "DpadRight", "LeftShoulder",
// "RightShoulder"; every connected pad feeds the same buttons. Main thread only.
class Input {
  public:
    Input() = delete;

    static void FeedMouseMove(Vector2 position);
    // button 0 left, 1 right, 2 middle.
    static void FeedMouseButton(int button, bool down, Vector2 position);
    static void FeedWheel(Vector2 notches);
    static void FeedTouch(int fingerId, TouchPhase phase, Vector2 position);
    static void FeedKey(std::string_view keyName, bool down);
    // The system repeats a key that is held down (ignored when the key is not down).
    static void FeedKeyRepeat(std::string_view keyName);
    // Typed characters, UTF-8.
    static void FeedText(std::string_view utf8);
    static void FeedGamepadButton(std::string_view buttonName, bool down);

    [[nodiscard]] static bool GetMouseButtonDown(int button);
    [[nodiscard]] static bool GetMouseButton(int button);
    [[nodiscard]] static bool GetMouseButtonUp(int button);
    [[nodiscard]] static Vector2 MousePosition();
    [[nodiscard]] static Vector2 MouseScrollDelta();
    [[nodiscard]] static int TouchCount();
    // Throws std::out_of_range for an index not below TouchCount().
    [[nodiscard]] static Touch GetTouch(int index);
    [[nodiscard]] static bool GetKeyDown(std::string_view keyName);
    // Down this frame, or held and repeated by the system this frame.
    [[nodiscard]] static bool GetKeyDownOrRepeat(std::string_view keyName);
    [[nodiscard]] static bool GetKey(std::string_view keyName);
    [[nodiscard]] static bool GetKeyUp(std::string_view keyName);
    // Characters typed this frame (UTF-8).
    [[nodiscard]] static const std::string& InputString();
    [[nodiscard]] static bool AnyKeyDown();
    [[nodiscard]] static bool GetGamepadButtonDown(std::string_view buttonName);
    [[nodiscard]] static bool GetGamepadButton(std::string_view buttonName);
    [[nodiscard]] static bool GetGamepadButtonUp(std::string_view buttonName);

    // Applies what was fed since the last frame. The UI system calls it in the Input phase.
    static void BeginFrame();
    // This frame's raw pointer events in feed order (valid until the next BeginFrame).
    [[nodiscard]] static const std::vector<PointerInputEvent>& FramePointerEvents();
    // Forgets all state and queued events (a new Engine, a test).
    static void Reset();
};

}  // namespace engine
