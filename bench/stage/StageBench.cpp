// The stage in numbers.
// Frame cost: one engine frame (update, tweens, UI routing, audio publish; no drawing) of a
// stage with 25 placed performers. stage_frame_ns is its mean; every frame is followed by a
// 64 KiB memcpy (copy_ns), so ratio_vs_copy = stage frame / copy holds on a busy machine too.
// empty_frame_ns is the same pipeline with nothing on it, timed before and after the stage (one
// engine exists at a time) and averaged: ratio_vs_empty = stage frame / empty frame. "Offline"
// mixes the frame's audio on the calling thread (so the mix is in the cost); "Null" mixes on the
// device's own thread; "NullNoUi" also leaves out the UI system (input and pointer routing; the
// render list is only built for frames that are drawn, and none is here). Loop seams: 100 loops of
// a stage of four impulse performers captured from the final mix. seam_max_samples is the largest
// distance between a loop boundary and a performer's restart (boundary n = first restart + n * loop
// length); mix_mismatch_samples counts samples that differ from the clips laid end to end on those
// boundaries; late_starts and worst_late_samples are the mixer's own count of starts that arrived
// after their sample (they start in phase, that far into the clip). Goal: 0 offline; under 1 ms (48
// samples) on the real-time null device, where the frames come from the real clock, and no late
// starts there while the main thread is less than the hand-over lead late.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "bench/support/QuietStandardError.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioFilter.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/DataFolder.h"
#include "engine/time/Clock.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiSystem.h"
#include "game/ads/AdsManager.h"
#include "game/data/ModePlay.h"
#include "game/data/UserData.h"
#include "game/stage/SoundSlotTheme.h"
#include "game/stage/ThemeManager.h"
#include "tests/support/FixtureStage.h"

namespace {

constexpr int Rate = 48000;
// The frame's baseline: a copy of this many bytes, from and to buffers that stay in the caches.
constexpr std::size_t CopyBytes = 64 * 1024;

class Capture final : public engine::AudioFilter {
  public:
    explicit Capture(std::size_t frames) : _data(frames, 0.0f) {}
    void OnAudioFilterRead(float* data, int sampleCount, int channels) override {
        std::size_t count = _count.load(std::memory_order_relaxed);
        for (int f = 0; f < sampleCount / channels && count < _data.size(); ++f) {
            _data[count++] = data[static_cast<std::size_t>(f) * channels];
        }
        _count.store(count, std::memory_order_release);
    }
    [[nodiscard]] std::vector<float> Samples() const {
        return {_data.begin(), _data.begin() + static_cast<long>(_count.load())};
    }

  private:
    std::vector<float> _data;
    std::atomic<std::size_t> _count{0};
};

struct Rig {
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::UiSystem> ui;
    std::unique_ptr<engine::AudioEngine> audio;
    Capture* capture = nullptr;
    ThemeManager* stage = nullptr;

    Rig(bool realTime, engine::AudioDeviceKind device, std::size_t captureFrames,
        bool withUi = true, engine::FinalMix finalMix = engine::FinalMix::Game) {
        engine::Screen::SetSize(1080, 1920);
        UserData::ModeCurrentPlay = ModePlay::Normal;
        std::unique_ptr<engine::Clock> clock;
        if (realTime) {
            clock = std::make_unique<engine::RealClock>();
        } else {
            clock = std::make_unique<engine::VirtualClock>();
        }
        engine = std::make_unique<engine::Engine>(std::move(clock));
        if (withUi) {
            ui = std::make_unique<engine::UiSystem>(*engine);
        }
        audio = std::make_unique<engine::AudioEngine>(engine::AudioSettings{device, Rate, 1, 512, finalMix});
        engine::GameObject& listener = engine::GameObject::Create("Listener");
        listener.AddComponent<engine::AudioListener>();
        capture = &listener.AddComponent<Capture>(captureFrames);
        engine::GameObject::Create("Ads").AddComponent<AdsManager>();
    }
    ~Rig() {
        engine.reset();  // objects go while the audio engine is still there
        audio.reset();
        ui.reset();
    }

    void Build(const FixtureStage::Setup& setup) {
        engine::GameObject& canvas = engine::GameObject::Create<engine::RectTransform>("Canvas");
        canvas.AddComponent<engine::Canvas>();
        stage = FixtureStage::Build(&canvas.GetTransform(), setup).GetComponent<ThemeManager>();
        engine->Tick();
    }
    void PlaceAll() {
        for (std::size_t i = 0; i < stage->slots.size(); ++i) {
            stage->slots[i]->SetSound(static_cast<int>(i % stage->soundBasePrefabs.size()),
                                      nullptr);
        }
    }
    double TimeFrames(int frames) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i) {
            engine->Tick();
        }
        return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
                   .count() /
               frames;
    }
};

