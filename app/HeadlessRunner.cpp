/*
 * Drives the game loop without a window, ticking the engine once per frame and letting a script or
 * the random player act before each tick after the first. Pictures are made only on request. The
 * frame is composed into one reused render list and drawn offscreen; when the game's area does not
 * fill the window, it is pasted over a separately drawn backdrop.
 */
#include "app/HeadlessRunner.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/AppSession.h"
#include "app/FrameComposer.h"
#include "app/MonkeyRunner.h"
#include "app/ScriptRunner.h"
#include "engine/core/Engine.h"
#include "engine/platform/Debug.h"
#include "engine/render/Png.h"

namespace app {

HeadlessRunner::HeadlessRunner(AppSession& session, int width, int height)
    : _session(session), _area(FitPortrait(width, height)), _renderer(_area.width, _area.height) {
    if (_area.width != width || _area.height != height) {
        _window.emplace(width, height);
    }
    // The game is told the fitted area's size, not the window's.
    AppSession::SetScreenSize(_area.width, _area.height);
}

int HeadlessRunner::Run(ScriptRunner* script, int frames) {
    engine::Engine& engine = _session.GetEngine();
    // One frame first, so every object has started before the script looks at it.
    engine.Tick();
    _framesRun = 1;
    int exitCode = 0;
    // With no script and frames at 3, the loop ticks three times after the first tick, so
    // _framesRun ends at 4.
    for (int frame = 0; !_session.QuitRequested(); ++frame) {
        if (script != nullptr) {
            if (const std::optional<int> ended = script->StepForExit()) {
                exitCode = *ended;
                break;
            }
        } else if (frame >= frames) {
            break;
        }
        engine.Tick();
        ++_framesRun;
    }
    // The run's length on the game's clock, for comparing it with the time it took.
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f", engine.GetTime().realtime);
    engine::Debug::Log("Headless run: " + std::to_string(_framesRun) + " frames, " + seconds +
                       " s on the game's clock");
    return exitCode;
}

int HeadlessRunner::Run(MonkeyRunner& monkey) {
    engine::Engine& engine = _session.GetEngine();
    engine.Tick();
    _framesRun = 1;
    while (!_session.QuitRequested() && monkey.Step()) {
        engine.Tick();
        ++_framesRun;
    }
    return 0;
}

void HeadlessRunner::SaveScreenshot(const std::filesystem::path& file) {
    _session.ComposeFrame(_list);
    _renderer.Render(_list);
    if (!_window) {
        engine::SavePng(_renderer.Frame(), file);
    } else {
        // _list is reused here, so the game's own frame must already have been rendered from it.
        ComposeBackdrop(_list, AppSession::ClearColor, _window->Width(), _window->Height(), _area);
        _window->Render(_list);
        engine::Image picture = _window->ReadPixels();
        const engine::Image& game = _renderer.Frame();
        for (int y = 0; y < game.Height(); ++y) {
            // Game row y lands in window row _area.y + y, _area.x pixels in, so the area must lie
            // inside the picture.
            std::copy_n(game.Row(y), game.Width(), picture.Row(_area.y + y) + _area.x);
        }
        engine::SavePng(picture, file);
    }
    engine::Debug::Log("Screenshot saved: " + file.string());
}

}  // namespace app
