#include "app/HeadlessRunner.h"

#include "app/AppSession.h"
#include "app/ScriptRunner.h"
#include "engine/core/Engine.h"
#include "engine/platform/Debug.h"
#include "engine/render/Png.h"

namespace app {

HeadlessRunner::HeadlessRunner(AppSession& session, int width, int height)
    : _session(session), _renderer(width, height) {
    AppSession::SetScreenSize(width, height);
}

int HeadlessRunner::Run(ScriptRunner* script, int frames) {
    engine::Engine& engine = _session.GetEngine();
    // One frame first, so every object has started before the script looks at it.
    engine.Tick();
    for (int frame = 0; !_session.QuitRequested(); ++frame) {
        if (script != nullptr) {
            if (const std::optional<int> exitCode = script->StepForExit()) {
                return *exitCode;
            }
        } else if (frame >= frames) {
            break;
        }
        engine.Tick();
    }
    return 0;
}

void HeadlessRunner::SaveScreenshot(const std::filesystem::path& file) {
    _session.ComposeFrame(_list);
    _renderer.Render(_list);
    engine::SavePng(_renderer.Frame(), file);
    engine::Debug::Log("Screenshot saved: " + file.string());
}

}  // namespace app
