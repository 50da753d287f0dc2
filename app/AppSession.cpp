#include "app/AppSession.h"

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "app/FrameComposer.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Debug.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/MidiMemoryInput.h"
#include "engine/platform/MidiSystemInput.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Random.h"
#include "engine/time/Clock.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiSystem.h"
#include "game/recording/OrphanBeatRecovery.h"
#include "game/screens/AudioOutputChoice.h"
#include "services/ads/AdSimulation.h"
#include "services/remote_config/RemoteConfigService.h"

namespace app {

void AppSession::LockDataFolder(const std::filesystem::path& folder) {
    engine::FileResult<engine::DataFolderLock> lock = engine::DataFolderLock::Acquire(folder);
    if (!lock) {
        const engine::FileError& error = lock.Error();
        if (error.IsInUse()) {
            // Two copies would take the same beat ids and write one scratch file.
            const std::string message = "The data folder " + folder.string() +
                                        " is in use: " + error.detail +
                                        ". Quit that copy, or give this one another folder "
                                        "with --data-dir.";
            engine::Debug::LogError(message);
            throw AppSessionError(message);
        }
        engine::Debug::LogWarning("The data folder could not be locked (" + error.Message() +
                                  "); a second copy of the game on it would go unnoticed.");
    } else {
        _folderLock = std::make_unique<engine::DataFolderLock>(std::move(lock).Value());
    }
    // Only now: a temporary of the copy that holds the folder is never taken for a leftover.
    for (const std::filesystem::path& leftover :
         engine::FileSystem::RemoveStaleTemporaries(folder)) {
        engine::Debug::Log("Removed a temporary file left by an interrupted save: " +
                           leftover.string());
    }
    // Before any screen reads the catalogue: beats whose save or delete a crash cut short. Only
    // under the lock: an unseen second copy may be between a beat's WAV file and its record.
    if (_folderLock) {
        (void)OrphanBeatRecovery::Run(folder);
    }
}

AppSession::AppSession(const Options& options, bool headless) {
    if (!options.dataDir.empty()) {
        engine::DataFolder::Set(options.dataDir);
    }
    // First use creates the folder and opens the log file in it.
    const auto folder = engine::DataFolder::Path();
    engine::Debug::Log("Data folder: " + folder.string());
    LockDataFolder(folder);

    // A run without --seed still logs its seed, so it can be repeated.
    const std::uint64_t seed = options.seed ? *options.seed : std::random_device{}();
    engine::Random::Seed(seed);
    engine::Debug::Log("Random seed: " + std::to_string(seed));

    engine::Application::SetNetworkMode(options.network);
    services::RemoteConfigService::Instance().LoadTemplateFromCommandLine(options.remoteConfig);
    services::AdSimulation::Instance().SetMode(
        options.ads == AdsMode::Off ? services::AdsMode::Off : services::AdsMode::Test);
    services::AdSimulation::Instance().LoadSettingsFromCommandLine(options.adSettings);

    const ClockKind clock = options.clock.value_or(headless ? ClockKind::Virtual : ClockKind::Real);
    if (clock == ClockKind::Virtual) {
        auto virtualClock = std::make_unique<engine::VirtualClock>();
        _virtualClock = virtualClock.get();
        _engine = std::make_unique<engine::Engine>(std::move(virtualClock));
    } else {
        _engine = std::make_unique<engine::Engine>(std::make_unique<engine::RealClock>());
    }
    _ui = std::make_unique<engine::UiSystem>(*_engine);

    engine::AudioSettings audio;
    audio.device = options.audio.value_or(headless ? engine::AudioDeviceKind::Offline
                                                   : engine::AudioDeviceKind::Auto);
    // The output and buffer size chosen in the settings of an earlier run.
    const int frames = engine::PlayerPrefs::GetInt(AudioOutputChoice::BufferKey, 0);
    if (frames >= engine::MinBufferFrames && frames <= engine::MaxBufferFrames &&
        (frames & (frames - 1)) == 0) {
        audio.bufferFrames = frames;
    }
    if (audio.device == engine::AudioDeviceKind::Auto ||
        audio.device == engine::AudioDeviceKind::Sdl) {
        audio.deviceName = engine::PlayerPrefs::GetString(AudioOutputChoice::DeviceKey, "");
    }
    _audio = std::make_unique<engine::AudioEngine>(audio);

    if (options.midi == MidiMode::System) {
        _midi = engine::MakeSystemMidiInput("Kivo Beats");
    } else if (options.midi == MidiMode::Memory) {
        auto memory = std::make_unique<engine::MidiMemoryInput>();
        (void)memory->Plug("Script pads");
        _midi = std::move(memory);
    }

    // Loading now reports a damaged preferences file at start rather than at the first read.
    (void)engine::PlayerPrefs::Store();
}

AppSession::~AppSession() {
    Shutdown();
    // The scenes go with the engine; their audio sources still find the audio engine then.
    _engine.reset();
    _midi.reset();
    _audio.reset();
    _ui.reset();
}

void AppSession::SetScreenSize(int width, int height) {
    engine::Screen::SetSize(width, height);
}

void AppSession::ComposeFrame(engine::RenderList& list) const {
    app::ComposeFrame(list, ClearColor);
}

void AppSession::SetPaused(bool paused) {
    // Back from the background onto a full-screen ad: the ad still covers the game, whose pause
    // ends when the ad closes, as on a phone.
    if (!paused && services::AdSimulation::Instance().IsFullScreenShowing()) {
        return;
    }
    const bool changed = paused != _engine->IsApplicationPaused();
    _engine->SetApplicationPaused(paused);
    // A phone may end a paused game without another word, so what it knows is kept now.
    if (paused && changed) {
        engine::PlayerPrefs::Save();
    }
}

void AppSession::Background(double seconds) {
    SetPaused(true);
    if (_virtualClock != nullptr) {
        _virtualClock->Advance(seconds);
    } else {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    }
    SetPaused(false);
}

bool AppSession::QuitRequested() const {
    return _engine->IsQuitRequested() || engine::Application::IsQuitRequested();
}

void AppSession::Shutdown() {
    if (_shutDown || !_engine) {
        return;
    }
    _shutDown = true;
    _engine->Quit();
    engine::PlayerPrefs::Save();
}

}  // namespace app
