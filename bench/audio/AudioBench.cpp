// Speed of the audio paths, each against a plain copy of the same bytes timed in the same run.
// How to read: ratio_vs_copy is (time of the real work) / (time of copying its input bytes);
// copy_ns is that baseline per iteration.
//   BM_Mix25StereoVoices     mixing 25 playing stereo voices into one 1024-frame buffer
//                            (the game's final mix: compressor and limiter) against memcpy of
//                            the 25 voices' input floats, timed alternately. ...Gliding: every
//                            voice's gain moving; ...Plain: no compressor; ...PlainOneAtATime:
//                            the voices mixed one at a time, the reference the grouped pass
//                            must match bit for bit.
//   BM_CaptureConversion     the recorder's float -> 16-bit conversion, in samples per second,
//                            against memcpy of the same float bytes, both over a buffer larger
//                            than the caches and timed alternately.
//   BM_ConvertRawToWav120s   wrapping a 120 s stereo 48 kHz scratch file (23 MB) into a WAV file
//                            against reading and atomically writing the same file unchanged,
//                            timed alternately.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/support/QuietStandardError.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/Pcm16.h"
#include "engine/platform/FileSystem.h"
#include "game/recording/WavConverter.h"

namespace {

using Clock = std::chrono::steady_clock;

std::vector<engine::AudioClipPtr> StereoClips(int count, int frames) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-0.05f, 0.05f);
    std::vector<engine::AudioClipPtr> clips;
    for (int c = 0; c < count; ++c) {
        std::vector<float> data(static_cast<std::size_t>(frames) * 2);
        for (float& sample : data) {
            sample = noise(random);
        }
        clips.push_back(engine::AudioClip::Create("voice", std::move(data), 2, 48000));
    }
    return clips;
}

