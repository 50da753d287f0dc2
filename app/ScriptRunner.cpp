/*
 * Plays commands one at a time by feeding touches, keys and text into Input, and checks results by
 * reading scene objects found through TargetFinder. Step loops over _commands and hands each to
 * Advance, which returns true when the command is complete, so the next starts in the same step,
 * or false to let a frame pass. A command lasting several frames keeps its place in _phase, which
 * Step sets back to 0 between commands; phase 0 stores the deadline or touch points that later
 * phases read. Failures are thrown as exceptions, and Step turns them into the Failed status with
 * the script's name and line.
 */
#include "app/ScriptRunner.h"

#include <cmath>
#include <iostream>
#include <stdexcept>

#include "app/ScriptError.h"
#include "app/ScriptParser.h"
#include "app/TargetFinder.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Application.h"
#include "engine/platform/Debug.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/MidiMemoryInput.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Input.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Visibility.h"
#include "game/runtime/KivoButton.h"
#include "services/ads/AdInspectorOverlay.h"
#include "services/ads/AdSimulation.h"

namespace app {

namespace {

using Kind = ScriptCommand::Kind;
using State = ScriptCommand::State;
using engine::GameObject;
using engine::Input;
using engine::TouchPhase;
using engine::Vector2;

// Waits end once the clock is this close to their end, so float steps cannot add a frame.
constexpr double TimeTolerance = 1e-6;
// A game-time wait fails when game time stands still this long (real seconds), rather than
// hanging the run.
constexpr double StalledSeconds = 10.0;

// The result is in the engine's screen space, where y grows upward, as FeedTouch gets it here. An
// object without a RectTransform has no such point, so the command fails with the object's path.
Vector2 CenterOnScreen(const GameObject& object) {
    const auto* rect = dynamic_cast<const engine::RectTransform*>(&object.GetTransform());
    if (rect == nullptr) {
        throw std::runtime_error("'" + object.GetPath() +
                                 "' is not a UI object (no RectTransform)");
    }
    return rect->ScreenRect().Center();
}

// The first match decides: an inactive object is disabled, then a Selectable answers, then a
// KivoButton. An object with neither control counts as enabled unless a canvas group makes it
// non-interactable.
bool IsEnabledControl(const GameObject& object) {
    if (!object.ActiveInHierarchy()) {
        return false;
    }
    if (const auto* control = object.GetComponent<engine::Selectable>()) {
        return control->IsInteractable();
    }
    if (const auto* button = object.GetComponent<Kivo::Runtime::KivoButton>()) {
        return button->interactable && button->IsActiveAndEnabled() &&
               engine::CanvasGroup::EffectiveInteractable(object);
    }
    return engine::CanvasGroup::EffectiveInteractable(object);
}

// The text shown on the object: its input field or label, else the first in its children.
// The audio source of the object, or the first one below it, such as a performer's.
const engine::AudioSource& AudioOf(const GameObject& object) {
    if (const auto* source = object.GetComponent<engine::AudioSource>()) {
        return *source;
    }
    if (const auto* source = object.GetComponentInChildren<engine::AudioSource>(true)) {
        return *source;
    }
    throw std::runtime_error("'" + object.GetPath() + "' plays no sound (no AudioSource)");
}

// The object's own components win over those of its children, and at each level an InputField wins
// over a Text, so an object holding both gives what was typed in.
std::string TextOf(const GameObject& object) {
    if (const auto* field = object.GetComponent<engine::InputField>()) {
        return field->GetText();
    }
    if (const auto* text = object.GetComponent<engine::Text>()) {
        return text->GetText();
    }
    if (const auto* field = object.GetComponentInChildren<engine::InputField>(true)) {
        return field->GetText();
    }
    if (const auto* text = object.GetComponentInChildren<engine::Text>(true)) {
        return text->GetText();
    }
    throw std::runtime_error("'" + object.GetPath() + "' shows no text (no Text or InputField)");
}

// Expect compares these words with its own "playing" and "paused" strings, so changing the
// spelling here breaks the audio checks as well as the error texts.
const char* StateName(State state) {
    switch (state) {
        case State::Visible:
            return "visible";
        case State::Hidden:
            return "hidden";
        case State::Enabled:
            return "enabled";
        case State::Disabled:
            return "disabled";
        case State::Text:
            return "text";
        case State::Inside:
            return "inside";
        case State::Playing:
            return "playing";
        case State::Paused:
            return "paused";
    }
    return "?";
}

// Whether the whole of the object's rectangle is on the screen (half a pixel of rounding
// allowed), so a player can reach every part of it.
bool IsInsideScreen(const GameObject& object) {
    const auto* rect = engine::RectTransform::Of(object);
    if (rect == nullptr || !object.ActiveInHierarchy()) {
        return false;
    }
    constexpr float Slack = 0.5f;
    // On a screen 1080 wide, a right edge at 1080.4 still passes and one at 1080.6 fails; a left
    // edge passes down to -0.5.
    const engine::Rect onScreen = rect->ScreenRect();
    return onScreen.XMin() >= -Slack && onScreen.YMin() >= -Slack &&
           onScreen.XMax() <= static_cast<float>(engine::Screen::Width()) + Slack &&
           onScreen.YMax() <= static_cast<float>(engine::Screen::Height()) + Slack;
}

// "(12,40 140x140)": a rectangle in screenshot pixels, whole pixels.
std::string DescribeRect(const engine::Rect& onScreen, Vector2 origin) {
    const auto whole = [](float value) { return std::to_string(std::lround(value)); };
    // Screen rectangles grow upward but screenshots count down from the top, so the upper edge is
    // measured from the screen height. With height 600, origin (0, 0) and a 140x140 rectangle
    // whose x starts at 12 and whose YMax is 560, the top is 40, giving "(12,40 140x140)".
    const float top = static_cast<float>(engine::Screen::Height()) - onScreen.YMax();
    return "(" + whole(onScreen.XMin() + origin.x) + "," + whole(top + origin.y) + " " +
           whole(onScreen.width) + "x" + whole(onScreen.height) + ")";
}

// Parents are added before their children, which gives the tree its printed order. An inactive or
// dying object ends its whole branch, while an active one that is merely not visible is left out
// but still has its children searched.
void CollectVisible(const GameObject& object, std::vector<const GameObject*>& found) {
    if (object.IsBeingDestroyed() || !object.ActiveInHierarchy()) {
        return;
    }
    if (engine::IsVisibleOnScreen(object)) {
        found.push_back(&object);
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        CollectVisible(object.GetChild(i), found);
    }
}

}  // namespace

ScriptRunner::ScriptRunner(std::vector<ScriptCommand> commands, Host host, std::string name)
    : _commands(std::move(commands)), _host(std::move(host)), _name(std::move(name)) {}

std::vector<ScriptCommand> ScriptRunner::LoadFile(const std::filesystem::path& path) {
    const engine::FileResult<std::string> text =
        engine::FileSystem::ReadAll(path, engine::FileLimits::Script);
    if (!text) {
        // An unreadable file gives the same exception type as a bad line, so a caller can catch
        // both in one place.
        throw ScriptError(
            0, "cannot read script '" + path.string() + "' (" + text.Error().Message() + ")");
    }
    return ParseScript(text.Value());
}

ScriptRunner::Status ScriptRunner::Step() {
    // An ended script stays ended: further calls return the same status and feed no more input.
    if (_status != Status::Running) {
        return _status;
    }
    try {
        // For the lines expect, tap, quit: the first step checks the expectation and presses, the
        // second releases, and the third completes the tap, runs quit and finishes. An empty
        // script finishes on its first step.
        while (_index < _commands.size()) {
            if (!Advance(_commands[_index])) {
                return _status;
            }
            // The index moves on before _quit is looked at, so a quit command counts as carried
            // out. _phase must be 0 again here, or the next command would skip its setup and use
            // the last one's deadline or points.
            ++_index;
            _phase = 0;
            if (_quit) {
                break;
            }
        }
        _status = Status::Finished;
    } catch (const std::exception& error) {
        // The index has not moved past the command that threw, so it is still in range and gives
        // the right line.
        _status = Status::Failed;
        _error = _name + ":" + std::to_string(_commands[_index].line) + ": " + error.what();
    }
    return _status;
}

std::optional<int> ScriptRunner::StepForExit() {
    // The run loop should stop at the first value it gets, since each later call after a failure
    // logs the error again.
    switch (Step()) {
        case Status::Running:
            return std::nullopt;
        case Status::Finished:
            return 0;
        case Status::Failed:
            engine::Debug::LogError(ErrorMessage());
            return 1;
    }
    return 1;
}

// Step calls this again with the same command until it returns true, so one-off work such as
// feeding a press must be guarded by _phase.
bool ScriptRunner::Advance(const ScriptCommand& command) {
    switch (command.kind) {
        case Kind::Tap:
            return AdvanceTap(command);
        case Kind::Drag:
            return AdvanceDrag(command);
        case Kind::Wait:
            return AdvanceWait(command);
        case Kind::WaitReal: {
            const double now = engine::Time::RealtimeSinceStartup();
            // The deadline is fixed on the first call only; setting it each time would push it
            // ahead of the clock for ever. This clock does not depend on game time, so the wait
            // also ends while the game is paused.
            if (_phase == 0) {
                _phase = 1;
                _until = now + command.seconds;
            }
            return now + TimeTolerance >= _until;
        }
        case Kind::WaitFor:
            return AdvanceWaitFor(command);
        case Kind::Type:
            // The text is fed once, then a frame passes before the next command, so an expect on
            // the field's text does not read it before the input was handled.
            if (_phase == 0) {
                Type(command);
                _phase = 1;
                return false;
            }
            return true;
        case Kind::Key:
            // Modifiers go down before the key and up after it, so the key's frame sees them
            // held.
            if (_phase == 0) {
                for (const std::string& modifier : command.modifiers) {
                    Input::FeedKey(modifier, true);
                }
                Input::FeedKey(command.text, true);
                ++_phase;
                return false;
            }
            if (_phase == 1) {
                Input::FeedKey(command.text, false);
                for (const std::string& modifier : command.modifiers) {
                    Input::FeedKey(modifier, false);
                }
                // The release gets a frame of its own too, so the next command starts with the key
                // seen as up and pressing the same key twice gives two presses.
                ++_phase;
                return false;
            }
            return true;
        case Kind::Pad:
            if (_phase < 2) {
                // Phase 0 sends the press and phase 1 the release, as the comparison is true only
                // in phase 0. The third step completes the command.
                Input::FeedGamepadButton(command.text, _phase == 0);
                ++_phase;
                return false;
            }
            return true;
        case Kind::Screenshot:
            // The host may leave this callback unset. Calling an empty std::function would throw
            // std::bad_function_call, which tells a script's writer nothing.
            if (!_host.screenshot) {
                throw std::runtime_error("screenshots are not available in this run");
            }
            _host.screenshot(command.text);
            return true;
        case Kind::Expect:
            Expect(command);
            return true;
        case Kind::Background:
            if (!_host.background) {
                throw std::runtime_error("background is not available in this run");
            }
            _host.background(command.seconds);
            return true;
        case Kind::Tree:
            PrintTree(command);
            return true;
        case Kind::Ads:
            Ads(command);
            return true;
        case Kind::Network:
            engine::Application::SetNetworkMode(command.flag ? engine::NetworkMode::On
                                                             : engine::NetworkMode::Off);
            return true;
        case Kind::Midi:
            Midi(command);
            return true;
        case Kind::Quit:
            // Only the flag is set here; Step leaves its loop after this command returns. Later
            // lines do not run and the status is Finished, so the exit code is 0.
            _quit = true;
            return true;
    }
    return true;
}

void ScriptRunner::Midi(const ScriptCommand& command) {
    // The cast gives null both when there is no MIDI input at all and when the current one is of
    // another kind, so one check covers both.
    auto* memory = dynamic_cast<engine::MidiMemoryInput*>(engine::MidiInput::TryCurrent());
    if (memory == nullptr || memory->Devices().empty()) {
        throw ScriptError(command.line,
                          "midi needs the in-memory controller: run with --midi memory");
    }
    const int device = memory->Devices().front().id;
    // The command carries its two numbers in a point: x is the note or controller number, y the
    // velocity or control value. Fractions are cut off, and any text other than "note" sends a
    // control change.
    const int number = static_cast<int>(command.point.x);
    const int value = static_cast<int>(command.point.y);
    memory->Feed(command.text == "note"
                     ? engine::MidiMessage::NoteOn(device, number, value)
                     : engine::MidiMessage::ControlChange(device, number, value));
}

bool ScriptRunner::AdvanceWait(const ScriptCommand& command) {
    const double now = engine::Time::TimeSinceStart();
    const double real = engine::Time::RealtimeSinceStartup();
    if (_phase == 0) {
        _phase = 1;
        _until = now + command.seconds;
        // These two form a pair: the last game time seen, and the real time at which it was seen
        // to move. The wait itself runs on game time, and only the stall check uses real time.
        _lastGameTime = now;
        _lastProgress = real;
    }
    if (now + TimeTolerance >= _until) {
        return true;
    }
    // Any forward movement restarts the stall count, so slow motion never fails however long it
    // takes. If game time stops when real time is 20, the wait fails once real time reaches 30.
    if (now > _lastGameTime) {
        _lastGameTime = now;
        _lastProgress = real;
    } else if (real - _lastProgress >= StalledSeconds) {
        throw std::runtime_error("game time has stood still for " +
                                 std::to_string(static_cast<int>(StalledSeconds)) +
                                 " s (time scale 0?); use waitreal to wait through it");
    }
    return false;
}

// The target is looked up only for the press. The release reuses _from, so it lands on the same
// point even if the object moves or is destroyed in between. The command completes a step after
// the release, when a frame has seen it.
bool ScriptRunner::AdvanceTap(const ScriptCommand& command) {
    if (_phase == 0) {
        _from = CenterOnScreen(TargetFinder::FindOne(command.target));
        Input::FeedTouch(0, TouchPhase::Began, _from);
    } else if (_phase == 1) {
        Input::FeedTouch(0, TouchPhase::Ended, _from);
    } else {
        return true;
    }
    ++_phase;
    return false;
}

bool ScriptRunner::AdvanceDrag(const ScriptCommand& command) {
    // With ten steps, phase 0 presses, phases 1 to 10 move, phase 11 releases and phase 12
    // completes the command.
    constexpr int Release = DragSteps + 1;
    if (_phase == 0) {
        // Both ends are worked out before the press is fed, so a missing or ambiguous target fails
        // the script without leaving a finger down.
        _from = CenterOnScreen(TargetFinder::FindOne(command.target));
        if (command.hasPoint) {
            // Script points are read off a screenshot: origin top-left, y down.
            const Vector2 origin = ScreenshotOrigin();
            // This reverses DescribeRect, so coordinates printed by tree can be used as drag
            // points. With height 600 and origin (0, 100), the script point (50, 140) becomes (50,
            // 560).
            _to = {command.point.x - origin.x,
                   static_cast<float>(engine::Screen::Height()) - (command.point.y - origin.y)};
        } else {
            _to = CenterOnScreen(TargetFinder::FindOne(command.target2));
        }
        Input::FeedTouch(0, TouchPhase::Began, _from);
    } else if (_phase <= DragSteps) {
        // The casts matter, because integer division would give 0 until the last step. From (100,
        // 100) to (200, 300), phase 5 gives (150, 200), and phase 10 reaches the end, so the
        // release adds no jump.
        const float t = static_cast<float>(_phase) / static_cast<float>(DragSteps);
        Input::FeedTouch(0, TouchPhase::Moved, _from + (_to - _from) * t);
    } else if (_phase == Release) {
        Input::FeedTouch(0, TouchPhase::Ended, _to);
    } else {
        return true;
    }
    ++_phase;
    return false;
}

// The limit runs on real time, so it also ends a wait in a paused game. The state is tested before
// the limit, so a wait of 0 seconds passes if the state already holds.
bool ScriptRunner::AdvanceWaitFor(const ScriptCommand& command) {
    const double now = engine::Time::RealtimeSinceStartup();
    if (_phase == 0) {
        _phase = 1;
        _until = now + command.seconds;
    }
    // The lookup is repeated each step because objects may appear or be destroyed while waiting. A
    // missing object counts as hidden, but an ambiguous target throws at once.
    const GameObject* object = TargetFinder::FindOptional(command.target);
    const bool visible = object != nullptr && engine::IsVisibleOnScreen(*object);
    if (visible == (command.state == State::Visible)) {
        return true;
    }
    if (now + TimeTolerance >= _until) {
        throw std::runtime_error("waited " + std::to_string(command.seconds) + " s for '" +
                                 command.target + "' to be " + StateName(command.state) +
                                 (object == nullptr ? " (no such object)" : ""));
    }
    return false;
}

void ScriptRunner::Expect(const ScriptCommand& command) const {
    // The check is made once, without waiting, and the object must exist: unlike the wait above,
    // expecting a missing object to be hidden fails.
    const GameObject& object = TargetFinder::FindOne(command.target);
    bool holds = false;
    std::string actual;
    switch (command.state) {
        case State::Visible:
        case State::Hidden:
            // Comparing the two booleans serves both states: an object that is not visible gives
            // false == false for hidden, which holds. When it does not hold, the actual state can
            // only be the opposite one.
            holds = engine::IsVisibleOnScreen(object) == (command.state == State::Visible);
            actual =
                holds ? StateName(command.state)
                      : StateName(command.state == State::Visible ? State::Hidden : State::Visible);
            break;
        case State::Enabled:
        case State::Disabled:
            holds = IsEnabledControl(object) == (command.state == State::Enabled);
            actual = holds ? StateName(command.state)
                           : StateName(command.state == State::Enabled ? State::Disabled
                                                                       : State::Enabled);
            break;
        case State::Inside:
            holds = IsInsideScreen(object);
            // This state throws its own message, since the rectangle and screen size show how far
            // the object is out.
            if (!holds) {
                const auto* rect = engine::RectTransform::Of(object);
                throw std::runtime_error(
                    "expected '" + command.target + "' to be inside the window, it is " +
                    (rect == nullptr || !object.ActiveInHierarchy()
                         ? std::string("not shown")
                         : "at " + DescribeRect(rect->ScreenRect(), ScreenshotOrigin()) +
                               " of a game screen of " + std::to_string(engine::Screen::Width()) +
                               "x" + std::to_string(engine::Screen::Height())));
            }
            break;
        case State::Playing:
        case State::Paused: {
            const engine::AudioSource& source = AudioOf(object);
            // Paused is asked first, so a source that reports both counts as paused. A stopped
            // source matches neither state, so it fails both checks.
            actual = source.IsPaused() ? "paused" : source.IsPlaying() ? "playing" : "stopped";
            holds = actual == StateName(command.state);
            break;
        }
        case State::Text:
            actual = TextOf(object);
            // The match is exact, including case and spaces.
            holds = actual == command.text;
            if (!holds) {
                throw std::runtime_error("expected '" + command.target + "' to show text \"" +
                                         command.text + "\", it shows \"" + actual + "\"");
            }
            break;
    }
    if (!holds) {
        throw std::runtime_error("expected '" + command.target + "' to be " +
                                 StateName(command.state) + ", it is " + actual);
    }
}

Vector2 ScriptRunner::ScreenshotOrigin() const {
    return _host.screenshotOrigin ? _host.screenshotOrigin() : Vector2{};
}

void ScriptRunner::Ads(const ScriptCommand& command) const {
    // With a text the command only switches the overlay: "show" shows it and anything else hides
    // it. Without one it prints the report.
    if (!command.text.empty()) {
        services::AdInspectorOverlay::Install().SetVisible(command.text == "show");
        return;
    }
    for (const std::string& line : services::AdSimulation::Instance().Inspector().Report(
             services::AdInspectorOverlay::RecentEntries)) {
        engine::Debug::Log(line);
        if (_host.print) {
            _host.print(line);
        } else {
            std::cout << line << '\n';
        }
    }
    // Standard output is usually buffered when sent to a pipe or file, so the flush lets a reader
    // see the lines while the game runs on.
    std::cout.flush();
}

void ScriptRunner::PrintTree(const ScriptCommand& command) const {
    // Objects are gathered before anything is printed, because the heading gives their count. A
    // named target that is not visible can still list visible children, or give "0 visible".
    std::vector<const GameObject*> found;
    if (command.target.empty()) {
        for (engine::Scene* scene : engine::SceneManager::GetLoadedScenes()) {
            for (const GameObject* root : scene->GetRootGameObjects()) {
                CollectVisible(*root, found);
            }
        }
    } else {
        CollectVisible(TargetFinder::FindOne(command.target), found);
    }
    const auto print = [this](const std::string& line) {
        if (_host.print) {
            _host.print(line);
        } else {
            std::cout << line << '\n';
        }
    };
    print("tree " + (command.target.empty() ? std::string("(everything)") : command.target) + ": " +
          std::to_string(found.size()) + " visible");
    const Vector2 origin = ScreenshotOrigin();
    for (const GameObject* object : found) {
        const auto* rect = engine::RectTransform::Of(*object);
        print("  " + object->GetPath() + "  " + DescribeRect(rect->ScreenRect(), origin));
    }
    std::cout.flush();
}

void ScriptRunner::Type(const ScriptCommand& command) const {
    const engine::EventSystem* events = engine::EventSystem::Current();
    const GameObject* selected = events != nullptr ? events->Selected() : nullptr;
    // A missing event system, no selection and a selected object without an InputField all end in
    // null, and so in the same error. Selection alone is not enough, as the field must also have
    // the focus.
    const auto* field =
        selected != nullptr ? selected->GetComponent<engine::InputField>() : nullptr;
    if (field == nullptr || !field->IsFocused()) {
        throw std::runtime_error("no text field has the focus; tap one before typing");
    }
    // The text goes through Input rather than straight into the field, so the game handles it as
    // typed text.
    Input::FeedText(command.text);
}

}  // namespace app
