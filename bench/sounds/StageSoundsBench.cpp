// Starting a stage, from the engine's side: the synthesized theme turned into clips, a replay
// served from the clip cache, and a full stage of the largest theme playing.
// How to read:
//   BM_ClipsForThemeCold   synthesis plus conversion into clips (the cache emptied first), with
//                          x_synth = its time / synthesis alone (BuildThemeSounds) in the same
//                          run: 1.0 means the conversion costs nothing (the samples are moved).
//                          clip_bytes is what the cached theme holds, peak_bytes the heap it
//                          needed at most while building.
//   BM_ClipsForThemeReplay a second stage start of the same theme, x_cold = its time / a cold
//                          build in the same run.
//   BM_ClipsForThemeDisk   a stage start in a new run with the sound cache warm: the clips read
//                          from the theme's entry on disk (page cache warm too, as on a second
//                          launch). x_cold = its time / a cold synthesis in the same run;
//                          peak_bytes the heap it needed at most, clip_bytes what it holds.
//   BM_PlayFullStage       ten seconds of engine frames with the offline device while the most
//                          sounds that can play at once loop; x_empty = time per frame / the same
//                          frames with nothing playing; peak_bytes_playing is the heap peak while
//                          it plays (clips included), play_overhead_bytes the part above the clips.
//   BM_ArtForTheme         drawing a theme's art from its cached clips (once: the art is cached);
//                          peak_above_clips is the heap peak while drawing, above the clips;
//                          art_bytes what the finished art holds (the rest was scratch).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/support/HeapCounter.h"
#include "content/layouts/ThemeStages.h"
#include "content/sounds/ThemeClips.h"
#include "content/synth/BuiltInThemes.h"
#include "content/synth/ThemeSynth.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/time/Clock.h"

