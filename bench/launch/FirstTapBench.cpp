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

#include <algorithm>
#include <vector>

#include "app/TargetFinder.h"
#include "bench/support/InProcessGame.h"
#include "content/sounds/SoundResources.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Input.h"
#include "engine/ui/RectTransform.h"

namespace {

constexpr const char* ModeButton = "PanelMode/content/_btnNormalMode";

engine::GameObject* FindModeButton() {
    engine::GameObject* found = app::TargetFinder::FindOptional(ModeButton);
    return found != nullptr && found->ActiveInHierarchy() ? found : nullptr;
}

void BM_FirstTapOnModeScreen(benchmark::State& state) {
    kivo::bench::InProcessGame game("first-tap", {});
    if (!game.Error().empty()) {
        state.SkipWithError(game.Error().c_str());
        return;
    }
    auto frame = [&] { return game.Frame(); };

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
}
BENCHMARK(BM_FirstTapOnModeScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