struct DataDir {
    std::filesystem::path path = std::filesystem::temp_directory_path() / "kivo_bench_stage";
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

void StageFrame(benchmark::State& state, engine::AudioDeviceKind device, bool withUi) {
    const kivo::bench::QuietStandardError quiet;
    DataDir data;
    // One engine exists at a time, so the empty pipeline is timed before the stage and again
    // after it; the copy baseline runs beside every stage frame.
    auto timeEmpty = [&] {
        Rig empty(false, device, 0, withUi);
        FixtureStage::Setup setup;
        setup.slotCount = 0;
        setup.performers = FixtureStage::DefaultPerformers(1, 0.5f);
        setup.withNativeAd = false;
        empty.Build(setup);
        empty.TimeFrames(60);
        return empty.TimeFrames(600);
    };
    const double emptyBeforeNs = timeEmpty();
    std::vector<char> source(CopyBytes, 1);
    std::vector<char> target(CopyBytes, 0);
    double stageNs = 0.0;
    double copyNs = 0.0;
    {
        Rig rig(false, device, 0, withUi);
        FixtureStage::Setup setup;
        setup.slotCount = 25;
        setup.performers = FixtureStage::DefaultPerformers(25, 0.5f);
        rig.Build(setup);
        UserData::SetIsDoneTutorial(true);
        rig.PlaceAll();
        rig.TimeFrames(60);
        for (auto _ : state) {
            const auto frameStart = std::chrono::steady_clock::now();
            rig.engine->Tick();
            const auto copyStart = std::chrono::steady_clock::now();
            std::memcpy(target.data(), source.data(), CopyBytes);
            benchmark::DoNotOptimize(target.data());
            const auto copyEnd = std::chrono::steady_clock::now();
            stageNs += std::chrono::duration<double, std::nano>(copyStart - frameStart).count();
            copyNs += std::chrono::duration<double, std::nano>(copyEnd - copyStart).count();
        }
    }
    const double emptyAfterNs = timeEmpty();
    const auto iterations = static_cast<double>(state.iterations());
    const double emptyNs = (emptyBeforeNs + emptyAfterNs) / 2.0;
    state.counters["stage_frame_ns"] = stageNs / iterations;
    state.counters["copy_ns"] = copyNs / iterations;
    state.counters["ratio_vs_copy"] = stageNs / copyNs;
    state.counters["empty_frame_ns"] = emptyNs;
    state.counters["ratio_vs_empty"] = stageNs / iterations / emptyNs;
}

// Four performers: performer k's clip is one loop long with a single impulse at k * 1000.
std::vector<FixtureStage::Performer> ImpulsePerformers(float timeLoop) {
    std::vector<FixtureStage::Performer> performers;
    const auto loop = static_cast<std::size_t>(std::lround(timeLoop * Rate));
    for (int k = 0; k < 4; ++k) {
        std::vector<float> data(loop, 0.0f);
        data[static_cast<std::size_t>(k) * 1000] = 0.2f + 0.05f * static_cast<float>(k);
        FixtureStage::Performer performer;
        performer.clips = {engine::AudioClip::Create("impulse", data, 1, Rate)};
        performer.animationNames = {"hit"};
        performers.push_back(std::move(performer));
    }
    return performers;
}

// `lateMs`: the frame in which each later loop starts (not the first: a drop starts the loop at
// once) is held up that long before its end-of-frame work and its audio batch, as a busy main
// thread would be.
void LoopSeams(benchmark::State& state, bool realTime, engine::AudioDeviceKind device,
               float timeLoop, int lateMs = 0) {
    const kivo::bench::QuietStandardError quiet;
    DataDir data;
    const int loops = 100;
    const auto loopSamples = static_cast<std::int64_t>(std::lround(timeLoop * Rate));
    for (auto _ : state) {
        // The onsets are told apart by their exact heights: the sum must pass the final mix
        // untouched.
        Rig rig(realTime, device, static_cast<std::size_t>(loopSamples * (loops + 8)), true,
                engine::FinalMix::Plain);
        FixtureStage::Setup setup;
        setup.timeLoop = timeLoop;
        setup.performers = ImpulsePerformers(timeLoop);
        rig.Build(setup);
        rig.PlaceAll();
        std::int64_t seenLoop = -1;
        const engine::PhaseHookId late =
            rig.engine->AddPhaseHook(engine::FramePhase::Render, [&rig, &seenLoop, lateMs] {
                const std::int64_t index = rig.stage->LoopIndex();
                if (lateMs > 0 && index > 0 && index != seenLoop) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(lateMs));
                }
                seenLoop = index;
            });
        rig.engine->Tick();
        const std::int64_t origin = rig.stage->LoopOriginSample();
        while (rig.stage->LoopIndex() < loops) {
            rig.engine->Tick();
        }
        // The loop follows the output when game time and the device drift apart (a starved
        // device thread, a frame longer than the maximum delta): boundaries then move on the
        // fixed grid this bench measures against, without any start being late.
        const std::int64_t originMoved = rig.stage->LoopOriginSample() - origin;
        rig.engine->RemovePhaseHook(late);
        for (int i = 0; i < 10; ++i) {
            rig.engine->Tick();
        }
        const std::vector<float> mix = rig.capture->Samples();
        // Onsets per performer, told apart by their impulse heights.
        std::vector<std::vector<std::int64_t>> hits(4);
        for (std::size_t i = 0; i < mix.size(); ++i) {
            for (int k = 0; k < 4; ++k) {
                if (std::fabs(mix[i] - (0.2f + 0.05f * static_cast<float>(k))) < 1e-6f) {
                    hits[static_cast<std::size_t>(k)].push_back(static_cast<std::int64_t>(i) -
                                                                1000 * k);
                }
            }
        }
        if (hits[0].empty()) {
            state.SkipWithError("no restarts were heard");
            return;
        }
        const std::int64_t first = hits[0].front();
        std::int64_t worst = 0;
        std::size_t heard = 0;
        for (const auto& restarts : hits) {
            for (std::int64_t at : restarts) {
                const std::int64_t n = (at - first + loopSamples / 2) / loopSamples;
                worst = std::max<std::int64_t>(worst, std::llabs(at - (first + n * loopSamples)));
                ++heard;
            }
        }
        // The clips laid end to end on the boundaries.
        std::int64_t mismatches = 0;
        const std::int64_t end = std::min<std::int64_t>(first + loops * loopSamples,
                                                        static_cast<std::int64_t>(mix.size()));
        for (std::int64_t i = first; i < end; ++i) {
            const std::int64_t inLoop = (i - first) % loopSamples;
            float expected = 0.0f;
            // Performers placed after the first started the loop wait for the second loop.
            const bool secondOn = i - first >= loopSamples;
            if (inLoop % 1000 == 0 && inLoop / 1000 < (secondOn ? 4 : 1)) {
                expected = 0.2f + 0.05f * static_cast<float>(inLoop / 1000);
            }
            if (std::fabs(mix[static_cast<std::size_t>(i)] - expected) > 1e-6f) {
                ++mismatches;
            }
        }
        state.counters["restarts_heard"] = static_cast<double>(heard);
        state.counters["seam_max_samples"] = static_cast<double>(worst);
        state.counters["seam_max_ms"] = static_cast<double>(worst) * 1000.0 / Rate;
        state.counters["mix_mismatch_samples"] = static_cast<double>(mismatches);
        state.counters["origin_moved_samples"] = static_cast<double>(originMoved);
        state.counters["late_starts"] = static_cast<double>(rig.audio->GetMixer().LateStarts());
        state.counters["worst_late_samples"] =
            static_cast<double>(rig.audio->GetMixer().WorstLatenessFrames());
    }
}

}  // namespace

BENCHMARK_CAPTURE(StageFrame, Offline, engine::AudioDeviceKind::Offline, true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(StageFrame, Null, engine::AudioDeviceKind::Null, true)
    ->Unit(benchmark::kMicrosecond);
// Without the UI system: the stage's own update, timers and audio publishing, no UI lists.
BENCHMARK_CAPTURE(StageFrame, NullNoUi, engine::AudioDeviceKind::Null, false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(LoopSeams, Offline, false, engine::AudioDeviceKind::Offline, 0.5f)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
// Real time: 100 loops of 0.1 s take ten seconds.
BENCHMARK_CAPTURE(LoopSeams, NullRealTime, true, engine::AudioDeviceKind::Null, 0.1f)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
// Every loop start's frame 50 ms late: its restarts must already be with the mixer.
BENCHMARK_CAPTURE(LoopSeams, NullRealTimeLate50ms, true, engine::AudioDeviceKind::Null, 0.1f, 50)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
