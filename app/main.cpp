/*
 * Runs the program from the command line: unless option parsing already ends it, main lists
 * journaled events, exports a beat or starts a game run. A run reads its script first, settles on
 * a window or the headless runner, builds the session to match, loads the first scene and gives
 * control to the runner until that returns a status. Then sound work is finished, the session is
 * shut down and the two reporting services are flushed, in that order. The script and monkey
 * callbacks refer to locals of Run, so they are valid only while Run is active.
 */
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

#include "app/AppSession.h"
#include "app/DesktopRunner.h"
#include "app/HeadlessRunner.h"
#include "app/MonkeyRunner.h"
#include "app/Options.h"
#include "app/Scenes.h"
#include "app/ScriptError.h"
#include "app/ScriptRunner.h"
#include "content/art/FreedMemory.h"
#include "content/sounds/DemoClips.h"
#include "content/sounds/SoundResources.h"
#include "content/sounds/ThemeClips.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Debug.h"
#include "engine/platform/UserFolders.h"
#include "engine/render/Renderer.h"
#include "engine/time/Time.h"
#include "game/recording/BeatExport.h"
#include "services/analytics/AnalyticsService.h"
#include "services/analytics/EventListing.h"
#include "services/attribution/AttributionService.h"

namespace {

using app::AppSession;
using app::DesktopRunner;
using app::HeadlessRunner;
using app::Options;
using app::PixelRect;
using app::ScriptRunner;

// What a player without a window can do about it.
constexpr const char* WindowHint =
    "kivobeats: for a window, run it in a desktop session, or on a virtual display:\n"
    "kivobeats:   Xvfb :1 & DISPLAY=:1 ./kivobeats run\n";

// The window when one can be opened; nothing (after saying why and how to get one) otherwise.
std::unique_ptr<DesktopRunner> OpenWindow(const Options& options) {
    // Tested before a runner is built, so a plain missing display gets its own message; a display
    // that is announced but cannot be used ends up in the handler below.
    if (!DesktopRunner::DisplayLikelyPresent()) {
        std::cerr << "kivobeats: no display found (DISPLAY and WAYLAND_DISPLAY are not set), "
                     "running headless\n"
                  << WindowHint;
        return nullptr;
    }
    try {
        return std::make_unique<DesktopRunner>(options);
    } catch (const engine::RenderError& error) {
        // Only a RenderError falls back to headless; other exceptions from the constructor go on
        // to main's handlers.
        std::cerr << "kivobeats: no display found (" << error.what() << "), running headless\n"
                  << WindowHint;
        return nullptr;
    }
}

// After a headless run without a script, which shows nothing: what it did.
void SayWhatTheHeadlessRunDid(const HeadlessRunner& headless) {
    // snprintf stays within the 32 bytes and ends the string itself; 12.34 seconds prints as
    // "12.3".
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", engine::Time::TimeSinceStart());
    std::cerr << "kivobeats: the headless run played " << headless.FramesRun() << " frames ("
              << seconds << " s of game time) without a window, and quit; "
              << "its log is " << (engine::DataFolder::Path() / "kivobeats.log").string()
              << ". Add --script FILE to play it and take screenshots (see README.md), or "
                 "--frames N to run longer.\n";
}

// `kivobeats events [N]`: reads the folder's journal without touching anything in it.
int PrintEvents(const Options& options) {
    const std::filesystem::path folder =
        engine::DataFolder::Resolve(options.dataDir, [](const char* name) {
            // getenv gives null for an unset variable, which a std::string cannot be built from,
            // so unset becomes nullopt. A variable set to nothing still counts as a value.
            const char* value = std::getenv(name);
            return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
        });
    // main calls this only when events is set, which makes the dereference valid. The result
    // becomes the exit status.
    return services::EventListing::Print(folder / services::AnalyticsService::FileName,
                                         static_cast<std::size_t>(*options.events), std::cout,
                                         std::cerr);
}

// `--export`: the beat's file and nothing else; the data folder is only read, so this works
// while the game plays on it.
int Export(const Options& options) {
    const auto environment = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    // exportBeat is known to be set here, because main tests it before calling.
    const BeatExportRequest request{
        .beatId = *options.exportBeat,
        .format = *BeatExport::ParseFormat(options.exportFormat),
        .dataFolder = engine::DataFolder::Resolve(options.dataDir, environment),
        .toFolder = options.exportFolder};
    auto exported = BeatExport::Export(request);
    if (!exported) {
        std::cerr << "kivobeats: cannot export beat " << request.beatId << ": " << exported.Error()
                  << "\n";
        return 1;
    }
    // Standard output gets the path alone and errors go to standard error, so a shell can capture
    // the line as a file name.
    std::cout << exported.Value().string() << "\n";
    return 0;
}

// After a soak run: its checks, and how to replay a failure.
int ReportMonkey(const app::MonkeyRunner& monkey, const Options& options) {
    // The list decides the exit status: empty gives 0, anything in it gives 1.
    const std::vector<std::string> problems = monkey.Verify(engine::DataFolder::Path());
    char minutes[32];
    // %g drops trailing zeros, so 5.0 prints as "5" and 0.5 stays "0.5", in a form that suits the
    // replay command below.
    std::snprintf(minutes, sizeof minutes, "%g", options.monkeyMinutes);
    if (problems.empty()) {
        std::cerr << "kivobeats: monkey seed " << monkey.Seed() << " passed: " << monkey.Actions()
                  << " actions on " << monkey.Touched().size() << " different controls in "
                  << minutes << " virtual minutes of play\n";
        // Only the variable's presence counts: setting it to 0 prints the list as well.
        if (std::getenv("KIVO_MONKEY_TOUCHED") != nullptr) {
            for (const std::string& path : monkey.Touched()) {
                std::cerr << "  " << path << "\n";
            }
        }
        return 0;
    }
    for (const std::string& problem : problems) {
        // Each problem goes to both the log and the terminal, with the seed, so either one is
        // enough to start a replay.
        engine::Debug::LogError("Monkey seed " + std::to_string(monkey.Seed()) + ": " + problem);
        std::cerr << "kivobeats: monkey seed " << monkey.Seed() << ": " << problem << "\n";
    }
    std::cerr << "kivobeats: monkey seed " << monkey.Seed() << " FAILED after " << monkey.Actions()
              << " actions; replay it with --monkey " << monkey.Seed() << " --monkey-minutes "
              << minutes << " on a fresh data folder\n";
    return 1;
}

int Run(const Options& options) {
    // The script is read first, so a typo stops the run before anything starts.
    std::optional<ScriptRunner> script;
    // Kept apart from the ScriptRunner, which can be built only once there is a session and a
    // runner for its host callbacks to use.
    std::vector<app::ScriptCommand> commands;
    if (!options.script.empty()) {
        try {
            commands = ScriptRunner::LoadFile(options.script);
        } catch (const app::ScriptError& error) {
            std::cerr << "kivobeats: " << options.script.filename().string() << ":" << error.what()
                      << "\n";
            return 1;
        }
    }

    services::AnalyticsService::Instance().SetDebug(options.analyticsDebug);
    services::AttributionService::Instance().SetDebug(options.analyticsDebug);

    content::sounds::SetThemeSoundCacheFolder(
        app::SoundCacheFolder(options, engine::UserFolders::CacheFolder()));

    // A null window means headless from here on, whether by option or because none could be
    // opened. Just one of window and headless is set, and the callbacks below choose by testing
    // headless.
    std::unique_ptr<DesktopRunner> window = options.headless ? nullptr : OpenWindow(options);
    // The flag comes from the outcome, not from options.headless, so a failed window also gives a
    // headless session.
    AppSession session(options, window == nullptr);
    std::unique_ptr<HeadlessRunner> headless;
    if (window == nullptr) {
        headless = std::make_unique<HeadlessRunner>(session, options.width, options.height);
    }

    if (!options.script.empty()) {
        ScriptRunner::Host host;
        host.screenshot = [&](const std::filesystem::path& file) {
            // A bare name such as "a.png" has no folder to create; "shots/a.png" gets its folder
            // first.
            if (file.has_parent_path()) {
                std::filesystem::create_directories(file.parent_path());
            }
            if (headless) {
                headless->SaveScreenshot(file);
            } else {
                window->SaveScreenshot(file);
            }
        };
        host.background = [&](double seconds) { session.Background(seconds); };
        host.screenshotOrigin = [&] {
            // Read at each call instead of stored once, so a changed area is picked up.
            const PixelRect& area = headless ? headless->Area() : window->Area();
            return engine::Vector2{static_cast<float>(area.x), static_cast<float>(area.y)};
        };
        script.emplace(std::move(commands), std::move(host), options.script.filename().string());
    }

    std::optional<app::MonkeyRunner> monkey;
    if (options.monkey) {
        // The runner counts in seconds: 5 minutes are passed as 300.
        monkey.emplace(
            *options.monkey, options.monkeyMinutes * 60.0,
            app::MonkeyRunner::Host{[&](double seconds) { session.Background(seconds); }});
    }

    // The argument is evaluated first, so the scenes are registered before one is loaded.
    engine::SceneManager::LoadScene(app::RegisterScenesAndChooseFirst(options));

    // Null stands for no script; the optional keeps ownership.
    ScriptRunner* steps = script ? &*script : nullptr;
    // The soak run is tested first, so it gets the monkey and not the script steps. The frame
    // count matters only to a headless run without a monkey.
    int status = monkey     ? headless->Run(*monkey)
                 : headless ? headless->Run(steps, options.frames)
                            : window->Run(session, steps);
    content::sounds::FinishInterfaceClips();
    content::sounds::FinishDemoClips();
    content::sounds::FinishSoundCacheWrites();
    session.Shutdown();
    if (monkey) {
        // Replaces the runner's status, and runs after Shutdown, so the checks see the data folder
        // as the ended session left it.
        status = ReportMonkey(*monkey, options);
    }
    // Whatever came after the logger's own flush at quit.
    services::AnalyticsService::Instance().Flush();
    services::AttributionService::Instance().Flush();
    if (headless && steps == nullptr && !monkey) {
        SayWhatTheHeadlessRunDid(*headless);
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    content::art::KeepFreedMemoryReturnable();
    Options options;
    // A value here means the program should end now with that status; no value means the options
    // are ready for use.
    if (auto exitStatus = app::ParseOptions(argc, argv, options, std::cout, std::cerr)) {
        return *exitStatus;
    }
    if (options.events) {
        return PrintEvents(options);
    }
    if (options.exportBeat) {
        return Export(options);
    }
    // C++ takes the first handler that fits, so the session error stands before the general one;
    // that keeps it from being logged twice.
    try {
        return Run(options);
    } catch (const app::AppSessionError& error) {
        // Logged already, where the session found it.
        std::cerr << "kivobeats: " << error.what() << "\n";
        return 1;
    } catch (const std::exception& error) {
        engine::Debug::LogException(error);
        std::cerr << "kivobeats: " << error.what() << "\n";
        return 1;
    }
}
