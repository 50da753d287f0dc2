#pragma once

#include <filesystem>

#include "engine/render/OffscreenRenderer.h"
#include "engine/render/RenderList.h"

namespace app {

class AppSession;
class ScriptRunner;

// Runs the game without a window: frames as fast as the clock allows, the picture drawn into
// memory only when a screenshot is asked for (drawing a full frame costs far more than a
// tick). Main thread.
class HeadlessRunner {
  public:
    HeadlessRunner(AppSession& session, int width, int height);

    // Runs `script` to its end, or `frames` frames when there is none, or until the game
    // quits. Returns the exit status: 0, or 1 when the script failed (its message is logged).
    int Run(ScriptRunner* script, int frames);

    // Draws the current frame and writes it as a PNG.
    void SaveScreenshot(const std::filesystem::path& file);

  private:
    AppSession& _session;
    engine::OffscreenRenderer _renderer;
    engine::RenderList _list;
};

}  // namespace app
