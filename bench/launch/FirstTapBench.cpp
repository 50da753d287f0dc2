// The first tap of a launch: the game started in this process as the executable starts it
// (headless, virtual clock, ads off, onboarding skipped, its own data and cache folders), run
// until the mode screen is up, then one tap on its normal-mode button.
// How to read:
//   tap_down_ms / tap_up_ms  the frame with the press and the frame with the release (the
//                            click: the interface sound, the ad step and the screen change),
//                            each an engine frame plus drawing the frame offscreen.
//   x_idle                   the slower of the two / the median of 60 frames of the mode screen
//                            just before, in the same run. Goal: the tap frame under 16 ms.
//   sounds_ready             1 when the interface sounds were built before the tap (the sound
//                            manager waits for them when it is made, so a tap never does).
// One launch per run: the session owns process-wide state (the data folder, its lock).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppSession.h"
#include "app/HeadlessRunner.h"
#include "app/Options.h"
#include "app/Scenes.h"
#include "app/TargetFinder.h"
#include "content/sounds/SoundResources.h"
#include "content/sounds/ThemeClips.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/RenderList.h"
#include "engine/ui/Input.h"
#include "engine/ui/RectTransform.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr const char* ModeButton = "PanelMode/content/_btnNormalMode";

engine::GameObject* FindModeButton() {
    engine::GameObject* found = app::TargetFinder::FindOptional(ModeButton);
    return found != nullptr && found->ActiveInHierarchy() ? found : nullptr;
}

void BM_FirstTapOnModeScreen(benchmark::State& state) {
    const fs::path folder =
        fs::temp_directory_path() / ("kivo-first-tap-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    const std::string data = (folder / "data").string();
    const std::string cache = (folder / "cache").string();
    const char* argv[] = {"kivobeats",    "--headless", "--ads",       "off",
                          "--onboarding", "skip",       "--network",   "on",
                          "--data-dir",   data.c_str(), "--cache-dir", cache.c_str()};
    app::Options options;
    std::ostringstream out;
    if (app::ParseOptions(static_cast<int>(std::size(argv)), argv, options, out, out)) {
        state.SkipWithError(("bad options: " + out.str()).c_str());
        return;
    }
    content::sounds::SetThemeSoundCacheFolder(app::SoundCacheFolder(options, {}));
    app::AppSession session(options, true);
    app::HeadlessRunner headless(session, options.width, options.height);
    engine::SceneManager::LoadScene(app::RegisterScenesAndChooseFirst(options));
    engine::Engine& engine = session.GetEngine();
    engine::OffscreenRenderer renderer(options.width, options.height);
    engine::RenderList list;
    auto frame = [&] {
        const auto start = Clock::now();
        engine.Tick();
        session.ComposeFrame(list);
        renderer.Render(list);
        return std::chrono::duration<double>(Clock::now() - start).count();
    };

    engine::GameObject* button = nullptr;
    for (int f = 0; f < 60 * 30 && button == nullptr; ++f) {
        (void)frame();
        button = FindModeButton();
    }
    if (button == nullptr) {
        state.SkipWithError("the mode screen did not come up within 30 s of game time");
        return;
    }
    // Let the screen's fade-in end, then the baseline.
    for (int f = 0; f < 120; ++f) {
        (void)frame();
    }
    std::vector<double> idle;
    for (int f = 0; f < 60; ++f) {
        idle.push_back(frame());
    }
    std::sort(idle.begin(), idle.end());
    const bool ready = content::sounds::AreInterfaceClipsReady();
    const auto& rect = static_cast<const engine::RectTransform&>(FindModeButton()->GetTransform());
    const engine::Vector2 point = rect.ScreenRect().Center();
    double down = 0.0;
    double up = 0.0;
    for (auto _ : state) {
        engine::Input::FeedMouseMove(point);
        engine::Input::FeedMouseButton(0, true, point);
        down = frame();
        engine::Input::FeedMouseButton(0, false, point);
        up = frame();
        state.SetIterationTime(up);
    }
    const double median = idle[idle.size() / 2];
    state.counters["tap_down_ms"] = down * 1e3;
    state.counters["tap_up_ms"] = up * 1e3;
    state.counters["idle_ms"] = median * 1e3;
    state.counters["x_idle"] = std::max(down, up) / median;
    state.counters["sounds_ready"] = ready ? 1.0 : 0.0;
    content::sounds::FinishInterfaceClips();
    session.Shutdown();
    fs::remove_all(folder);
}
BENCHMARK(BM_FirstTapOnModeScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
