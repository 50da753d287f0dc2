// Cost of the master-bus compressor against a plain copy of the same buffer, timed in the same
// run. How to read: ratio_vs_copy is (time of compressing one buffer in place) / (time of
// copying it); copy_ns is that baseline per buffer.
//   BM_BusCompressor/1024   one 1024-frame stereo buffer of a loud stage (under compression)
//   BM_BusCompressor/256    the same in 256-frame buffers, as a small device buffer asks
//   BM_GameFinalMix/1024    the game's whole final mix on the same buffers: the compressor,
//                           then the peak limiter, which this loud stage keeps busy
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <random>
#include <vector>

#include "engine/audio/BusCompressor.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/PeakLimiter.h"

namespace {

using Clock = std::chrono::steady_clock;

void FinalMix(benchmark::State& state, bool limit) {
    const int frames = static_cast<int>(state.range(0));
    // A second of noise at a full stage's level, read a buffer at a time.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> noise(-0.6f, 0.6f);
    std::vector<float> source(48000 * 2);
    for (float& sample : source) {
        sample = noise(random);
    }
    std::vector<float> out(static_cast<std::size_t>(frames) * 2);
    engine::BusCompressor compressor;
    compressor.Configure(48000, engine::Mixer::MasterBusSettings());
    engine::PeakLimiter limiter;
    limiter.Configure(48000, engine::Mixer::MasterCeiling,
                      engine::Mixer::MasterLimiterReleaseSeconds);
    const std::size_t buffers = source.size() / out.size();

    std::size_t next = 0;
    auto copyStart = Clock::now();
    constexpr int CopyCalls = 20000;
    for (int i = 0; i < CopyCalls; ++i) {
        std::memcpy(out.data(), source.data() + (next++ % buffers) * out.size(),
                    sizeof(float) * out.size());
        benchmark::DoNotOptimize(out.data());
    }
    const double copyNs =
        std::chrono::duration<double, std::nano>(Clock::now() - copyStart).count() / CopyCalls;

    const auto start = Clock::now();
    for (auto _ : state) {
        std::memcpy(out.data(), source.data() + (next++ % buffers) * out.size(),
                    sizeof(float) * out.size());
        compressor.Process(out.data(), frames, 2);
        if (limit) {
            limiter.Process(out.data(), frames, 2);
        }
        benchmark::DoNotOptimize(out.data());
    }
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    state.counters["copy_ns"] = copyNs;
    state.counters["ratio_vs_copy"] = ns / copyNs;
    state.counters["buffer_budget_ratio"] = ns / (1e9 * frames / 48000.0);
}
void BM_BusCompressor(benchmark::State& state) {
    FinalMix(state, false);
}
BENCHMARK(BM_BusCompressor)->Arg(1024)->Arg(256);

void BM_GameFinalMix(benchmark::State& state) {
    FinalMix(state, true);
}
BENCHMARK(BM_GameFinalMix)->Arg(1024);

}  // namespace
