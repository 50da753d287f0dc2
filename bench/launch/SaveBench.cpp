// Saving a long beat: the game started in this process (headless, ads off, its own data and
// cache folders) on a DJ stage, four pads on, a recording of two minutes less a second stopped,
// saved and named; then the frames until My Beats shows the beat (its fade-in done, the beat's
// row in the list). The clock is the machine's, as in a window (under a stepped clock the game
// waits for the WAV at a fixed frame on purpose, so runs repeat), so the bench takes two minutes.
// How to read:
//   longest_ms       the longest frame from the naming dialog's save tap (its press and release
//                    frames included) until the list is up with the beat:
//                    an engine frame plus drawing it offscreen (the WAV is written meanwhile).
//   longest_tick_ms  the same without the drawing.
//   idle_ms          the median stage frame during the recording, in the same run.
//   x_idle           longest_ms / idle_ms. Goal: the longest frame under 5 ms.
//   save_frames      frames from the tap until the list is up with the beat.
// One launch per run: the session owns process-wide state (the data folder, its lock).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "app/TargetFinder.h"
#include "bench/support/InProcessGame.h"
#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Input.h"
#include "engine/ui/RectTransform.h"
#include "game/runtime/KivoPanel.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int FramesPerSecond = 60;

// The one shown object of that name, or nullptr.
engine::GameObject* Shown(std::string_view target) {
    for (engine::GameObject* found : app::TargetFinder::FindAll(target)) {
        if (found->ActiveInHierarchy()) {
            return found;
        }
    }
    return nullptr;
}

// My Beats has faded in and lists the beat. Its object may exist, hidden, before it shows.
bool ListShowsTheBeat() {
    engine::GameObject* panel = Shown("PanelListMyBeat");
    if (panel == nullptr || Shown("PanelListMyBeat/content/_scrollView/Viewport/"
                                  "_contentScrollView/GbSoundMusicBeat") == nullptr) {
        return false;
    }
    const auto* screen = panel->GetComponent<Kivo::Runtime::KivoPanel>();
    return screen != nullptr && screen->IsShowing();
}

struct Frames {
    kivo::bench::InProcessGame& game;
    double lastTick = 0.0;

    // One frame, drawn or not; its wall time in seconds.
    double Step(bool draw) {
        const double seconds = game.Frame(draw);
        lastTick = game.LastTickSeconds();
        return seconds;
    }

    // Runs frames until `target` shows; false after `seconds`.
    bool RunUntilShown(std::string_view target, double seconds, bool draw = false) {
        const auto start = Clock::now();
        while (Shown(target) == nullptr &&
               std::chrono::duration<double>(Clock::now() - start).count() < seconds) {
            (void)Step(draw);
        }
        return Shown(target) != nullptr;
    }

    void RunFor(double seconds, bool draw = false) {
        const auto start = Clock::now();
        while (std::chrono::duration<double>(Clock::now() - start).count() < seconds) {
            (void)Step(draw);
        }
    }

    // A press and a release on `target`'s centre; the longer of the two frames in seconds, or a
    // negative number when nothing of that name shows.
    double Tap(std::string_view target, bool draw = false) {
        engine::GameObject* object = Shown(target);
        if (object == nullptr) {
            return -1.0;
        }
        const auto& rect = static_cast<const engine::RectTransform&>(object->GetTransform());
        const engine::Vector2 point = rect.ScreenRect().Center();
        engine::Input::FeedMouseMove(point);
        engine::Input::FeedMouseButton(0, true, point);
        const double down = Step(draw);
        const double downTick = lastTick;
        engine::Input::FeedMouseButton(0, false, point);
        const double up = Step(draw);
        lastTick = std::max(lastTick, downTick);
        return std::max(down, up);
    }
};

void BM_SaveA120SecondBeat(benchmark::State& state) {
    kivo::bench::InProcessGame game("save", {"--theme", "0", "--mode", "dj", "--clock", "real"});
    if (!game.Error().empty()) {
        state.SkipWithError(game.Error().c_str());
        return;
    }
    Frames frames{game};
    auto fail = [&](const std::string& why) { state.SkipWithError(why.c_str()); };
    engine::Time::SetTargetFrameRate(FramesPerSecond);
    if (!frames.RunUntilShown("slots[3]", 30)) {
        return fail("the DJ stage did not come up within 30 s");
    }
    frames.RunFor(1.0);
    for (const char* pad : {"slots[0]", "slots[1]", "slots[2]", "slots[3]"}) {
        if (frames.Tap(pad) < 0) {
            return fail(std::string("no ") + pad);
        }
    }
    frames.RunFor(5.0);
    if (frames.Tap("_btnRecordModeDj") < 0) {
        return fail("no record button");
    }
    // Paced at 60 frames a second while the recording runs, as in a window.
    frames.RunFor(119.0);
    // From here frames run unpaced, so a frame's time is its work alone.
    engine::Time::SetTargetFrameRate(0);
    std::vector<double> idle;
    for (int f = 0; f < FramesPerSecond; ++f) {
        idle.push_back(frames.Step(true));
    }
    // From the stop on every frame is drawn, as in a window: the dialogs' first pictures (their
    // texts laid out) belong to the frames that show them, not to the save tap.
    if (frames.Tap("_btnRecordModeDj", true) < 0 ||
        !frames.RunUntilShown("MessageRecord", 5, true) ||
        frames.Tap("MessageRecord/card/_btnSave", true) < 0 ||
        !frames.RunUntilShown("MessSetName", 5, true)) {
        return fail("the save dialogs did not come up");
    }
    frames.RunFor(0.5, true);
    engine::Input::FeedText("Long beat");
    (void)frames.Step(true);

    double longest = 0.0;
    double longestTick = 0.0;
    int saveFrames = 0;
    for (auto _ : state) {
        longest = frames.Tap("MessSetName/card/_btnSave", true);
        if (longest < 0) {
            return fail("no save button in the naming dialog");
        }
        longestTick = frames.lastTick;
        const auto saveStart = Clock::now();
        for (; Clock::now() - saveStart < std::chrono::seconds(10) && !ListShowsTheBeat();
             ++saveFrames) {
            longest = std::max(longest, frames.Step(true));
            longestTick = std::max(longestTick, frames.lastTick);
        }
        state.SetIterationTime(longest);
    }
    if (!ListShowsTheBeat()) {
        return fail("My Beats did not show the beat within 10 s of the save");
    }
    std::sort(idle.begin(), idle.end());
    const double median = idle[idle.size() / 2];
    state.counters["longest_ms"] = longest * 1e3;
    state.counters["longest_tick_ms"] = longestTick * 1e3;
    state.counters["idle_ms"] = median * 1e3;
    state.counters["x_idle"] = longest / median;
    state.counters["save_frames"] = saveFrames;
}
BENCHMARK(BM_SaveA120SecondBeat)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
