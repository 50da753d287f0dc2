// The My Beats screen with a big catalogue: the frame that opens it (reading the catalogue,
// building one row per beat, the first update and the UI's render list) and a steady frame after
// it (update, pointer routing over the list, render list), with 1,000 beats against the same
// screen with 10 beats. The two catalogues take turns inside every iteration, so a busy machine
// slows both alike. No pixels are filled (bench/render measures the rasteriser).
// How to read: open_ms / frame_ms are the 1,000-beat figures, open_ratio / frame_ratio divide
// them by the 10-beat ones timed beside them. Goal: open_ms <= 50, frame_ms <= 0.5.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/QuietStandardError.h"
#include "content/layouts/RecordLayouts.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/FileSystem.h"
#include "engine/time/Clock.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiSystem.h"
#include "game/recording/DataJson.h"
#include "game/recording/PanelListMyBeat.h"
#include "game/runtime/KivoPanel.h"
#include "game/screens/PanelTemplates.h"

namespace {

using Clock = std::chrono::steady_clock;
using Millis = std::chrono::duration<double, std::milli>;

constexpr int SteadyFrames = 30;

struct DataDir {
    std::filesystem::path path = std::filesystem::temp_directory_path() / "kivo_bench_mybeats";
    DataDir() {
        std::filesystem::create_directories(path);
        engine::DataFolder::Set(path);
    }
    ~DataDir() {
        engine::DataFolder::Reset();
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

// The catalogue's text for `count` beats; the rows need no WAV until one is played.
std::string Catalogue(int count) {
    std::vector<PlayerData> records;
    for (int i = 0; i < count; ++i) {
        records.push_back({i, "Beat number " + std::to_string(i), i % 6,
                           std::chrono::seconds(20 + i % 40)});
    }
    return DataJson::Serialize(records);
}

struct Rig {
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::UiSystem> ui;
    std::unique_ptr<engine::AudioEngine> audio;
    int frame = 0;

    Rig() {
        engine::Screen::SetSize(1080, 1920);
        engine = std::make_unique<engine::Engine>(std::make_unique<engine::VirtualClock>());
        ui = std::make_unique<engine::UiSystem>(*engine);
        audio = std::make_unique<engine::AudioEngine>(
            engine::AudioSettings{engine::AudioDeviceKind::Offline, 48000, 1, 512});
        auto& canvas = engine::GameObject::Create<engine::RectTransform>("Canvas");
        canvas.AddComponent<engine::Canvas>();
        Kivo::Runtime::KivoPanel::parent = &canvas.GetTransform();
        RegisterScreenTemplates();
        content::layouts::InstallRecordingLayouts();
        Frame();
    }
    ~Rig() {
        Kivo::Runtime::KivoPanel::parent = nullptr;
        engine.reset();
        audio.reset();
        ui.reset();
    }

    // One frame as the app runs it: the pointer moving over the list, the engine frame, the UI
    // render list.
    void Frame() {
        engine::Input::FeedMouseMove({static_cast<float>(100 + (frame * 7) % 800),
                                      static_cast<float>(300 + (frame * 13) % 1400)});
        engine->Tick();
        benchmark::DoNotOptimize(ui->FrameList().Commands().size());
        ++frame;
    }

    struct Figures {
        double openMs = 0.0;
        double frameMs = 0.0;
    };
    Figures OpenAndRun(const std::string& catalogue, const std::filesystem::path& file) {
        (void)engine::FileSystem::ReplaceAtomically(file, catalogue);
        PanelListMyBeat& list = Kivo::Runtime::KivoPanel::GetPanel<PanelListMyBeat>();
        Figures figures;
        auto start = Clock::now();
        list.Show();
        Frame();
        figures.openMs = Millis(Clock::now() - start).count();
        for (int i = 0; i < 10; ++i) {
            Frame();  // the pop-in tween settles
        }
        start = Clock::now();
        for (int i = 0; i < SteadyFrames; ++i) {
            Frame();
        }
        figures.frameMs = Millis(Clock::now() - start).count() / SteadyFrames;
        list.Hide(false);
        for (int i = 0; i < 10; ++i) {
            Frame();  // the old rows go
        }
        return figures;
    }
};

void BM_MyBeats_1000BeatsVs10(benchmark::State& state) {
    const kivo::bench::QuietStandardError quiet;  // a line per row would bury the table
    DataDir data;
    Rig rig;
    const std::filesystem::path file = data.path / DataJson::FileName;
    const std::string big = Catalogue(1000);
    const std::string small = Catalogue(10);
    double openBig = 0.0, frameBig = 0.0, openSmall = 0.0, frameSmall = 0.0;
    for (auto _ : state) {
        const Rig::Figures a = rig.OpenAndRun(big, file);
        const Rig::Figures b = rig.OpenAndRun(small, file);
        openBig += a.openMs;
        frameBig += a.frameMs;
        openSmall += b.openMs;
        frameSmall += b.frameMs;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["open_ms"] = openBig / n;
    state.counters["frame_ms"] = frameBig / n;
    state.counters["open_10_ms"] = openSmall / n;
    state.counters["frame_10_ms"] = frameSmall / n;
    state.counters["open_ratio"] = openBig / openSmall;
    state.counters["frame_ratio"] = frameBig / frameSmall;
}
BENCHMARK(BM_MyBeats_1000BeatsVs10)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
