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
//   first_frame_ms      from the game's first log line to the end of its frames (the median, by
//                       the timestamps of its own log): the stage ready and shown, without the
//                       process start and the end of the run (which waits for the sound cache's
//                       entry to be written when the cache was empty).
// Every launch gets a data folder and a cache folder of its own, never the user's.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

// Seconds of the clock of day in a log line's "[YYYY-MM-DD HH:MM:SS.mmm]"; negative if none.
double LogSeconds(const std::string& line) {
    const std::size_t at = line.find(' ');
    if (line.size() < 25 || line[0] != '[' || at != 11) {
        return -1.0;
    }
    try {
        return std::stoi(line.substr(12, 2)) * 3600.0 + std::stoi(line.substr(15, 2)) * 60.0 +
               std::stod(line.substr(18, 6));
    } catch (const std::exception&) {
        return -1.0;
    }
}

// The time from the last run's first log line ("Data folder: ...", every run appends to the
// log) to its "Headless run:" line, in seconds.
double FirstFrameSeconds(const fs::path& log) {
    std::ifstream in(log);
    std::string line;
    double first = -1.0;
    double seconds = -1.0;
    while (std::getline(in, line)) {
        const double at = LogSeconds(line);
        if (line.find("Data folder:") != std::string::npos) {
            first = at;
        } else if (line.find("Headless run:") != std::string::npos && at >= 0.0 && first >= 0.0) {
            seconds = at >= first ? at - first : at + 86400.0 - first;
        }
    }
    if (seconds < 0.0) {
        throw std::runtime_error("no headless run in " + log.string());
    }
    return seconds;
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
    std::vector<double> firstFrames;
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
        firstFrames.push_back(FirstFrameSeconds(data / "kivobeats.log"));
        peak = std::max(peak, launch.peakRssMiB);
        bare.push_back(Run({"--help"}, cache).seconds);
    }
    fs::remove_all(cache);
    fs::remove_all(data);
    state.counters["peak_rss_mib"] = peak;
    state.counters["median_ms"] = Median(launches) * 1e3;
    state.counters["first_frame_ms"] = Median(firstFrames) * 1e3;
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
