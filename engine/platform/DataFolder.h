#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace engine {

// The folder of everything the game stores (preferences, recordings, the catalogue, the log).
// Chosen once: `--data-dir DIR` (Set), else $XDG_DATA_HOME/kivobeats, else
// ~/.local/share/kivobeats. Created on first use, which also opens the log file in it.
// Main thread mostly; all functions are thread-safe.
class DataFolder {
  public:
    using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

    // The folder the rules above pick, without touching the disk. `dataDir` is the command
    // line's choice (empty when not given); `environment` reads variables (tests pass a table).
    [[nodiscard]] static std::filesystem::path Resolve(const std::filesystem::path& dataDir,
                                                       const EnvironmentLookup& environment);

    // Use this folder from now on (the command line, or a test's temporary folder).
    static void Set(const std::filesystem::path& folder);
    // Back to the environment's choice.
    static void Reset();

    // The folder, created if needed. A folder that cannot be created is logged as an error
    // once; the path is returned all the same and the file calls then report their errors.
    [[nodiscard]] static std::filesystem::path Path();
    // Path() / name.
    [[nodiscard]] static std::filesystem::path File(const std::string& name);

    // Changes whenever Set or Reset picks a new folder, so caches of its files can reload.
    [[nodiscard]] static std::uint64_t Generation();
};

}  // namespace engine
