#pragma once

#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace kivo::test {

// Plays the pointer and the keyboard as a person would, one engine frame per step, on a live
// Engine with a UiSystem. Points are screen pixels, origin bottom-left, y up; objects are
// addressed by path ("Canvas/Home/_btnPlay"). Touch (finger 0) by default, the mouse when
// SetUseMouse(true). Each call runs the frames it needs, so its events are delivered when it
// returns.
class UiDriver {
  public:
    explicit UiDriver(engine::Engine& engine) : _engine(engine) {}

    void SetUseMouse(bool useMouse) { _useMouse = useMouse; }

    // Centre of the object's rectangle on screen. Throws std::runtime_error when the object is
    // missing or has no RectTransform.
    [[nodiscard]] static engine::Vector2 CenterOf(const engine::GameObject& object);
    [[nodiscard]] static engine::Vector2 CenterOf(std::string_view path);

    // Down then up at the point, a frame each.
    void Tap(engine::Vector2 point);
    void Tap(std::string_view path) { Tap(CenterOf(path)); }
    // Down at `from`, `steps` moves (a frame each) along the line to `to`, up at `to`.
    void Drag(engine::Vector2 from, engine::Vector2 to, int steps = 10);
    void Drag(std::string_view path, engine::Vector2 offset, int steps = 10);

    // Single pointer steps, each followed by one frame.
    void Down(engine::Vector2 point);
    void Move(engine::Vector2 point);
    void Up(engine::Vector2 point);
    // Wheel notches over a point (y > 0 scrolls up).
    void Wheel(engine::Vector2 point, float notches);

    // Types UTF-8 text in one frame.
    void Type(std::string_view utf8);
    // Presses and releases a key ("Return", "BackSpace", "Escape").
    void Key(std::string_view keyName);

    void Frames(int count);

  private:
    void Pointer(int kind, engine::Vector2 point);

    engine::Engine& _engine;
    bool _useMouse = false;
};

}  // namespace kivo::test
