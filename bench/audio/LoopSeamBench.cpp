// An hour of one looping voice per loop length, streamed through the mixer in 512-frame buffers
// with constant memory, every output sample checked against the clip laid end to end.
// How to read: seam_errors counts output samples that differ from clip[frame % length] (must be
// 0); frames_per_s is the mixer's throughput; ratio_vs_copy divides the mixing time by the time
// of copying the same bytes with memcpy, each block of the mix and its copy timed back to back.
// The argument is the loop length in frames.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Rate = 48000;
constexpr int BufferFrames = 512;
constexpr int BuffersPerBlock = 64;
constexpr std::int64_t HourFrames = std::int64_t{3600} * Rate;

void BM_LoopSeamsOverAnHour(benchmark::State& state) {
    const auto length = static_cast<std::int64_t>(state.range(0));
    // Each frame tells its place in the loop, and stays under the limiter's threshold.
    std::vector<float> data(static_cast<std::size_t>(length));
    for (std::int64_t i = 0; i < length; ++i) {
        data[static_cast<std::size_t>(i)] = static_cast<float>(i % 60000 + 1) / 65536.0f;
    }
    const auto clip = engine::AudioClip::Create("loop", std::move(data), 1, Rate);
    const float* samples = clip->Data().data();
    std::vector<float> block(static_cast<std::size_t>(BufferFrames) * BuffersPerBlock);
    std::vector<float> source(block.size(), 0.25f);
    std::vector<float> copy(block.size());
    std::int64_t errors = 0;
    double mixNs = 0.0;
    double copyNs = 0.0;
    for (auto _ : state) {
        engine::Mixer mixer(Rate, 1, engine::FinalMix::Plain);
        engine::MixerCommand play;
        play.type = engine::MixerCommand::Type::Play;
        play.samples = samples;
        play.frames = length;
        play.channels = 1;
        play.frequency = Rate;
        play.flag = true;
        engine::MixerCommand end;
        end.type = engine::MixerCommand::Type::EndBatch;
        end.batch = 1;
        const engine::MixerCommand batch[] = {play, end};
        (void)mixer.Submit(batch);
        for (std::int64_t frame = 0; frame < HourFrames;
             frame += static_cast<std::int64_t>(block.size())) {
            const auto mixStart = Clock::now();
            for (int b = 0; b < BuffersPerBlock; ++b) {
                mixer.Render(block.data() + static_cast<std::ptrdiff_t>(b) * BufferFrames,
                             BufferFrames);
            }
            const auto copyStart = Clock::now();
            std::memcpy(copy.data(), source.data(), sizeof(float) * block.size());
            benchmark::DoNotOptimize(copy.data());
            const auto copyEnd = Clock::now();
            mixNs += std::chrono::duration<double, std::nano>(copyStart - mixStart).count();
            copyNs += std::chrono::duration<double, std::nano>(copyEnd - copyStart).count();
            std::int64_t at = frame % length;
            for (const float value : block) {
                errors += value != samples[at] ? 1 : 0;
                at = at + 1 == length ? 0 : at + 1;
            }
        }
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["seam_errors"] = static_cast<double>(errors);
    state.counters["frames_per_s"] = static_cast<double>(HourFrames) * iterations / (mixNs * 1e-9);
    state.counters["ratio_vs_copy"] = mixNs / copyNs;
}
// Loops shorter than a buffer, on and around the buffer and block sizes, odd lengths and a
// theme-sized loop of 8 s.
BENCHMARK(BM_LoopSeamsOverAnHour)
    ->Arg(1)
    ->Arg(3)
    ->Arg(511)
    ->Arg(512)
    ->Arg(513)
    ->Arg(32768)
    ->Arg(44101)
    ->Arg(384000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
