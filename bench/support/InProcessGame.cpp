/*
 * Hosts the game's session inside the bench process and steps it by hand. The constructor turns a
 * fixed argument list plus the caller's into options, then makes the session, the headless runner,
 * the first scene and the renderer. Frame ticks the engine and can draw the result; the destructor
 * takes it all down and deletes the folder.
 */
#include "bench/support/InProcessGame.h"

#include <unistd.h>

#include <chrono>
#include <sstream>

#include "app/Scenes.h"
#include "content/sounds/SoundResources.h"
#include "content/sounds/ThemeClips.h"
#include "engine/core/SceneManager.h"

namespace kivo::bench {

InProcessGame::InProcessGame(const std::string& name, std::vector<std::string> extraArgs)
    : _folder(std::filesystem::temp_directory_path() /
              ("kivo-" + name + "-" + std::to_string(::getpid()))) {
    // Clears what an earlier process with the same name and process id may have left.
    std::filesystem::remove_all(_folder);
    std::vector<std::string> args = {"kivobeats",  "--headless", "--ads",      "off",
                                     "--onboarding", "skip",     "--network",  "on",
                                     "--data-dir", (_folder / "data").string(), "--cache-dir",
                                     (_folder / "cache").string()};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    // These pointers reach into args, which must not change while argv is in use.
    std::vector<const char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    std::ostringstream out;
    // True means do not start. The pointers then stay null, and Frame uses them unchecked.
    if (app::ParseOptions(static_cast<int>(argv.size()), argv.data(), _options, out, out)) {
        _error = "bad options: " + out.str();
        return;
    }
    content::sounds::SetThemeSoundCacheFolder(app::SoundCacheFolder(_options, {}));
    _session = std::make_unique<app::AppSession>(_options, true);
    _headless = std::make_unique<app::HeadlessRunner>(*_session, _options.width, _options.height);
    engine::SceneManager::LoadScene(app::RegisterScenesAndChooseFirst(_options));
    _renderer = std::make_unique<engine::OffscreenRenderer>(_options.width, _options.height);
}

InProcessGame::~InProcessGame() {
    // There is no session after bad options, only the folder to remove.
    if (_session) {
        // Sound work ends before the folder that holds the cache is removed.
        content::sounds::FinishInterfaceClips();
        content::sounds::FinishSoundCacheWrites();
        _session->Shutdown();
        // The runner was built on the session, so it goes first.
        _headless.reset();
        _session.reset();
    }
    std::filesystem::remove_all(_folder);
}

double InProcessGame::Frame(bool draw) {
    const auto start = std::chrono::steady_clock::now();
    _session->GetEngine().Tick();
    _lastTick = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (draw) {
        _session->ComposeFrame(_list);
        _renderer->Render(_list);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace kivo::bench
