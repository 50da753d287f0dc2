// Stage start-up cost of the synthesized sounds: time to build the largest theme, against
// building a one-clip silent theme in the same run, and the memory a built theme holds while
// its stage plays (its clips) and needs at most while building.

#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/support/HeapCounter.h"
#include "content/synth/BuiltInThemes.h"
#include "content/synth/InterfaceSounds.h"
#include "content/synth/ThemeSpecLoader.h"
#include "content/synth/ThemeSynth.h"

namespace {

using namespace content::synth;

const char* Silence = R"({
  "name": "Silence", "mode": "normal", "index": 0, "bpm": 120, "bars": 2,
  "key": "C", "scale": "major", "progression": [1],
  "sounds": [{"id": 0, "family": "beats", "instrument": "kick", "pattern": "................"}]
})";

double SecondsPerBuild(const ThemeSoundSpec& spec, int runs) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) {
        benchmark::DoNotOptimize(BuildThemeSounds(spec));
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / runs;
}

void BM_BuildSilenceTheme(benchmark::State& state) {
    const ThemeSoundSpec spec = ParseThemeSoundSpec(Silence, "Silence");
    for (auto _ : state) {
        benchmark::DoNotOptimize(BuildThemeSounds(spec));
    }
}
BENCHMARK(BM_BuildSilenceTheme)->Unit(benchmark::kMillisecond);

// Arguments: mode, theme index, worker threads (0 = one per core).
void BM_BuildTheme(benchmark::State& state) {
    const auto mode = static_cast<ThemeMode>(state.range(0));
    const ThemeSoundSpec spec = LoadBuiltInThemeSoundSpec(mode, static_cast<int>(state.range(1)));
    const BuildOptions options{.threads = static_cast<int>(state.range(2))};
    const double baseline = SecondsPerBuild(ParseThemeSoundSpec(Silence, "Silence"), 20);
    double seconds = 0.0;
    std::size_t clipBytes = 0;
    std::size_t peakBytes = 0;
    for (auto _ : state) {
        const std::size_t before = kivo::bench::ResetHeapPeak();
        const auto start = std::chrono::steady_clock::now();
        const ThemeSoundBank bank = BuildThemeSounds(spec, options);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        clipBytes = bank.Bytes();
        peakBytes = kivo::bench::HeapPeak() - before;
        benchmark::DoNotOptimize(bank.sounds.data());
    }
    state.SetLabel(spec.name);
    state.counters["sounds"] = static_cast<double>(spec.sounds.size());
    state.counters["clip_bytes"] = static_cast<double>(clipBytes);
    state.counters["peak_build_bytes"] = static_cast<double>(peakBytes);
    state.counters["x_silence"] = seconds / state.iterations() / baseline;
}
BENCHMARK(BM_BuildTheme)
    ->ArgNames({"mode", "theme", "threads"})
    ->Args({0, 2, 0})  // rat: the most sounds
    ->Args({0, 2, 1})
    ->Args({0, 3, 0})  // Lantern: the most sample memory (two clips per sound)
    ->Args({1, 1, 0})  // DJ_rat
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_BuildInterfaceSounds(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(BuildInterfaceSounds());
    }
}
BENCHMARK(BM_BuildInterfaceSounds)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
