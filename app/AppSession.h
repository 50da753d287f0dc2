#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/Options.h"
#include "engine/core/Math.h"
#include "engine/platform/DataFolderLock.h"

namespace engine {
class AudioEngine;
class Engine;
class MidiInput;
class RenderList;
class UiSystem;
class VirtualClock;
}  // namespace engine

namespace app {

// The run cannot start; what() says why and what to do (it is in the log already).
class AppSessionError : public std::runtime_error {
  public:
    explicit AppSessionError(const std::string& message) : std::runtime_error(message) {}
};

// One run of the game, the same for the window and headless: the data folder and its log, the
// random seed, network reachability, the engine on its clock, the UI and the audio output, and
// MIDI controllers, the first scene. Made once the run knows whether it is headless (which picks the defaults of
// clock and audio). Main thread. The data folder is locked for the session's life: a second
// session on the same folder, in this or another process, throws AppSessionError.
class AppSession {
  public:
    AppSession(const Options& options, bool headless);
    ~AppSession();
    AppSession(const AppSession&) = delete;
    AppSession& operator=(const AppSession&) = delete;

    [[nodiscard]] engine::Engine& GetEngine() { return *_engine; }
    // The virtual clock when the run uses one, else nullptr.
    [[nodiscard]] engine::VirtualClock* GetVirtualClock() const { return _virtualClock; }

    // Sets the size of the output the game draws to (pixels).
    static void SetScreenSize(int width, int height);
    // The picture of the current frame.
    void ComposeFrame(engine::RenderList& list) const;

    // The application goes to the background (true: pause calls, then the preferences saved)
    // or comes back (false: resume calls, unless a full-screen ad still covers the game: then
    // they come when it closes).
    void SetPaused(bool paused);
    // The application goes to the background for `seconds`, then returns: pause calls, the
    // preferences saved, time passing (at once under the virtual clock, by sleeping under the
    // real one), resume calls.
    void Background(double seconds);

    // Whether the game or the platform asked to quit.
    [[nodiscard]] bool QuitRequested() const;
    // Quit calls to every component and the preferences saved; once.
    void Shutdown();

    static constexpr engine::Color ClearColor{0.07f, 0.06f, 0.12f, 1.0f};

  private:
    // Locks the folder (throws AppSessionError when another copy holds it), then removes the
    // temporaries that interrupted saves of earlier runs left there and, when locked, puts
    // right the beats a crash caught half way (OrphanBeatRecovery).
    void LockDataFolder(const std::filesystem::path& folder);

    std::unique_ptr<engine::DataFolderLock> _folderLock;
    engine::VirtualClock* _virtualClock = nullptr;  // owned by _engine
    std::unique_ptr<engine::Engine> _engine;
    std::unique_ptr<engine::UiSystem> _ui;
    std::unique_ptr<engine::AudioEngine> _audio;
    std::unique_ptr<engine::MidiInput> _midi;
    bool _shutDown = false;
};

}  // namespace app
