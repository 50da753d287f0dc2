#pragma once

#include <iosfwd>
#include <optional>
#include <string>

namespace kivo::app {

// Development options that open a stage straight away: `--theme N` (theme index) and
// `--mode normal|dj` (default normal). Either one starts in the game scene; without them the
// run starts where RegisterScenesAndChooseFirst says.
struct DevOptions {
    std::optional<int> theme;
    std::optional<std::string> mode;
};

// Takes the development options out of argv (argc shrinks; the rest keeps its order) so the
// main parser sees only its own. Returns the exit status to end with on a bad value (after
// printing the reason to `err`), or nothing.
[[nodiscard]] std::optional<int> ExtractDevOptions(int& argc, char** argv, DevOptions& options,
                                                   std::ostream& err);

// Registers the game scene when the options ask for it and returns the scene to load first:
// the game scene then, else `otherwise`.
[[nodiscard]] std::string ChooseFirstScene(const DevOptions& options, std::string otherwise);

}  // namespace kivo::app
