#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/AppSession.h"
#include "app/HeadlessRunner.h"
#include "app/Options.h"
#include "bench/support/QuietStandardError.h"
#include "engine/core/Engine.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/RenderList.h"

namespace kivo::bench {

// The game started inside a bench as the executable starts it, headless, with data and cache
// folders of its own (removed at the end): `extraArgs` follow "--headless --ads off
// --onboarding skip --network on". One at a time per process: the session owns process-wide
// state (the data folder and its lock). Main thread only.
class InProcessGame {
  public:
    // `name` names the temporary folder. Check Error() before use.
    InProcessGame(const std::string& name, std::vector<std::string> extraArgs);
    ~InProcessGame();
    InProcessGame(const InProcessGame&) = delete;
    InProcessGame& operator=(const InProcessGame&) = delete;

    // Empty when the game started; else why not (bad options).
    [[nodiscard]] const std::string& Error() const { return _error; }

    // One engine frame, drawn offscreen when `draw`; wall seconds of the whole frame.
    double Frame(bool draw = true);
    // Wall seconds of the last frame's engine work alone (without drawing).
    [[nodiscard]] double LastTickSeconds() const { return _lastTick; }

  private:
    QuietStandardError _quiet;  // first: the game logs from its start to its end
    std::filesystem::path _folder;
    std::string _error;
    app::Options _options;
    std::unique_ptr<app::AppSession> _session;
    std::unique_ptr<app::HeadlessRunner> _headless;
    std::unique_ptr<engine::OffscreenRenderer> _renderer;
    engine::RenderList _list;
    double _lastTick = 0.0;
};

}  // namespace kivo::bench
