#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

#include "app/AppSession.h"
#include "app/DesktopRunner.h"
#include "app/HeadlessRunner.h"
#include "app/Options.h"
#include "app/Scenes.h"
#include "app/ScriptError.h"
#include "app/ScriptRunner.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Debug.h"
#include "engine/render/Renderer.h"

namespace {

using app::AppSession;
using app::DesktopRunner;
using app::HeadlessRunner;
using app::Options;
using app::ScriptRunner;

// The window when one can be opened; nothing (after saying why, in one line) otherwise.
std::unique_ptr<DesktopRunner> OpenWindow(const Options& options) {
    if (!DesktopRunner::DisplayLikelyPresent()) {
        std::cerr << "kivobeats: no display found, running headless\n";
        return nullptr;
    }
    try {
        return std::make_unique<DesktopRunner>(options);
    } catch (const engine::RenderError& error) {
        std::cerr << "kivobeats: no display found (" << error.what() << "), running headless\n";
        return nullptr;
    }
}

int Run(const Options& options) {
    // The script is read first, so a typo stops the run before anything starts.
    std::optional<ScriptRunner> script;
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

    std::unique_ptr<DesktopRunner> window = options.headless ? nullptr : OpenWindow(options);
    AppSession session(options, window == nullptr);
    std::unique_ptr<HeadlessRunner> headless;
    if (window == nullptr) {
        headless = std::make_unique<HeadlessRunner>(session, options.width, options.height);
    } else {
        AppSession::SetScreenSize(window->Width(), window->Height());
    }

    if (!options.script.empty()) {
        ScriptRunner::Host host;
        host.screenshot = [&](const std::filesystem::path& file) {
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
        script.emplace(std::move(commands), std::move(host), options.script.filename().string());
    }

    engine::SceneManager::LoadScene(app::RegisterScenesAndChooseFirst(options));

    ScriptRunner* steps = script ? &*script : nullptr;
    const int status =
        headless ? headless->Run(steps, options.frames) : window->Run(session, steps);
    session.Shutdown();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (auto exitStatus = app::ParseOptions(argc, argv, options, std::cout, std::cerr)) {
        return *exitStatus;
    }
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
