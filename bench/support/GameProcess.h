#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kivo::bench {

// One run of the game as a process of its own, as the launch benches start it.
struct GameRun {
    double seconds = 0.0;     // wall time from the start to the end of the process
    double peakRssMiB = 0.0;  // its peak resident memory
};

// Starts `exe` with `args` (its output thrown away, no display or sound card: SDL's dummy
// drivers, the user's cache folder moved to `cacheHome`) and waits for it. Throws
// std::runtime_error when it cannot start or does not end cleanly. Any thread.
GameRun RunGame(const std::string& exe, const std::vector<std::string>& args,
                const std::filesystem::path& cacheHome);

}  // namespace kivo::bench
