/*
 * Turns SDL's event queue into calls on the engine's Input, then ticks and draws, on each pass of
 * the loop in Run. FitArea stores the game's rectangle and the drawable size it was worked out
 * for; ToScreen and the touch branch of PumpEvents map positions through that rectangle, and Run
 * places the picture with it, so a size change has to reach FitArea first. Fingers and controllers
 * are kept in maps keyed by SDL's ids, filled and emptied by the matching events. Quitting is only
 * a request: PumpEvents may raise it, and Run acts on it.
 */
#include "app/DesktopRunner.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/AppSession.h"
#include "app/FrameComposer.h"
#include "app/KeyNames.h"
#include "app/ScriptRunner.h"
#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/Debug.h"
#include "engine/platform/DesktopLauncher.h"
#include "engine/platform/Haptics.h"
#include "engine/render/Png.h"
#include "engine/render/SdlWindowRenderer.h"
#include "engine/ui/Input.h"
#include "engine/ui/Screen.h"
#include "services/ads/AdInspectorOverlay.h"

namespace app {

namespace {

// A variable that is set but empty counts as not set.
bool EnvironmentSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

// SDL numbers the middle button before the right one, the engine's input the other way round.
// Other buttons, such as the side ones, give -1, which PumpEvents drops.
int MouseButtonIndex(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

// The engine's name of a controller button; nullptr for the ones the game leaves alone.
const char* PadButtonName(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return "A";
        case SDL_CONTROLLER_BUTTON_B:
            return "B";
        case SDL_CONTROLLER_BUTTON_X:
            return "X";
        case SDL_CONTROLLER_BUTTON_Y:
            return "Y";
        case SDL_CONTROLLER_BUTTON_START:
            return "Start";
        case SDL_CONTROLLER_BUTTON_BACK:
            return "Back";
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return "DpadUp";
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return "DpadDown";
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return "DpadLeft";
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return "DpadRight";
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return "LeftShoulder";
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return "RightShoulder";
        default:
            return nullptr;
    }
}

}  // namespace

DesktopRunner::DesktopRunner(const Options& options) {
    engine::WindowOptions window;
    window.width = options.width;
    window.height = options.height;
    window.fullscreen = options.fullscreen;
    // A size given in the options is kept as it is; only the default one may be fitted to the
    // display.
    window.fitToDisplay = !options.sizeGiven;
    _window = engine::SdlWindowRenderer::Create(window);
    // Needs the window just created, as it reads the drawable size from it.
    FitArea();
    // Without this SDL need not send the SDL_TEXTINPUT events that PumpEvents passes on as typed
    // text.
    SDL_StartTextInput();
    // A desktop session: the network settings tool and web pages open for real.
    engine::DesktopLauncher::UseSystem(engine::DesktopLauncher::PosixSystem());
    // Controllers are optional: without the subsystem the keyboard and the mouse still play.
    // Controllers already plugged in arrive as "added" events with the first pump.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
        // Tells the destructor that there is a subsystem to quit and a rumble callback to remove.
        _controllersReady = true;
        // The callback holds `this`, so it must not outlive the runner; the destructor takes it
        // back.
        engine::Haptics::SetRumble([this](int milliseconds) { return Rumble(milliseconds); });
    } else {
        engine::Debug::LogWarning(std::string("No game controllers: ") + SDL_GetError());
    }
}

