#include "app/Options.h"

#include <CLI/CLI.hpp>

#include <ostream>
#include <string>
#include <vector>

#include "content/layouts/ThemeStages.h"
#include "engine/platform/Version.h"
#include "engine/render/SdlWindowRenderer.h"

namespace kivo::app {

std::optional<int> ParseOptions(int argc, const char* const* argv, Options& options,
                                std::ostream& out, std::ostream& err) {
    CLI::App app{"Kivo Beats: drop sounds onto singing characters and record your beat."};
    app.set_version_flag("--version", std::string("kivobeats ") + std::string(engine::Version()));

    std::string dataDir;
    std::string script;
    std::string size = std::to_string(options.width) + "x" + std::to_string(options.height);
    std::uint64_t seed = 0;
    std::string ads = "test";
    std::string network = "auto";
    std::string audio = "auto";
    std::string clock;
    std::string remoteConfig;
    int theme = 0;
    std::string mode = "normal";

    app.add_option("--data-dir", dataDir,
                   "Folder for preferences, recordings and the log (default: "
                   "$XDG_DATA_HOME/kivobeats, else ~/.local/share/kivobeats)");
    app.add_flag("--headless", options.headless, "Run without a window, drawing offscreen");
    app.add_option("--script", script, "Play the commands of this file, then quit")
        ->check(CLI::ExistingFile);
    app.add_option("--size", size, "Window or offscreen size in pixels, WxH")
        ->capture_default_str()
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                return engine::WindowOptions::ParseSize(text) ? std::string()
                                                              : "expected WxH, e.g. 540x960";
            },
            "WxH"));
    app.add_flag("--fullscreen", options.fullscreen, "Start the window in desktop fullscreen");
    // Without the check CLI11 would wrap "-3" round into a huge unsigned seed.
    auto* seedOption = app.add_option("--seed", seed, "Seed of the game's random numbers")
                           ->check(CLI::NonNegativeNumber);
    app.add_option("--ads", ads, "Advertisements: clearly marked test ads, or none")
        ->capture_default_str()
        ->check(CLI::IsMember({"test", "off"}));
    app.add_option("--network", network, "Network reachability the game sees")
        ->capture_default_str()
        ->check(CLI::IsMember({"auto", "on", "off"}));
    auto* audioOption =
        app.add_option("--audio", audio, "Sound output (default: auto, offline when headless)")
            ->check(CLI::IsMember({"auto", "sdl", "null", "offline"}));
    app.add_option("--clock", clock, "Time source (default: real, virtual when headless)")
        ->check(CLI::IsMember({"real", "virtual"}));
    app.add_option("--remote-config", remoteConfig,
                   "JSON file of the values the simulated remote configuration serves "
                   "(default: remote_config.json in the data folder when present)")
        ->check(CLI::ExistingFile);
    auto* themeOption =
        app.add_option("--theme", theme, "Start straight on this theme's stage (index from 0)")
            ->check(CLI::NonNegativeNumber);
    auto* modeOption = app.add_option("--mode", mode, "Play mode of --theme (default normal)")
                           ->check(CLI::IsMember({"normal", "dj"}));
    app.add_flag(
        "--showcase", options.showcase,
        "Open the engine showcase (panels, buttons, a dancing character) instead of the game");
    app.add_option("--frames", options.frames,
                   "Headless run without a script: frames to run before quitting")
        ->capture_default_str()
        ->check(CLI::PositiveNumber);

    themeOption->excludes("--showcase");
    modeOption->excludes("--showcase");

    try {
        // CLI11 wants mutable argv strings only to read them.
        app.parse(argc, const_cast<char**>(argv));
    } catch (const CLI::ParseError& error) {
        return app.exit(error, out, err);
    }

    options.dataDir = dataDir;
    options.script = script;
    options.remoteConfig = remoteConfig;
    const auto parsedSize = engine::WindowOptions::ParseSize(size);
    options.width = parsedSize->first;
    options.height = parsedSize->second;
    if (*seedOption) {
        options.seed = seed;
    }
    options.ads = ads == "off" ? AdsMode::Off : AdsMode::Test;
    options.network = *engine::Application::ParseNetworkMode(network);
    if (*audioOption) {
        options.audio = engine::ParseAudioDeviceKind(audio);
    }
    if (*modeOption) {
        options.mode = mode == "dj" ? PlayMode::Dj : PlayMode::Normal;
    }
    if (*themeOption) {
        const bool dj = options.mode == PlayMode::Dj;
        const int count = dj ? content::layouts::DjThemeCount : content::layouts::NormalThemeCount;
        if (theme >= count) {
            err << "--theme: " << theme << " is past the last " << (dj ? "DJ" : "normal")
                << " theme (" << count - 1 << ")\n";
            return 2;
        }
        options.theme = theme;
    }
    if (!clock.empty()) {
        options.clock = clock == "virtual" ? ClockKind::Virtual : ClockKind::Real;
    }
    return std::nullopt;
}

}  // namespace kivo::app
