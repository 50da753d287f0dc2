// Launching the game as a cold process, straight onto the largest theme of each mode, until its
// first stage frame is drawn and it quits (--headless --ads off --onboarding skip --theme N
// --frames 1).
// How to read:
//   BM_Launch/cache:0   a fresh, empty sound cache (--cache-dir) every launch; cache:1 a cache
//                       warmed by one launch before timing. Time is the wall time of the whole
//                       process, the median of the launches in median_ms.
//   peak_rss_mib        the largest resident set of the process (getrusage of the child).
//   x_bare              launch time / the same executable answering --help in the same run:
//                       the part that is the stage, not the process start.
// Every launch gets a data folder and a cache folder of its own, never the user's.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support/GameProcess.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

struct Launch {
    double seconds = 0.0;
    double peakRssMiB = 0.0;
};

fs::path FreshFolder(const std::string& what) {
    static int serial = 0;
    fs::path folder = fs::temp_directory_path() / ("kivo-launch-" + std::to_string(::getpid()) +
                                                   "-" + what + "-" + std::to_string(serial++));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// Runs the game with `args`, its output thrown away, and waits for it.
Launch Run(const std::vector<std::string>& args, const fs::path& cacheHome) {
    const kivo::bench::GameRun run = kivo::bench::RunGame(KIVO_GAME_EXE, args, cacheHome);
    return {run.seconds, run.peakRssMiB};
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Arguments: mode (0 normal, 1 dj), theme index, cache (0 empty, 1 warm).
void BM_Launch(benchmark::State& state) {
    const bool dj = state.range(0) == 1;
    const std::string theme = std::to_string(state.range(1));
    const bool warm = state.range(2) == 1;
    const fs::path data = FreshFolder("data");
    const fs::path cache = FreshFolder("cache");
    const std::vector<std::string> args = {"--headless",
                                           "--ads",
                                           "off",
                                           "--onboarding",
                                           "skip",
                                           "--data-dir",
                                           data.string(),
                                           "--cache-dir",
                                           cache.string(),
                                           "--theme",
                                           theme,
                                           "--mode",
                                           dj ? "dj" : "normal",
                                           "--frames",
                                           "1"};
    if (warm) {
        Run(args, cache);
    }
    std::vector<double> launches;
    std::vector<double> bare;
    double peak = 0.0;
    for (auto _ : state) {
        if (!warm) {
            // The same path, emptied: the arguments name it.
            fs::remove_all(cache);
            fs::create_directories(cache);
        }
        const Launch launch = Run(args, cache);
        state.SetIterationTime(launch.seconds);
        launches.push_back(launch.seconds);
        peak = std::max(peak, launch.peakRssMiB);
        bare.push_back(Run({"--help"}, cache).seconds);
    }
    fs::remove_all(cache);
    fs::remove_all(data);
    state.counters["peak_rss_mib"] = peak;
    state.counters["median_ms"] = Median(launches) * 1e3;
    state.counters["x_bare"] = Median(launches) / Median(bare);
}
BENCHMARK(BM_Launch)
    ->ArgNames({"mode", "theme", "cache"})
    ->Args({0, 3, 0})  // Lantern, the largest normal theme
    ->Args({0, 3, 1})
    ->Args({1, 2, 0})  // DJ_Lantern, the largest dj theme
    ->Args({1, 2, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
