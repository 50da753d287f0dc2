#pragma once

#include <filesystem>
#include <map>
#include <memory>

#include "app/Options.h"
#include "app/PortraitFit.h"
#include "engine/render/RenderList.h"

namespace engine {
class SdlWindowRenderer;
}

namespace app {

class AppSession;
class ScriptRunner;

// Runs the game in an SDL window: each frame it turns SDL's events into engine input (mouse,
// touch fingers scaled to the drawable, wheel, keys, typed text), follows window resizes and
// minimising (as going to the background), runs the script step if any, ticks the engine and
// draws. The game gets the portrait area of the window (FitPortrait) as its screen; the
// backdrop fills the rest. F11 toggles fullscreen. Game controllers are opened as they are
// plugged in (and those present at the start); their buttons become the engine's gamepad
// buttons and the game's haptic pulse rumbles the ones that can. Main thread; SDL stays inside
// this file pair.
class DesktopRunner {
  public:
    // Opens the window. Throws engine::RenderError with SDL's reason when no display can be
    // used, so the caller can run headless instead.
    explicit DesktopRunner(const Options& options);
    ~DesktopRunner();
    DesktopRunner(const DesktopRunner&) = delete;
    DesktopRunner& operator=(const DesktopRunner&) = delete;

    // Whether a display looks present: SDL_VIDEODRIVER chosen, or DISPLAY / WAYLAND_DISPLAY set.
    [[nodiscard]] static bool DisplayLikelyPresent();

    // The window's drawable size in pixels.
    [[nodiscard]] int Width() const;
    [[nodiscard]] int Height() const;
    // Where the game sits in the window, in drawable pixels (and in its screenshots).
    [[nodiscard]] const PixelRect& Area() const { return _area; }

    // Runs until the window closes, the game quits or the script ends. Returns the exit status
    // (1 when the script failed).
    int Run(AppSession& session, ScriptRunner* script);

    // Writes the last frame shown as a PNG.
    void SaveScreenshot(const std::filesystem::path& file);

  private:
    void PumpEvents(AppSession& session);
    // Fits the game's area to the window's size now and tells the engine.
    void FitArea();
    // Window points to engine screen pixels (origin bottom-left of the game's area, y up).
    [[nodiscard]] std::pair<float, float> ToScreen(float x, float y) const;
    [[nodiscard]] int FingerIndex(long long fingerId, bool assign);
    void OpenController(int deviceIndex);
    void CloseController(int instanceId);
    // A short rumble on every open controller that has motors; true when one took it.
    bool Rumble(int milliseconds);

    std::unique_ptr<engine::SdlWindowRenderer> _window;
    PixelRect _area;
    int _fittedWidth = 0;  // the drawable size _area was fitted to
    int _fittedHeight = 0;
    engine::RenderList _list;
    engine::RenderList _around;
    std::map<long long, int> _fingers;  // SDL finger id -> engine finger index
    // Open controllers by SDL instance id (SDL_GameController*, kept opaque here).
    std::map<int, void*> _controllers;
    bool _controllersReady = false;
};

}  // namespace app