// 25 looping stereo voices into one 1024-frame buffer. With `gliding`, every voice's volume
// changes before every buffer, so a quarter of each buffer mixes on the gain glide: the worst
// case of mutes and volume changes. Every iteration times one buffer of the mix and one copy of
// the bytes it read (the same 25 spans of the clips) back to back, so a busy machine slows both
// alike.
void MixVoices(benchmark::State& state, bool gliding, engine::FinalMix finalMix, bool grouped) {
    constexpr int Frames = 1024;
    constexpr int Voices = 25;
    constexpr int ClipFrames = 48000;
    auto clips = StereoClips(Voices, ClipFrames);
    // The copy reads its own twin of every clip, so it streams from memory as the mix does
    // instead of finding the bytes the mix has just brought into the caches.
    std::vector<std::vector<float>> twins;
    for (const auto& clip : clips) {
        twins.emplace_back(clip->Data().begin(), clip->Data().end());
    }
    engine::Mixer mixer(48000, 2, finalMix);
    mixer.SetVoiceGrouping(grouped);
    std::vector<engine::MixerCommand> batch;
    for (int v = 0; v < Voices; ++v) {
        engine::MixerCommand play;
        play.type = engine::MixerCommand::Type::Play;
        play.voice = static_cast<std::uint32_t>(v);
        play.samples = clips[static_cast<std::size_t>(v)]->Data().data();
        play.frames = clips[static_cast<std::size_t>(v)]->Samples();
        play.channels = 2;
        play.flag = true;  // loop
        batch.push_back(play);
    }
    engine::MixerCommand end;
    end.type = engine::MixerCommand::Type::EndBatch;
    end.batch = 1;
    batch.push_back(end);
    (void)mixer.Submit(batch);
    std::vector<float> out(Frames * 2);
    std::vector<float> copy(Frames * 2);

    std::vector<engine::MixerCommand> change;
    change.reserve(Voices + 1);
    std::uint64_t batchNumber = 2;
    long offset = 0;  // frames into the clips, where the mixer reads
    double mixNs = 0.0;
    double copyNs = 0.0;
    for (auto _ : state) {
        if (gliding) {
            change.clear();
            for (int v = 0; v < Voices; ++v) {
                engine::MixerCommand volume;
                volume.type = engine::MixerCommand::Type::SetVolume;
                volume.voice = static_cast<std::uint32_t>(v);
                volume.volume = batchNumber % 2 == 0 ? 0.5f : 1.0f;
                change.push_back(volume);
            }
            engine::MixerCommand close;
            close.type = engine::MixerCommand::Type::EndBatch;
            close.batch = batchNumber++;
            change.push_back(close);
            (void)mixer.Submit(change);
        }
        const auto mixStart = Clock::now();
        mixer.Render(out.data(), Frames);
        benchmark::DoNotOptimize(out.data());
        const auto copyStart = Clock::now();
        const long run = std::min<long>(Frames, ClipFrames - offset);
        for (int v = 0; v < Voices; ++v) {
            const float* twin = twins[static_cast<std::size_t>(v)].data();
            std::memcpy(copy.data(), twin + offset * 2,
                        sizeof(float) * static_cast<std::size_t>(run) * 2);
            if (run < Frames) {
                std::memcpy(copy.data() + run * 2, twin,
                            sizeof(float) * static_cast<std::size_t>(Frames - run) * 2);
            }
            benchmark::DoNotOptimize(copy.data());
        }
        const auto copyEnd = Clock::now();
        offset = (offset + Frames) % ClipFrames;
        mixNs += std::chrono::duration<double, std::nano>(copyStart - mixStart).count();
        copyNs += std::chrono::duration<double, std::nano>(copyEnd - copyStart).count();
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["mix_ns"] = mixNs / iterations;
    state.counters["copy_ns"] = copyNs / iterations;
    state.counters["ratio_vs_copy"] = mixNs / copyNs;
    state.counters["buffer_budget_ratio"] = mixNs / iterations / (1e9 * Frames / 48000.0);
}

void BM_Mix25StereoVoices(benchmark::State& state) {
    MixVoices(state, false, engine::FinalMix::Game, true);
}
BENCHMARK(BM_Mix25StereoVoices);

void BM_Mix25StereoVoicesGliding(benchmark::State& state) {
    MixVoices(state, true, engine::FinalMix::Game, true);
}
BENCHMARK(BM_Mix25StereoVoicesGliding);

// The voices alone: no bus compressor (a plain final mix), grouped and one voice at a time.
void BM_Mix25StereoVoicesPlain(benchmark::State& state) {
    MixVoices(state, false, engine::FinalMix::Plain, true);
}
BENCHMARK(BM_Mix25StereoVoicesPlain);

void BM_Mix25StereoVoicesPlainOneAtATime(benchmark::State& state) {
    MixVoices(state, false, engine::FinalMix::Plain, false);
}
BENCHMARK(BM_Mix25StereoVoicesPlainOneAtATime);

void BM_CaptureConversion(benchmark::State& state) {
    // 64 MiB of floats, twice the last-level cache, so both the copy and the conversion stream
    // from memory; each iteration times one copy and one conversion back to back, so a busy
    // machine slows both alike.
    constexpr std::size_t Samples = std::size_t{16} << 20;
    std::vector<float> in(Samples);
    for (std::size_t i = 0; i < Samples; ++i) {
        in[i] = std::sin(static_cast<float>(i) * 0.01f) * 1.2f;  // some beyond full scale
    }
    std::vector<std::uint8_t> pcm(Samples * 2, 1);
    std::vector<float> copy(Samples, 1.0f);
    double copyNs = 0.0;
    double convertNs = 0.0;
    for (auto _ : state) {
        const auto copyStart = Clock::now();
        std::memcpy(copy.data(), in.data(), Samples * sizeof(float));
        benchmark::DoNotOptimize(copy.data());
        const auto convertStart = Clock::now();
        engine::ConvertToPcm16(in.data(), Samples, pcm.data());
        benchmark::DoNotOptimize(pcm.data());
        const auto end = Clock::now();
        copyNs += std::chrono::duration<double, std::nano>(convertStart - copyStart).count();
        convertNs += std::chrono::duration<double, std::nano>(end - convertStart).count();
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * Samples));
    state.counters["copy_ns"] = copyNs / iterations;
    state.counters["ratio_vs_copy"] = convertNs / copyNs;
}
BENCHMARK(BM_CaptureConversion);

void BM_ConvertRawToWav120s(benchmark::State& state) {
    const kivo::bench::QuietStandardError quiet;
    const auto folder =
        std::filesystem::temp_directory_path() / ("kivo-bench-wav-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string raw = (folder / "GameAudio.raw").string();
    const std::string wav = (folder / "GameAudio.wav_1").string();
    const std::string copy = (folder / "copy.raw").string();
    std::string bytes(120ul * 48000ul * 2ul * 2ul, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(i * 31);
    }
    (void)engine::FileSystem::ReplaceAtomically(raw, bytes);

    // Each iteration copies the file and converts it back to back, so a busy disk or machine
    // slows both alike.
    double copyNs = 0.0;
    double convertNs = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto copyStart = Clock::now();
        auto read = engine::FileSystem::ReadAll(raw);
        (void)engine::FileSystem::ReplaceAtomically(copy, read.Value());
        state.ResumeTiming();
        const auto convertStart = Clock::now();
        WavConverter::ConvertRawToWav(raw, wav, 48000, 2);
        const auto end = Clock::now();
        copyNs += std::chrono::duration<double, std::nano>(convertStart - copyStart).count();
        convertNs += std::chrono::duration<double, std::nano>(end - convertStart).count();
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    state.counters["copy_ns"] = copyNs / iterations;
    state.counters["ratio_vs_copy"] = convertNs / copyNs;
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ConvertRawToWav120s)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