// The order matters: first the callback that points here goes, then the controllers are closed,
// and only then does their subsystem quit. The window is a member, so it is still open while this
// body runs.
DesktopRunner::~DesktopRunner() {
    if (_controllersReady) {
        engine::Haptics::SetRumble(nullptr);
        for (const auto& [id, controller] : _controllers) {
            SDL_GameControllerClose(static_cast<SDL_GameController*>(controller));
        }
        _controllers.clear();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    SDL_StopTextInput();
}

void DesktopRunner::OpenController(int deviceIndex) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr) {
        engine::Debug::LogWarning(std::string("A game controller could not be opened: ") +
                                  SDL_GetError());
        return;
    }
    // The device index is only a position in SDL's current list and shifts as controllers come and
    // go. The instance id stays with the controller while it is connected, and it is what the
    // removal event carries, so the map uses it as the key.
    const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (_controllers.contains(id)) {
        // Opened twice (present at the start and announced): SDL counts the opens.
        SDL_GameControllerClose(controller);
        return;
    }
    _controllers[id] = controller;
    const char* name = SDL_GameControllerName(controller);
    engine::Debug::Log(std::string("Game controller connected: ") +
                       (name != nullptr ? name : "unnamed"));
}

void DesktopRunner::CloseController(int instanceId) {
    auto found = _controllers.find(instanceId);
    // A controller that could not be opened was never stored, so its removal ends here.
    if (found == _controllers.end()) {
        return;
    }
    SDL_GameControllerClose(static_cast<SDL_GameController*>(found->second));
    _controllers.erase(found);
    engine::Debug::Log("Game controller disconnected");
}

bool DesktopRunner::Rumble(int milliseconds) {
    bool rumbled = false;
    for (const auto& [id, controller] : _controllers) {
        auto* pad = static_cast<SDL_GameController*>(controller);
        // Strengths go up to 0xFFFF: 0x6000 runs the low-frequency motor at about 37%, 0xC000 the
        // high-frequency one at about 75%. The loop goes on after a success, so each capable
        // controller rumbles.
        if (SDL_GameControllerHasRumble(pad) == SDL_TRUE &&
            SDL_GameControllerRumble(pad, 0x6000, 0xC000, static_cast<Uint32>(milliseconds)) == 0) {
            rumbled = true;
        }
    }
    return rumbled;
}

bool DesktopRunner::DisplayLikelyPresent() {
    return EnvironmentSet("SDL_VIDEODRIVER") || EnvironmentSet("DISPLAY") ||
           EnvironmentSet("WAYLAND_DISPLAY");
}

int DesktopRunner::Width() const {
    return _window->Width();
}

int DesktopRunner::Height() const {
    return _window->Height();
}

void DesktopRunner::FitArea() {
    // Run compares these with the current size on each pass to notice a change that came without a
    // resize event.
    _fittedWidth = Width();
    _fittedHeight = Height();
    _area = FitPortrait(_fittedWidth, _fittedHeight);
    AppSession::SetScreenSize(_area.width, _area.height);
    SDL_Window* window = SDL_GetWindowFromID(_window->WindowId());
    float dpi = 0.0f;
    int pointsWide = 0;
    int pointsHigh = 0;
    if (window != nullptr) {
        SDL_GetWindowSize(window, &pointsWide, &pointsHigh);
    }
    // For example, 110 dots per inch with 1440 points across a 2880 pixel drawable gives 220. If
    // the display can't tell its density, or the width in points is 0, the engine keeps the value
    // it had.
    if (window != nullptr &&
        SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window), &dpi, nullptr, nullptr) == 0 &&
        pointsWide > 0) {
        // The display's dots per inch are per point; a high-DPI drawable has more pixels.
        engine::Screen::SetDpi(dpi * static_cast<float>(_fittedWidth) /
                               static_cast<float>(pointsWide));
    }
}

std::pair<float, float> DesktopRunner::ToScreen(float x, float y) const {
    int pointsWide = 0;
    int pointsHigh = 0;
    if (SDL_Window* window = SDL_GetWindowFromID(_window->WindowId())) {
        SDL_GetWindowSize(window, &pointsWide, &pointsHigh);
    }
    // A high-DPI drawable has more pixels than the window has points.
    const float scaleX = pointsWide > 0 ? static_cast<float>(Width()) / pointsWide : 1.0f;
    // Y is turned over here, since SDL counts down from the top. With 1280x720 points, a 2560x1440
    // drawable and an area 810 wide at x 875, the point (640, 360) becomes (1280 - 875, 1440 -
    // 720) = (405, 720), the middle of the area. Points beside the area are not clamped: they come
    // out negative or past its size.
    const float scaleY = pointsHigh > 0 ? static_cast<float>(Height()) / pointsHigh : 1.0f;
    return {x * scaleX - static_cast<float>(_area.x),
            static_cast<float>(_area.y + _area.height) - y * scaleY};
}

