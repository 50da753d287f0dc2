#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

#include "engine/audio/AudioDevice.h"
#include "engine/platform/Application.h"

namespace app {

enum class ClockKind { Real, Virtual };
enum class AdsMode { Test, Off };
enum class PlayMode { Normal, Dj };
// Auto: the first launch on a data folder opens the onboarding over the mode screen; skip: the
// run goes straight to the mode screen, as a later launch does (the folder is not marked).
enum class OnboardingMode { Auto, Skip };
// MIDI controllers: the system's (ALSA), an in-memory controller that scripts play with the
// `midi` command, or none.
enum class MidiMode { System, Memory, Off };

// What the command line asked for. Unset optionals are decided later, once it is known whether
// the run is headless (headless runs default to the virtual clock and the offline audio device).
struct Options {
    std::filesystem::path dataDir;   // empty: the environment's choice
    std::filesystem::path cacheDir;  // empty: see SoundCacheFolder
    bool headless = false;
    std::filesystem::path script;  // empty: no script
    int width = 540;               // window or offscreen size, pixels
    int height = 960;
    bool sizeGiven = false;  // --size was on the command line (else the window fits the display)
    bool fullscreen = false;
    std::optional<std::uint64_t> seed;
    AdsMode ads = AdsMode::Test;
    engine::NetworkMode network = engine::NetworkMode::Auto;
    OnboardingMode onboarding = OnboardingMode::Auto;
    std::optional<engine::AudioDeviceKind> audio;
    MidiMode midi = MidiMode::System;
    std::optional<ClockKind> clock;
    // Template of the simulated remote configuration; empty: remote_config.json in the data
    // folder when present.
    std::filesystem::path remoteConfig;
    // Settings of the simulated ad SDKs; empty: ads.json in the data folder when present.
    std::filesystem::path adSettings;
    // Development start: straight onto stage `theme` of `mode` (the mode alone opens the mode
    // screen's game scene as usual); `showcase` opens the engine showcase instead of the game.
    std::optional<int> theme;
    std::optional<PlayMode> mode;
    bool showcase = false;
    // Headless run without a script: frames to run before quitting.
    int frames = 600;
    // `--monkey SEED`: the soak's random player for `monkeyMinutes` of virtual time (headless).
    std::optional<std::uint64_t> monkey;
    double monkeyMinutes = 60.0;
    // Analytics and attribution records go to their files at once instead of in batches.
    bool analyticsDebug = false;
    // `kivobeats events [N]`: print the last N analytics events of the data folder and quit.
    std::optional<int> events;
    // `--export ID`: write that saved beat as a file and quit, without starting the game.
    std::optional<int> exportBeat;
    std::string exportFormat = "wav";    // wav, flac, ogg or mp3
    std::filesystem::path exportFolder;  // empty: "Kivo Beats" in the music folder
};

// Parses the command line into `options`. Returns nothing when the program should go on, or
// the exit status to end with right away (after --help, --version or an error, which are
// printed to `out` and `err`).
[[nodiscard]] std::optional<int> ParseOptions(int argc, const char* const* argv, Options& options,
                                              std::ostream& out, std::ostream& err);

// Where synthesized sounds are kept between runs: --cache-dir, else "cache" in the --data-dir
// folder, else the user's cache folder (engine::UserFolders::CacheFolder()).
[[nodiscard]] std::filesystem::path SoundCacheFolder(const Options& options,
                                                     const std::filesystem::path& userCacheFolder);

}  // namespace app
