// A scripted headless session as a cold process: Lantern opened straight away (--theme 3), four
// sounds dragged onto it, then a minute of the stage playing, as the e2e runs play it.
// How to read:
//   x_real_time        seconds on the game's clock (the run's own log line) / wall seconds of the
//                      whole process, start-up included.
//   x_after_start      the same without the start-up: game seconds and wall time minus those
//                      of a run that quits as soon as the stage is ready to play (its sounds
//                      made), timed alternately in the same run.
//   session_ms, start_ms   the median wall times of the two processes.
//   frame_us           the session's wall time after the start-up per frame it ran after it
//                      (about 3,700 frames of a stage with four performers playing, no drawing).
// Every run gets a data folder of its own, never the user's. /0 gives every process an empty
// sound cache (the first launch of a theme), /1 one cache filled by an untimed run before (every
// later launch).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support/GameProcess.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// The start: until the stage is ready to play (its sounds made, its bar shown).
constexpr const char* ReadyScript = R"(waitfor Lantern/Bar/soundButtonUIs[0]/imgIcon visible 20
quit
)";
constexpr const char* Script = R"(waitfor Lantern/Bar/soundButtonUIs[0]/imgIcon visible 20
wait 0.5
drag soundButtonUIs[0]/imgIcon slots[0]
drag soundButtonUIs[4]/imgIcon slots[1]
drag soundButtonUIs[10]/imgIcon slots[2]
drag soundButtonUIs[13]/imgIcon slots[3]
wait 60
quit
)";

fs::path Folder(const std::string& what) {
    fs::path folder =
        fs::temp_directory_path() / ("kivo-session-" + std::to_string(::getpid()) + "-" + what);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// Runs the game with `args` (output thrown away) and returns its wall time in seconds.
double Run(const std::vector<std::string>& args, const fs::path& cacheHome) {
    return kivo::bench::RunGame(KIVO_GAME_EXE, args, cacheHome).seconds;
}

struct Logged {
    double gameSeconds = 0.0;
    double frames = 0.0;
};

// Frames and seconds on the game's clock of the last headless run logged in `data`; zeros when
// none is.
Logged LoggedRun(const fs::path& data) {
    std::ifstream log(data / "kivobeats.log");
    const std::string marker = "Headless run: ";
    Logged logged;
    for (std::string line; std::getline(log, line);) {
        const std::size_t at = line.find(marker);
        if (at != std::string::npos) {
            std::istringstream fields(line.substr(at + marker.size()));
            std::string word;
            fields >> logged.frames >> word >> logged.gameSeconds;
        }
    }
    return logged;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_ScriptedSession(benchmark::State& state) {
    const bool warm = state.range(0) == 1;
    const fs::path folder = Folder(warm ? "warm" : "cold");
    const fs::path cache = folder / "cache";
    fs::create_directories(cache);
    const fs::path script = folder / "session.kbs";
    std::ofstream(script) << Script;
    const fs::path ready = folder / "ready.kbs";
    std::ofstream(ready) << ReadyScript;
    const std::vector<std::string> common = {
        "--headless", "--ads",   "off", "--onboarding", "skip", "--network", "on", "--size",
        "540x960",    "--theme", "3",   "--seed",       "7"};
    std::vector<double> sessions;
    std::vector<double> starts;
    Logged logged;
    Logged start;
    int run = 0;
    // The sound cache a process uses: the shared one, or a new empty one.
    auto cacheFor = [&](const std::string& name) {
        const fs::path used = warm ? cache / "sounds" : folder / ("cache-" + name);
        return used.string();
    };
    if (warm) {
        std::vector<std::string> fill = common;
        fill.insert(fill.end(), {"--data-dir", (folder / "fill").string(), "--cache-dir",
                                 cacheFor("fill"), "--script", ready.string()});
        (void)Run(fill, cache);
    }
    for (auto _ : state) {
        const std::string name = std::to_string(run++);
        const fs::path data = folder / ("data" + name);
        std::vector<std::string> args = common;
        args.insert(args.end(), {"--data-dir", data.string(), "--cache-dir", cacheFor(name),
                                 "--script", script.string()});
        const double wall = Run(args, cache);
        state.SetIterationTime(wall);
        sessions.push_back(wall);
        logged = LoggedRun(data);
        std::vector<std::string> launch = common;
        launch.insert(launch.end(), {"--data-dir", data.string() + "-start", "--cache-dir",
                                     cacheFor(name + "-start"), "--script", ready.string()});
        starts.push_back(Run(launch, cache));
        start = LoggedRun(data.string() + "-start");
    }
    fs::remove_all(folder);
    const double gameSeconds = logged.gameSeconds;
    if (gameSeconds <= 0.0) {
        state.SkipWithError("the run logged no game time");
        return;
    }
    const double session = Median(sessions);
    const double startWall = Median(starts);
    state.counters["game_s"] = gameSeconds;
    state.counters["session_ms"] = session * 1e3;
    state.counters["start_ms"] = startWall * 1e3;
    state.counters["x_real_time"] = gameSeconds / session;
    const double after = std::max(session - startWall, 1e-3);
    state.counters["x_after_start"] = (gameSeconds - start.gameSeconds) / after;
    state.counters["frame_us"] = after * 1e6 / std::max(logged.frames - start.frames, 1.0);
}
BENCHMARK(BM_ScriptedSession)
    ->ArgName("warm_cache")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
