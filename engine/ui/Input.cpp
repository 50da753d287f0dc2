/*
 * Gathers input in two stages, so that the state read during a frame stays the same until the next
 * one. The Feed calls write to queues and pending values in one shared State; BeginFrame turns
 * these into the frame's edges, held sets, text and touches, which the getters then read. Keys and
 * pad buttons are replayed in the order they were fed, so a press and release between two frames
 * still shows as both down and up. Pointer events are also kept as an ordered list, and finger 0
 * drives mouse button 0 as well.
 */
#include "engine/ui/Input.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <stdexcept>

namespace engine {

namespace {

// One key or pad change waiting for BeginFrame. A repeat is queued with down set as well, so
// repeat has to be tested first.
struct QueuedKey {
    std::string name;
    bool down;
    bool repeat = false;
};

// Queued and pending members collect input between frames, and the others hold what the getters
// report. Held state (button, keys, pad) carries over from frame to frame, while the Down, Up and
// Repeated members are rebuilt by BeginFrame.
struct State {
    // Fed since the last BeginFrame.
    std::vector<PointerInputEvent> queuedPointer;
    std::vector<QueuedKey> queuedKeys;
    std::string queuedText;
    std::array<bool, 3> queuedButtonDown{};  // edges seen in the queue, so a quick tap counts
    std::array<bool, 3> queuedButtonUp{};

    // This frame.
    std::vector<PointerInputEvent> framePointer;
    std::array<bool, 3> button{};
    std::array<bool, 3> buttonDown{};
    std::array<bool, 3> buttonUp{};
    Vector2 mousePosition;
    Vector2 pendingMousePosition;
    Vector2 wheel;
    Vector2 pendingWheel;
    // The transparent comparator lets the getters look up a string_view without building a
    // std::string.
    std::set<std::string, std::less<>> keys;
    std::set<std::string, std::less<>> keysDown;
    std::set<std::string, std::less<>> keysUp;
    std::set<std::string, std::less<>> keysRepeated;
    std::string text;
    // Gamepad buttons: the same down/held/up bookkeeping as keys, apart from them.
    std::vector<QueuedKey> queuedPad;
    std::set<std::string, std::less<>> pad;
    std::set<std::string, std::less<>> padDown;
    std::set<std::string, std::less<>> padUp;
    std::vector<Touch> touches;
    std::map<int, Touch> pendingTouches;  // by finger, latest fed state
    std::set<int> endedFingers;
};

// The state is built on first use, so feeding input does not depend on the order in which statics
// are initialised.
State& S() {
    static State state;
    return state;
}

// Maps a button outside 0 to 2 to -1, which the callers treat as no button.
int ButtonIndex(int button) {
    return button >= 0 && button < 3 ? button : -1;
}

void QueueButton(int button, bool down, Vector2 position) {
    State& s = S();
    // The position is taken before the button is checked, so a press of an untracked button still
    // moves the pointer.
    s.pendingMousePosition = position;
    const int index = ButtonIndex(button);
    if (index < 0) {
        return;
    }
    (down ? s.queuedButtonDown : s.queuedButtonUp)[index] = true;
}

}  // namespace

void Input::FeedMouseMove(Vector2 position) {
    S().pendingMousePosition = position;
    S().queuedPointer.push_back({PointerInputEvent::Kind::Move, -1, position, {}});
}

// Button 0 alone becomes a pointer event; the other buttons set edge flags and can be read only
// through the getters.
void Input::FeedMouseButton(int button, bool down, Vector2 position) {
    QueueButton(button, down, position);
    if (button == 0) {
        S().queuedPointer.push_back(
            {down ? PointerInputEvent::Kind::Down : PointerInputEvent::Kind::Up, -1, position, {}});
    }
}

void Input::FeedWheel(Vector2 notches) {
    State& s = S();
    // Notches add up to one delta for the frame, while each queued event keeps its own share:
    // feeding 1 and then 2 gives two events and a delta of 3.
    s.pendingWheel += notches;
    s.queuedPointer.push_back(
        {PointerInputEvent::Kind::Wheel, -1, s.pendingMousePosition, notches});
}

void Input::FeedTouch(int fingerId, TouchPhase phase, Vector2 position) {
    State& s = S();
    PointerInputEvent::Kind kind = PointerInputEvent::Kind::Move;
    if (phase == TouchPhase::Began) {
        kind = PointerInputEvent::Kind::Down;
    } else if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) {
        kind = PointerInputEvent::Kind::Up;
    }
    // Queued under the finger's own id, so finger 0 needs no second event for the mouse button it
    // drives below.
    s.queuedPointer.push_back({kind, fingerId, position, {}});
    auto found = s.pendingTouches.find(fingerId);
    Touch touch{fingerId, position, {}, phase};
    if (found != s.pendingTouches.end()) {
        // Movement accumulates over several feeds in a frame: from x 10 to 14 and then to 20 gives
        // 4 + 6 = 10.
        touch.deltaPosition = found->second.deltaPosition + (position - found->second.position);
        if (found->second.phase == TouchPhase::Began && phase == TouchPhase::Moved) {
            touch.phase = TouchPhase::Began;  // began and moved in one frame still began
        }
    }
    s.pendingTouches[fingerId] = touch;
    // Finger 0 also acts as the mouse: its moves update the position, and its start or end sets
    // the edges of button 0.
    if (fingerId == 0) {
        if (kind == PointerInputEvent::Kind::Move) {
            s.pendingMousePosition = position;
        } else {
            QueueButton(0, kind == PointerInputEvent::Kind::Down, position);
        }
    }
}