namespace {

using content::synth::ThemeMode;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

ThemeMode ModeOf(const benchmark::State& state) {
    return static_cast<ThemeMode>(state.range(0));
}
int IndexOf(const benchmark::State& state) {
    return static_cast<int>(state.range(1));
}

// Arguments: mode, theme index.
void BM_ClipsForThemeCold(benchmark::State& state) {
    const content::synth::ThemeSoundSpec spec =
        content::synth::LoadBuiltInThemeSoundSpec(ModeOf(state), IndexOf(state));
    double synthSeconds = 0.0;
    double clipSeconds = 0.0;
    std::size_t clipBytes = 0;
    std::size_t peakBytes = 0;
    for (auto _ : state) {
        content::sounds::DropThemeClips();
        auto start = Clock::now();
        benchmark::DoNotOptimize(content::synth::BuildThemeSounds(spec));
        synthSeconds += Seconds(start);

        const std::size_t before = kivo::bench::ResetHeapPeak();
        start = Clock::now();
        const content::sounds::ThemeClipsPtr theme =
            content::sounds::ClipsForTheme(ModeOf(state), IndexOf(state));
        const double seconds = Seconds(start);
        clipSeconds += seconds;
        // Manual time adds up per iteration: set once after the loop it reported a third.
        state.SetIterationTime(seconds);
        peakBytes = kivo::bench::HeapPeak() - before;
        clipBytes = theme->Bytes();
    }
    content::sounds::DropThemeClips();
    state.SetLabel(spec.name);
    state.counters["x_synth"] = clipSeconds / synthSeconds;
    state.counters["clip_bytes"] = static_cast<double>(clipBytes);
    state.counters["peak_bytes"] = static_cast<double>(peakBytes);
}
BENCHMARK(BM_ClipsForThemeCold)
    ->ArgNames({"mode", "theme"})
    ->Args({0, 3})  // Lantern: the most sample memory
    ->Args({0, 2})  // rat: the most sounds
    ->Args({1, 2})  // DJ_Lantern
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

void BM_ClipsForThemeReplay(benchmark::State& state) {
    content::sounds::DropThemeClips();
    auto start = Clock::now();
    benchmark::DoNotOptimize(content::sounds::ClipsForTheme(ModeOf(state), IndexOf(state)));
    const double cold = Seconds(start);
    double warm = 0.0;
    for (auto _ : state) {
        start = Clock::now();
        benchmark::DoNotOptimize(content::sounds::ClipsForTheme(ModeOf(state), IndexOf(state)));
        warm += Seconds(start);
    }
    content::sounds::DropThemeClips();
    state.counters["x_cold"] = warm / static_cast<double>(state.iterations()) / cold;
}
BENCHMARK(BM_ClipsForThemeReplay)->ArgNames({"mode", "theme"})->Args({0, 3});

void BM_ClipsForThemeDisk(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path folder =
        fs::temp_directory_path() / ("kivo-bench-sounds-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    content::sounds::DropThemeClips();
    auto start = Clock::now();
    benchmark::DoNotOptimize(content::sounds::ClipsForTheme(ModeOf(state), IndexOf(state)));
    const double cold = Seconds(start);
    content::sounds::DropThemeClips();
    content::sounds::SetThemeSoundCacheFolder(folder);
    (void)content::sounds::ClipsForTheme(ModeOf(state), IndexOf(state));  // writes the entry
    double warm = 0.0;
    std::size_t peakBytes = 0;
    std::size_t clipBytes = 0;
    bool fromDisk = true;
    for (auto _ : state) {
        content::sounds::DropThemeClips();
        const std::size_t before = kivo::bench::ResetHeapPeak();
        start = Clock::now();
        const content::sounds::ThemeClipsPtr theme =
            content::sounds::ClipsForTheme(ModeOf(state), IndexOf(state));
        const double seconds = Seconds(start);
        warm += seconds;
        state.SetIterationTime(seconds);
        peakBytes = kivo::bench::HeapPeak() - before;
        clipBytes = theme->Bytes();
        fromDisk = fromDisk && theme->fromDiskCache;
    }
    content::sounds::DropThemeClips();
    content::sounds::SetThemeSoundCacheFolder({});
    fs::remove_all(folder);
    if (!fromDisk) {
        state.SkipWithError("the clips were synthesized, not read from the cache");
        return;
    }
    state.counters["x_cold"] = warm / static_cast<double>(state.iterations()) / cold;
    state.counters["peak_bytes"] = static_cast<double>(peakBytes);
    state.counters["clip_bytes"] = static_cast<double>(clipBytes);
}
BENCHMARK(BM_ClipsForThemeDisk)
    ->ArgNames({"mode", "theme"})
    ->Args({0, 3})  // Lantern
    ->Args({1, 2})  // DJ_Lantern
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

void BM_ArtForTheme(benchmark::State& state) {
    const content::sounds::ThemeClipsPtr theme =
        content::sounds::ClipsForTheme(ModeOf(state), IndexOf(state));
    std::size_t peakAbove = 0;
    std::size_t keptBytes = 0;
    for (auto _ : state) {
        const std::size_t before = kivo::bench::ResetHeapPeak();
        benchmark::DoNotOptimize(
            content::layouts::ArtForTheme(ModeOf(state), IndexOf(state), *theme));
        peakAbove = kivo::bench::HeapPeak() - before;
        keptBytes = kivo::bench::HeapNow() - before;
    }
    content::sounds::DropThemeClips();
    state.SetLabel(theme->themeName);
    state.counters["clip_bytes"] = static_cast<double>(theme->Bytes());
    state.counters["peak_above_clips"] = static_cast<double>(peakAbove);
    state.counters["art_bytes"] = static_cast<double>(keptBytes);
}
BENCHMARK(BM_ArtForTheme)
    ->ArgNames({"mode", "theme"})
    ->Args({0, 3})  // Lantern: the most sample memory
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Runs `frames` engine frames with the offline device; with `theme`, the first `voices` sounds
// loop on sources of their own. Returns seconds per frame; `peakAbove` gets the heap peak of the
// run (engine, sources and mixing) above the heap before it.
double RunFrames(const content::sounds::ThemeClips* theme, int voices, int frames,
                 std::size_t* peakAbove) {
    const std::size_t before = kivo::bench::ResetHeapPeak();
    engine::Engine engine(std::make_unique<engine::VirtualClock>());
    engine::AudioEngine audio(
        engine::AudioSettings{engine::AudioDeviceKind::Offline, 48000, 2, 512});
    if (theme) {
        for (int v = 0; v < voices; ++v) {
            const content::sounds::SoundClips& sound =
                theme->sounds[static_cast<std::size_t>(v) % theme->sounds.size()];
            auto& source =
                engine::GameObject::Create(sound.name).AddComponent<engine::AudioSource>();
            source.SetClip(sound.clips.front());
            source.SetLoop(true);
            source.Play();
        }
    }
    engine.Tick();  // sends the starts
    const auto start = Clock::now();
    for (int f = 0; f < frames; ++f) {
        engine.Tick();
    }
    const double perFrame = Seconds(start) / frames;
    if (peakAbove) {
        *peakAbove = kivo::bench::HeapPeak() - before;
    }
    return perFrame;
}

void BM_PlayFullStage(benchmark::State& state) {
    constexpr int Frames = 600;  // ten seconds
    const ThemeMode mode = ModeOf(state);
    const content::synth::ThemeSoundSpec spec =
        content::synth::LoadBuiltInThemeSoundSpec(mode, IndexOf(state));
    const int voices = content::synth::MaxSimultaneousSounds(spec);
    const std::size_t heapBefore = kivo::bench::HeapNow();
    const content::sounds::ThemeClipsPtr theme =
        content::sounds::ClipsForTheme(mode, IndexOf(state));
    const std::size_t heapWithClips = kivo::bench::HeapNow();
    double empty = 0.0;
    double full = 0.0;
    std::size_t growth = 0;
    for (auto _ : state) {
        empty += RunFrames(nullptr, 0, Frames, nullptr);
        full += RunFrames(theme.get(), voices, Frames, &growth);
    }
    content::sounds::DropThemeClips();
    const double iterations = static_cast<double>(state.iterations());
    state.SetLabel(spec.name);
    state.counters["voices"] = voices;
    state.counters["frame_us"] = full / iterations * 1e6;
    state.counters["x_empty"] = full / empty;
    state.counters["clip_bytes"] = static_cast<double>(theme->Bytes());
    state.counters["peak_bytes_playing"] = static_cast<double>(heapWithClips - heapBefore + growth);
    state.counters["play_overhead_bytes"] =
        static_cast<double>(heapWithClips - heapBefore + growth) -
        static_cast<double>(theme->Bytes());
}
BENCHMARK(BM_PlayFullStage)
    ->ArgNames({"mode", "theme"})
    ->Args({0, 3})  // Lantern
    ->Args({1, 2})  // DJ_Lantern: every sound at once
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace
