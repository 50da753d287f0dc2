/*
 * Turns argv into a filled Options in two stages. CLI11 first runs the validators on what was
 * typed and stores the values, some straight in `options` and others in local strings and numbers;
 * the code after the parse then turns those locals into paths, enums and optionals. Steps there
 * lean on earlier ones: the monkey run looks at the seed already set, and the theme's upper bound
 * depends on the mode. A returned number is the exit status to stop with, and `options` may then
 * be partly filled. SoundCacheFolder works on the finished result.
 */
#include "app/Options.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "content/layouts/ThemeStages.h"
#include "engine/platform/Version.h"
#include "engine/render/SdlWindowRenderer.h"

namespace app {

namespace {

// A whole number from `min` to `max`. CLI11's own ranges are over doubles and print the
// largest double in full, 309 digits, when a value is out of range.
template <typename T>
CLI::Validator WholeNumber(T min, T max) {
    const std::string bounds =
        "a whole number from " + std::to_string(min) + " to " + std::to_string(max);
    return CLI::Validator(
        [min, max, bounds](std::string& text) -> std::string {
            T value{};
            const char* end = text.data() + text.size();
            // from_chars takes neither leading spaces nor a plus sign, and no minus for an
            // unsigned T. So --seed -3 stops at the first character and ends in the last message,
            // "expected a whole number from 0 to ...". An empty text ends there as well, since its
            // error is invalid_argument although ptr equals end.
            const auto parsed = std::from_chars(text.data(), end, value);
            if (parsed.ec == std::errc() && parsed.ptr == end && value >= min && value <= max) {
                return {};
            }
            // The bound in words when the value is a number past it, else what was given.
            if (parsed.ptr == end && parsed.ec == std::errc()) {
                return value < min ? "must be at least " + std::to_string(min) + ", not " + text
                                   : "must be at most " + std::to_string(max) + ", not " + text;
            }
            // The digits were all read but do not fit T, and from_chars leaves `value` untouched,
            // so the side is told from the sign: 99999999999 for an int gives "must be at most
            // 2147483647".
            if (parsed.ptr == end && parsed.ec == std::errc::result_out_of_range) {
                return text.starts_with('-') ? "must be at least " + std::to_string(min)
                                             : "must be at most " + std::to_string(max);
            }
            // Keeps a long word from flooding the message: of 30 characters the first 24 are
            // shown, then "...".
            const std::string shown = text.size() > 24 ? text.substr(0, 24) + "..." : text;
            return "expected " + bounds + ", not '" + shown + "'";
        },
        bounds);
}

}  // namespace

std::optional<int> ParseOptions(int argc, const char* const* argv, Options& options,
                                std::ostream& out, std::ostream& err) {
    CLI::App cli{"Kivo Beats: drop sounds onto singing characters and record your beat."};
    cli.set_version_flag("--version", std::string("kivobeats ") + std::string(engine::Version()));

    std::string dataDir;
    std::string cacheDir;
    std::string script;
    // Built from the incoming fields so that ParseSize after the parse has a text to read even
    // without --size: 540 and 960 give "540x960". A width or height that ParseSize refuses must
    // not come in here.
    std::string size = std::to_string(options.width) + "x" + std::to_string(options.height);
    std::uint64_t seed = 0;
    std::string ads = "test";
    std::string network = "auto";
    std::string onboarding = "auto";
    std::string audio = "auto";
    std::string midi = "system";
    std::string clock;
    std::string remoteConfig;
    std::string adSettings;
    int theme = 0;
    std::string mode = "normal";

    auto* dataDirOption =
        cli.add_option("--data-dir", dataDir,
                       "Folder for preferences, recordings and the log (default: "
                       "$XDG_DATA_HOME/kivobeats, else ~/.local/share/kivobeats)");
    auto* cacheDirOption = cli.add_option(
        "--cache-dir", cacheDir,
        "Folder for synthesized sounds kept between runs (default: the data folder's cache "
        "folder with --data-dir, else $XDG_CACHE_HOME/kivobeats, else ~/.cache/kivobeats)");
    cli.add_flag("--headless", options.headless, "Run without a window, drawing offscreen");
    cli.add_option("--script", script, "Play the commands of this file, then quit")
        ->check(CLI::ExistingFile);
    CLI::Option* sizeOption = cli.add_option(
        "--size", size,
        "Window size in points (headless: the picture's size in pixels), WxH; the game takes the "
        "largest 9:16 to 9:21 area of it, the backdrop fills the rest; without it the window is "
        "540x960, shrunk to 90 % of the display when that is smaller");
    sizeOption->capture_default_str()->check(CLI::Validator(
        [](std::string& text) -> std::string {
            return engine::WindowOptions::ParseSize(text)
                       ? std::string()
                       : "expected WxH, each side a whole number of pixels from 1 to 16384, "
                         "e.g. 540x960";
        },
        "WxH"));
    cli.add_flag("--fullscreen", options.fullscreen, "Start the window in desktop fullscreen");
    // Without the check CLI11 would wrap "-3" round into a huge unsigned seed.
    auto* seedOption =
        cli.add_option("--seed", seed, "Seed of the game's random numbers")
            ->check(WholeNumber<std::uint64_t>(0, std::numeric_limits<std::uint64_t>::max()));
    cli.add_option("--ads", ads, "Advertisements: clearly marked test ads, or none")
        ->capture_default_str()
        ->check(CLI::IsMember({"test", "off"}));
    cli.add_option("--network", network, "Network reachability the game sees")
        ->capture_default_str()
        ->check(CLI::IsMember({"auto", "on", "off"}));
    cli.add_option("--onboarding", onboarding,
                   "The questionnaire and demo on the first launch on a data folder (auto), or "
                   "straight to the mode screen as on a later launch (skip)")
        ->capture_default_str()
        ->check(CLI::IsMember({"auto", "skip"}));
    // No captured default: unless the option is given, `options.audio` stays unset, as the choice
    // waits for the headless state.
    auto* audioOption =
        cli.add_option("--audio", audio, "Sound output (default: auto, offline when headless)")
            ->check(CLI::IsMember({"auto", "sdl", "null", "offline"}));
    cli.add_option("--midi", midi,
                   "MIDI controllers: the system's, one in memory for the script's midi "
                   "command, or none")
        ->capture_default_str()
        ->check(CLI::IsMember({"system", "memory", "off"}));
    // Needs no pointer: the check lets no empty word through, so an empty `clock` after the parse
    // means the option was not given.
    cli.add_option("--clock", clock, "Time source (default: real, virtual when headless)")
        ->check(CLI::IsMember({"real", "virtual"}));
    cli.add_option("--remote-config", remoteConfig,
                   "JSON file of the values the simulated remote configuration serves "
                   "(default: remote_config.json in the data folder when present)")
        ->check(CLI::ExistingFile);
    cli.add_option("--ad-settings", adSettings,
                   "JSON file of the simulated ad SDKs' settings: fill, latency, failures, "
                   "consent (default: ads.json in the data folder when present)")
        ->check(CLI::ExistingFile);
    auto* themeOption =
        cli.add_option("--theme", theme, "Start straight on this theme's stage (index from 0)")
            ->check(WholeNumber<int>(0, std::numeric_limits<int>::max()));
    auto* modeOption = cli.add_option("--mode", mode, "Play mode of --theme (default normal)")
                           ->check(CLI::IsMember({"normal", "dj"}));
    cli.add_flag(
        "--showcase", options.showcase,
        "Open the engine showcase (panels, buttons, a dancing character) instead of the game");
    cli.add_option("--frames", options.frames,
                   "Headless run without a script: frames to run before quitting")
        ->capture_default_str()
        ->check(WholeNumber<int>(1, std::numeric_limits<int>::max()));
    std::uint64_t monkey = 0;
    auto* monkeyOption =
        cli.add_option("--monkey", monkey,
                       "Soak run: random taps, drags, keys, text, backgrounding and network flips "
                       "from this seed, then checks of the data folder (headless; the same seed "
                       "replays the run)")
            ->check(WholeNumber<std::uint64_t>(0, std::numeric_limits<std::uint64_t>::max()));
    // needs() makes --monkey-minutes without --monkey a parse error instead of a silently ignored
    // setting.
    cli.add_option("--monkey-minutes", options.monkeyMinutes, "Virtual minutes of a --monkey run")
        ->capture_default_str()
        ->check(CLI::Range(0.01, 100000.0))
        ->needs(monkeyOption);
    // The exclusion is looked up by name, so --script must be registered before this line.
    monkeyOption->excludes("--script");

    cli.add_flag("--analytics-debug", options.analyticsDebug,
                 "Write every analytics and attribution record to its file in the data folder at "
                 "once (normally they are written every few seconds and on pause and quit)");
    int events = 20;
    auto* eventsCommand = cli.add_subcommand(
        "events", "Print the last N analytics events of the data folder (--data-dir), and quit");
    eventsCommand->add_option("N", events, "How many events (default 20)")
        ->check(WholeNumber<int>(1, std::numeric_limits<int>::max()));
    // `kivobeats events 5 --data-dir DIR` reads as well as the options first.
    eventsCommand->fallthrough();
    std::string exportFolder;
    auto* exportOption =
        cli.add_option("--export", options.exportBeat,
                       "Write the saved beat with this id as a file and quit (the game does not "
                       "start; a running game is not disturbed)")
            ->check(WholeNumber<int>(0, std::numeric_limits<int>::max()));
    cli.add_option("--format", options.exportFormat, "File format of --export")
        ->capture_default_str()
        ->check(CLI::IsMember({"wav", "flac", "ogg", "mp3"}))
        ->needs(exportOption);
    auto* toOption =
        cli.add_option("--to", exportFolder,
                       "Folder --export writes to (default: Kivo Beats in the music folder, "
                       "$XDG_MUSIC_DIR or ~/Music)")
            ->needs(exportOption);

    cli.footer(
        "With a display the game opens a window (Escape: back or close, F11: fullscreen); "
        "without one it runs headless and says how to get a window. Scripts and the data "
        "folder: see README.md.");

    // These stand here and not beside their options because --showcase is registered after both,
    // and the lookup by name needs it to exist.
    themeOption->excludes("--showcase");
    modeOption->excludes("--showcase");

    try {
        // CLI11 wants mutable argv strings only to read them.
        cli.parse(argc, const_cast<char**>(argv));
    } catch (const CLI::ParseError& error) {
        // Help and version requests arrive here too, since CLI11 throws them as ParseErrors;
        // exit() prints to the fitting stream and returns 0 for them and a non-zero status for
        // real errors.
        return cli.exit(error, out, err);
    }

    // An empty folder name would quietly mean "the default folder", or the working folder.
    if (*dataDirOption && dataDir.empty()) {
        err << "--data-dir: needs a folder name; leave the option out to use the default folder\n";
        return 2;
    }
    // `*option` is true when the option was on the command line, so an empty name typed after
    // --cache-dir is refused while leaving the option out passes with the same empty string.
    if (*cacheDirOption && cacheDir.empty()) {
        err << "--cache-dir: needs a folder name; leave the option out to use the default "
               "folder\n";
        return 2;
    }
    options.cacheDir = cacheDir;
    if (*toOption && exportFolder.empty()) {
        err << "--to: needs a folder name; leave the option out to use the music folder\n";
        return 2;
    }
    options.exportFolder = exportFolder;
    options.dataDir = dataDir;
    if (*eventsCommand) {
        options.events = events;
    }
    options.script = script;
    options.remoteConfig = remoteConfig;
    options.adSettings = adSettings;
    // Read without testing: either the validator accepted this text or it is the default built
    // from the incoming size.
    const auto parsedSize = engine::WindowOptions::ParseSize(size);
    options.width = parsedSize->first;
    options.height = parsedSize->second;
    // --size 540x960 gives the same numbers as the default, so the fact that it was typed is kept
    // separately.
    options.sizeGiven = static_cast<bool>(*sizeOption);
    if (*seedOption) {
        options.seed = seed;
    }
    // Must follow the seed step above: --monkey 7 alone makes the seed 7, while --monkey 7 --seed
    // 3 keeps 3. Headless is switched on whatever the flag said.
    if (*monkeyOption) {
        options.monkey = monkey;
        options.headless = true;
        // The game's own randomness follows the monkey's seed too, so the seed replays the run.
        if (!options.seed) {
            options.seed = monkey;
        }
    }
    // The checks have limited each word, so the final branch of these choices stands for exactly
    // one remaining word; a new word in a check needs a branch here too, or it would be taken for
    // the default.
    options.ads = ads == "off" ? AdsMode::Off : AdsMode::Test;
    // Dereferenced untested, which requires ParseNetworkMode to know each word the --network check
    // lets through.
    options.network = *engine::Application::ParseNetworkMode(network);
    options.onboarding = onboarding == "skip" ? OnboardingMode::Skip : OnboardingMode::Auto;
    if (*audioOption) {
        options.audio = engine::ParseAudioDeviceKind(audio);
    }
    options.midi = midi == "memory" ? MidiMode::Memory
                   : midi == "off"  ? MidiMode::Off
                                    : MidiMode::System;
    if (*modeOption) {
        options.mode = mode == "dj" ? PlayMode::Dj : PlayMode::Normal;
    }
    // Checked here and not in the validator because the limit depends on --mode, which may come
    // later on the command line; options.mode must be set first. With no --mode it is unset,
    // compares unequal to Dj and selects the normal themes. If the count were 5, indexes 0 to 4
    // would pass and 5 would be refused with 4 named as the last.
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

std::filesystem::path SoundCacheFolder(const Options& options,
                                       const std::filesystem::path& userCacheFolder) {
    // An explicit cache folder wins even when a data folder was given too: --cache-dir c
    // --data-dir d yields c, and --data-dir d alone yields d/cache.
    if (!options.cacheDir.empty()) {
        return options.cacheDir;
    }
    // A run on a folder of its own (tests, scripted demos) keeps its cache there too.
    if (!options.dataDir.empty()) {
        return options.dataDir / "cache";
    }
    return userCacheFolder;
}

}  // namespace app
