#pragma once

#include <filesystem>
#include <optional>

#include "app/PortraitFit.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/RenderList.h"

namespace app {

class AppSession;
class MonkeyRunner;
class ScriptRunner;

// Runs the game without a window: frames as fast as the clock allows, the picture drawn into
// memory only when a screenshot is asked for (drawing a full frame costs far more than a
// tick). The size given is the window the run stands for: the game gets its portrait area
// (FitPortrait) and a screenshot shows the whole window, the backdrop around the area. Main
// thread.
class HeadlessRunner {
  public:
    HeadlessRunner(AppSession& session, int width, int height);

    // Runs `script` to its end, or `frames` frames when there is none, or until the game
    // quits. Returns the exit status: 0, or 1 when the script failed (its message is logged).
    int Run(ScriptRunner* script, int frames);
    // Runs the soak's random player until its time is over or the game quits. Returns 0 (its
    // checks come after the session has shut down).
    int Run(MonkeyRunner& monkey);

    // Draws the current frame and writes it as a PNG of the window's size.
    void SaveScreenshot(const std::filesystem::path& file);

    // Where the game sits in the window (and in every screenshot).
    [[nodiscard]] const PixelRect& Area() const { return _area; }
    // Frames the last Run ticked.
    [[nodiscard]] int FramesRun() const { return _framesRun; }

  private:
    AppSession& _session;
    PixelRect _area;
    engine::OffscreenRenderer _renderer;  // the game's area
    // The whole window, when the area does not fill it.
    std::optional<engine::OffscreenRenderer> _window;
    engine::RenderList _list;
    int _framesRun = 0;
};

}  // namespace app