int DesktopRunner::FingerIndex(long long fingerId, bool assign) {
    if (auto found = _fingers.find(fingerId); found != _fingers.end()) {
        return found->second;
    }
    // Only a finger going down may claim an index. A move or lift of an unknown finger gives -1,
    // and the caller skips it.
    if (!assign) {
        return -1;
    }
    // The lowest free index, so the first finger down is finger 0 (the primary pointer).
    int index = 0;
    // Indices are reused: with fingers 0 and 1 down, lifting 0 frees it, and the next finger gets
    // 0 while the other stays 1.
    while (std::any_of(_fingers.begin(), _fingers.end(),
                       [index](const auto& entry) { return entry.second == index; })) {
        ++index;
    }
    _fingers[fingerId] = index;
    return index;
}

void DesktopRunner::PumpEvents(AppSession& session) {
    using engine::Input;
    SDL_Event event;
    // Drains the whole queue, so the tick that follows sees all input that has arrived so far.
    while (SDL_PollEvent(&event) != 0) {
        switch (event.type) {
            case SDL_QUIT:
                engine::Application::Quit();
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    FitArea();
                } else if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                    session.SetPaused(true);
                } else if (event.window.event == SDL_WINDOWEVENT_RESTORED) {
                    session.SetPaused(false);
                }
                break;
            case SDL_MOUSEMOTION:
                // Moves that SDL makes up from touches are skipped, for the same reason as the
                // button events below.
                if (event.motion.which != SDL_TOUCH_MOUSEID) {
                    const auto [x, y] = ToScreen(static_cast<float>(event.motion.x),
                                                 static_cast<float>(event.motion.y));
                    Input::FeedMouseMove({x, y});
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Touches already arrive as finger events; SDL's copies as mouse events would
                // press twice.
                if (event.button.which != SDL_TOUCH_MOUSEID) {
                    const int button = MouseButtonIndex(event.button.button);
                    if (button >= 0) {
                        const auto [x, y] = ToScreen(static_cast<float>(event.button.x),
                                                     static_cast<float>(event.button.y));
                        Input::FeedMouseButton(button, event.type == SDL_MOUSEBUTTONDOWN, {x, y});
                    }
                }
                break;
            case SDL_MOUSEWHEEL: {
                // With a flipped direction SDL reports the opposite sign, so -1.5 becomes 1.5
                // again. The precise values keep the fractions that smooth wheels and touchpads
                // send.
                const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                Input::FeedWheel({event.wheel.preciseX * flip, event.wheel.preciseY * flip});
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                const bool down = event.type == SDL_FINGERDOWN;
                const int finger =
                    FingerIndex(static_cast<long long>(event.tfinger.fingerId), down);
                if (finger < 0) {
                    break;
                }
                // Finger positions are fractions of the window from 0 to 1, so they are multiplied
                // by the drawable size directly instead of going through ToScreen, which expects
                // points. The shift to the area and the turned y are the same.
                const engine::Vector2 position{
                    event.tfinger.x * static_cast<float>(Width()) - static_cast<float>(_area.x),
                    static_cast<float>(_area.y + _area.height) -
                        event.tfinger.y * static_cast<float>(Height())};
                const engine::TouchPhase phase = down ? engine::TouchPhase::Began
                                                 : event.type == SDL_FINGERUP
                                                     ? engine::TouchPhase::Ended
                                                     : engine::TouchPhase::Moved;
                Input::FeedTouch(finger, phase, position);
                if (event.type == SDL_FINGERUP) {
                    // Only after the Ended call, which still needed the index; from here on the
                    // next finger may take it.
                    _fingers.erase(static_cast<long long>(event.tfinger.fingerId));
                }
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                const bool down = event.type == SDL_KEYDOWN;
                // Checking `repeat` keeps a held key from switching the mode back and forth. The
                // break means the game does not get this press.
                if (down && event.key.keysym.sym == SDLK_F11 && event.key.repeat == 0) {
                    _window->SetFullscreen(!_window->IsFullscreen());
                    break;
                }
                // Taken before the game's keys in the same way, once for each press.
                if (down && event.key.keysym.sym == SDLK_F9 && event.key.repeat == 0) {
                    services::AdInspectorOverlay::Install().Toggle();
                    break;
                }
                // Keys without an engine name are dropped; what they type still arrives through
                // SDL_TEXTINPUT.
                if (auto name = EngineKeyName(SDL_GetKeyName(event.key.keysym.sym))) {
                    // A held key repeats at the system's pace: text fields erase and move on.
                    if (event.key.repeat != 0) {
                        Input::FeedKeyRepeat(*name);
                    } else {
                        Input::FeedKey(*name, down);
                    }
                }
                break;
            }
            case SDL_TEXTINPUT:
                // Text comes apart from the key events because SDL has already applied the layout
                // and modifiers to it, and one event may hold several characters.
                Input::FeedText(event.text.text);
                break;
            case SDL_CONTROLLERDEVICEADDED:
                // `which` is a device index in this event but an instance id in the removal event.
                OpenController(event.cdevice.which);
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                CloseController(event.cdevice.which);
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                if (const char* name = PadButtonName(event.cbutton.button)) {
                    Input::FeedGamepadButton(name, event.type == SDL_CONTROLLERBUTTONDOWN);
                }
                break;
            // Handled like minimising. Should both events arrive, the preferences are saved only
            // once, as SetPaused saves only on a change.
            case SDL_APP_WILLENTERBACKGROUND:
                session.SetPaused(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                session.SetPaused(false);
                break;
            default:
                break;
        }
    }
}