void Input::FeedKey(std::string_view keyName, bool down) {
    S().queuedKeys.push_back({std::string(keyName), down});
}

void Input::FeedKeyRepeat(std::string_view keyName) {
    S().queuedKeys.push_back({std::string(keyName), true, true});
}

void Input::FeedGamepadButton(std::string_view buttonName, bool down) {
    S().queuedPad.push_back({std::string(buttonName), down});
}

void Input::FeedText(std::string_view utf8) {
    S().queuedText += utf8;
}

void Input::BeginFrame() {
    State& s = S();
    // The swap hands over the queue without copying; what it brings back is last frame's list,
    // which must be cleared before new events are fed.
    s.framePointer.swap(s.queuedPointer);
    s.queuedPointer.clear();

    for (int i = 0; i < 3; ++i) {
        s.buttonDown[i] = s.queuedButtonDown[i];
        s.buttonUp[i] = s.queuedButtonUp[i];
    }
    // Replay the pointer order to learn whether button 0 ends the frame held.
    for (const PointerInputEvent& event : s.framePointer) {
        // The last Down or Up wins, and with neither the button stays as it was. A quick tap thus
        // sets buttonDown and buttonUp but leaves button[0] false.
        if ((event.pointerId == -1 || event.pointerId == 0) &&
            event.kind != PointerInputEvent::Kind::Move &&
            event.kind != PointerInputEvent::Kind::Wheel) {
            s.button[0] = event.kind == PointerInputEvent::Kind::Down;
        }
    }
    // Buttons 1 and 2 have no pointer events to replay, so their held state comes from the edge
    // flags.
    for (int i = 1; i < 3; ++i) {
        if (s.queuedButtonDown[i]) {
            s.button[i] = true;
        }
        if (s.queuedButtonUp[i]) {
            s.button[i] = false;
        }
    }
    s.queuedButtonDown = {};
    s.queuedButtonUp = {};
    s.mousePosition = s.pendingMousePosition;
    s.wheel = s.pendingWheel;
    s.pendingWheel = {};

    s.keysDown.clear();
    s.keysUp.clear();
    s.keysRepeated.clear();
    for (const QueuedKey& key : s.queuedKeys) {
        if (key.repeat) {
            // A repeat counts only if the key is held at this point of the replay.
            if (s.keys.contains(key.name)) {
                s.keysRepeated.insert(key.name);
            }
        } else if (key.down) {
            // A second down for a key already held is not a new press, so GetKeyDown does not fire
            // again.
            if (!s.keys.contains(key.name)) {
                s.keysDown.insert(key.name);
            }
            s.keys.insert(key.name);
        } else {
            // erase returns how many names it removed, so a release of a key that was not held
            // reports no up.
            if (s.keys.erase(key.name) > 0) {
                s.keysUp.insert(key.name);
            }
        }
    }
    s.queuedKeys.clear();
    s.padDown.clear();
    s.padUp.clear();
    for (const QueuedKey& button : s.queuedPad) {
        if (button.down) {
            // insert reports whether the name was new, which tells a fresh press from a button
            // already held.
            if (s.pad.insert(button.name).second) {
                s.padDown.insert(button.name);
            }
        } else if (s.pad.erase(button.name) > 0) {
            s.padUp.insert(button.name);
        }
    }
    s.queuedPad.clear();
    s.text.swap(s.queuedText);
    s.queuedText.clear();

    // Touches that ended last frame go; the rest become stationary unless fed again.
    for (int finger : s.endedFingers) {
        s.pendingTouches.erase(finger);
    }
    s.endedFingers.clear();
    s.touches.clear();
    for (auto& [finger, touch] : s.pendingTouches) {
        // The copy is taken before the pending touch is reset, so this frame sees the real phase
        // and movement and the next starts from Stationary with no delta.
        s.touches.push_back(touch);
        if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
            s.endedFingers.insert(finger);
        } else {
            touch.phase = TouchPhase::Stationary;
            touch.deltaPosition = {};
        }
    }
}

const std::vector<PointerInputEvent>& Input::FramePointerEvents() {
    return S().framePointer;
}

void Input::Reset() {
    S() = State{};
}

bool Input::GetMouseButtonDown(int button) {
    const int index = ButtonIndex(button);
    return index >= 0 && S().buttonDown[index];
}

bool Input::GetMouseButton(int button) {
    const int index = ButtonIndex(button);
    return index >= 0 && S().button[index];
}

bool Input::GetMouseButtonUp(int button) {
    const int index = ButtonIndex(button);
    return index >= 0 && S().buttonUp[index];
}

Vector2 Input::MousePosition() {
    return S().mousePosition;
}

Vector2 Input::MouseScrollDelta() {
    return S().wheel;
}

int Input::TouchCount() {
    return static_cast<int>(S().touches.size());
}

// Returns a copy, so the caller may keep it after the next BeginFrame rebuilds the list.
Touch Input::GetTouch(int index) {
    const auto& touches = S().touches;
    if (index < 0 || index >= static_cast<int>(touches.size())) {
        throw std::out_of_range("Input::GetTouch: index " + std::to_string(index) +
                                " is not below TouchCount() " + std::to_string(touches.size()));
    }
    return touches[index];
}

bool Input::GetKeyDown(std::string_view keyName) {
    return S().keysDown.contains(keyName);
}

bool Input::GetKeyDownOrRepeat(std::string_view keyName) {
    return S().keysDown.contains(keyName) || S().keysRepeated.contains(keyName);
}

bool Input::GetKey(std::string_view keyName) {
    return S().keys.contains(keyName);
}

bool Input::GetKeyUp(std::string_view keyName) {
    return S().keysUp.contains(keyName);
}

const std::string& Input::InputString() {
    return S().text;
}

// Counts mouse buttons, and so a first finger touching down, but neither gamepad buttons nor key
// repeats.
bool Input::AnyKeyDown() {
    const State& s = S();
    return !s.keysDown.empty() || s.buttonDown[0] || s.buttonDown[1] || s.buttonDown[2];
}

bool Input::GetGamepadButtonDown(std::string_view buttonName) {
    return S().padDown.contains(buttonName);
}

bool Input::GetGamepadButton(std::string_view buttonName) {
    return S().pad.contains(buttonName);
}

bool Input::GetGamepadButtonUp(std::string_view buttonName) {
    return S().padUp.contains(buttonName);
}

}  // namespace engine