int DesktopRunner::Run(AppSession& session, ScriptRunner* script) {
    engine::Engine& engine = session.GetEngine();
    FitArea();
    // One tick before any event or script step, so the first script step meets an engine that has
    // already run a frame.
    engine.Tick();
    while (!session.QuitRequested()) {
        PumpEvents(session);
        // Asked again because the events just pumped may have closed the window; no script step or
        // tick should follow that.
        if (session.QuitRequested()) {
            break;
        }
        // A move to a screen of another pixel density changes the drawable without a resize.
        if (Width() != _fittedWidth || Height() != _fittedHeight) {
            FitArea();
        }
        if (script != nullptr) {
            // The script steps after the real input and before the tick, so what it changes counts
            // for this frame. Once it gives an exit status, the loop ends without another tick or
            // draw.
            if (const std::optional<int> exitCode = script->StepForExit()) {
                return *exitCode;
            }
        }
        engine.Tick();
        session.ComposeFrame(_list);
        // When the area fills the window there is nothing around it, and the backdrop pass is left
        // out.
        if (_area.width == Width() && _area.height == Height()) {
            _window->Render(_list);
        } else {
            ComposeBackdrop(_around, AppSession::ClearColor, Width(), Height(), _area);
            _window->Render(
                _around, _list,
                engine::Rect{static_cast<float>(_area.x), static_cast<float>(_area.y),
                             static_cast<float>(_area.width), static_cast<float>(_area.height)});
        }
    }
    // Reached when a quit was requested, also when a script was still running.
    return 0;
}

void DesktopRunner::SaveScreenshot(const std::filesystem::path& file) {
    // Reads the whole drawable, backdrop included; Area() tells where the game lies in the
    // picture.
    engine::SavePng(_window->ReadPixels(), file);
    engine::Debug::Log("Screenshot saved: " + file.string());
}

}  // namespace app
