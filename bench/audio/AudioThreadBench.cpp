// What the audio thread does besides arithmetic, with 25 looping stereo performers and the mix
// recorder capturing.
//
// BM_AudioThreadAudit10s mixes 10 s of output (512-frame buffers, paced at 8x real time so the
// recorder's writer keeps up) on a thread of its own and counts, only while that thread is inside
// Mixer::Render (which runs the limiter, the final-mix taps and the recorder's capture hook):
//   allocations   every operator new of this program (replaced below);
//   locks         pthread_mutex_lock/trylock and the condition-variable calls, interposed below;
//   syscalls      the libc entry points of file I/O, sleeping and yielding, interposed below.
// All three must be 0; the benchmark fails otherwise. Calls that bypass libc's exported entry
// points (raw syscall instructions) are not seen; the audio code makes none by design: it only
// reads atomics and writes into memory allocated before the device starts.
//
// BM_WorstBufferOver1MBuffers renders 10^6 buffers of 256 frames as fast as the machine goes,
// the recorder capturing throughout (the main thread restarts the recording now and then so the
// scratch file stays small) and reports the worst, mean and 99.9/99.99th-percentile buffer time
// against the buffer's real-time budget (256 / 48 000 s): worst_budget_ratio must stay below 1.
// Running some 500 times faster than real time, the writer cannot keep up, so overrun_samples is
// large here (those buffers take the cheaper dropping path); at real time it is 0.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <random>
#include <thread>
#include <vector>

#include "bench/support/QuietStandardError.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/DataFolder.h"
#include "game/recording/InGameAudioRecorder.h"

namespace {

thread_local bool t_counting = false;
std::atomic<long> g_allocations{0};
std::atomic<long> g_locks{0};
std::atomic<long> g_syscalls{0};

void CountAllocation() {
    if (t_counting) {
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    }
}
void CountLock() {
    if (t_counting) {
        g_locks.fetch_add(1, std::memory_order_relaxed);
    }
}
void CountSyscall() {
    if (t_counting) {
        g_syscalls.fetch_add(1, std::memory_order_relaxed);
    }
}

template <class F>
F Real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

void* operator new(std::size_t size) {
    CountAllocation();
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
    CountAllocation();
    auto alignment = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return operator new(size, align);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

extern "C" {

// Resolved on first use; before that (while the dynamic loader itself locks during start-up)
// only one thread runs, so skipping the lock is harmless.
int pthread_mutex_lock(pthread_mutex_t* mutex) {
    CountLock();
    static auto real = Real<int (*)(pthread_mutex_t*)>("pthread_mutex_lock");
    return real ? real(mutex) : 0;
}
int pthread_mutex_trylock(pthread_mutex_t* mutex) {
    CountLock();
    static auto real = Real<int (*)(pthread_mutex_t*)>("pthread_mutex_trylock");
    return real ? real(mutex) : 0;
}
int pthread_cond_wait(pthread_cond_t* cond, pthread_mutex_t* mutex) {
    CountLock();
    static auto real = Real<int (*)(pthread_cond_t*, pthread_mutex_t*)>("pthread_cond_wait");
    return real(cond, mutex);
}
int pthread_cond_timedwait(pthread_cond_t* cond, pthread_mutex_t* mutex,
                           const struct timespec* abstime) {
    CountLock();
    static auto real = Real<int (*)(pthread_cond_t*, pthread_mutex_t*, const struct timespec*)>(
        "pthread_cond_timedwait");
    return real(cond, mutex, abstime);
}
int pthread_cond_clockwait(pthread_cond_t* cond, pthread_mutex_t* mutex, clockid_t clock,
                           const struct timespec* abstime) {
    CountLock();
    static auto real =
        Real<int (*)(pthread_cond_t*, pthread_mutex_t*, clockid_t, const struct timespec*)>(
            "pthread_cond_clockwait");
    return real(cond, mutex, clock, abstime);
}
int pthread_cond_signal(pthread_cond_t* cond) {
    CountLock();
    static auto real = Real<int (*)(pthread_cond_t*)>("pthread_cond_signal");
    return real(cond);
}
int pthread_cond_broadcast(pthread_cond_t* cond) {
    CountLock();
    static auto real = Real<int (*)(pthread_cond_t*)>("pthread_cond_broadcast");
    return real(cond);
}
ssize_t write(int fd, const void* data, size_t size) {
    CountSyscall();
    static auto real = Real<ssize_t (*)(int, const void*, size_t)>("write");
    return real(fd, data, size);
}
ssize_t read(int fd, void* data, size_t size) {
    CountSyscall();
    static auto real = Real<ssize_t (*)(int, void*, size_t)>("read");
    return real(fd, data, size);
}
int close(int fd) {
    CountSyscall();
    static auto real = Real<int (*)(int)>("close");
    return real(fd);
}
int fsync(int fd) {
    CountSyscall();
    static auto real = Real<int (*)(int)>("fsync");
    return real(fd);
}
int fdatasync(int fd) {
    CountSyscall();
    static auto real = Real<int (*)(int)>("fdatasync");
    return real(fd);
}
int nanosleep(const struct timespec* request, struct timespec* remain) {
    CountSyscall();
    static auto real = Real<int (*)(const struct timespec*, struct timespec*)>("nanosleep");
    return real(request, remain);
}
int clock_nanosleep(clockid_t clock, int flags, const struct timespec* request,
                    struct timespec* remain) {
    CountSyscall();
    static auto real =
        Real<int (*)(clockid_t, int, const struct timespec*, struct timespec*)>("clock_nanosleep");
    return real(clock, flags, request, remain);
}
int sched_yield() {
    CountSyscall();
    static auto real = Real<int (*)()>("sched_yield");
    return real();
}

}  // extern "C"

namespace {

using Clock = std::chrono::steady_clock;

// An engine, offline audio (nothing renders by itself: the bench thread calls the mixer), 25
// looping stereo performers and a listener carrying the recorder, which is capturing.
struct Stage {
    Stage()
        : folder(std::filesystem::temp_directory_path() /
                 ("kivo-bench-audio-" + std::to_string(::getpid()))),
          engine(std::make_unique<engine::VirtualClock>()),
          audio(engine::AudioSettings{engine::AudioDeviceKind::Offline, 48000, 2, 512}) {
        std::filesystem::create_directories(folder);
        engine::DataFolder::Set(folder);
        auto& listener = engine::GameObject::Create("Listener");
        listener.AddComponent<engine::AudioListener>();
        recorder = &listener.AddComponent<InGameAudioRecorder>();
        std::mt19937 random(3);
        std::uniform_real_distribution<float> noise(-0.2f, 0.2f);
        for (int v = 0; v < 25; ++v) {
            std::vector<float> data(48000 * 2);
            for (float& sample : data) {
                sample = noise(random);
            }
            auto& source =
                engine::GameObject::Create("Performer").AddComponent<engine::AudioSource>();
            source.SetClip(engine::AudioClip::Create("loop", std::move(data), 2, 48000));
            source.SetLoop(true);
            source.Play();
        }
        audio.PublishFrame();
        recorder->StartRecording();
    }
    ~Stage() {
        recorder->StopRecording(true, false);
        engine::DataFolder::Reset();
        std::filesystem::remove_all(folder);
    }

    kivo::bench::QuietStandardError quiet;
    std::filesystem::path folder;
    engine::Engine engine;
    engine::AudioEngine audio;
    InGameAudioRecorder* recorder = nullptr;
};

void BM_AudioThreadAudit10s(benchmark::State& state) {
    for (auto _ : state) {
        Stage stage;
        g_allocations = 0;
        g_locks = 0;
        g_syscalls = 0;
        std::thread audioThread([&stage] {
            std::vector<float> buffer(512 * 2);
            const auto start = Clock::now();
            for (long rendered = 0; rendered < 10 * 48000; rendered += 512) {
                t_counting = true;
                stage.audio.GetMixer().Render(buffer.data(), 512);
                t_counting = false;
                std::this_thread::sleep_until(
                    start + std::chrono::microseconds(rendered * 1'000'000 / 48000 / 8));
            }
        });
        audioThread.join();
        state.counters["allocations"] = static_cast<double>(g_allocations.load());
        state.counters["locks"] = static_cast<double>(g_locks.load());
        state.counters["syscalls"] = static_cast<double>(g_syscalls.load());
        state.counters["overrun_samples"] = static_cast<double>(stage.recorder->OverrunSamples());
        if (g_allocations.load() + g_locks.load() + g_syscalls.load() != 0) {
            state.SkipWithError("the audio thread allocated, locked or called the system");
        }
    }
}
BENCHMARK(BM_AudioThreadAudit10s)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_WorstBufferOver1MBuffers(benchmark::State& state) {
    constexpr long Buffers = 1'000'000;
    constexpr int Frames = 256;
    for (auto _ : state) {
        Stage stage;
        std::atomic<bool> done{false};
        double worstNs = 0.0;
        double totalNs = 0.0;
        std::vector<long> perMicrosecond(20001, 0);  // buffer times in whole microseconds
        std::thread audioThread([&] {
            std::vector<float> buffer(Frames * 2);
            for (long i = 0; i < Buffers; ++i) {
                const auto start = Clock::now();
                stage.audio.GetMixer().Render(buffer.data(), Frames);
                const double ns =
                    std::chrono::duration<double, std::nano>(Clock::now() - start).count();
                worstNs = std::max(worstNs, ns);
                totalNs += ns;
                ++perMicrosecond[std::min<std::size_t>(static_cast<std::size_t>(ns / 1000.0),
                                                       perMicrosecond.size() - 1)];
            }
            done = true;
        });
        // Start afresh now and then: the real game records at most 120 s.
        while (!done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            stage.recorder->StopRecording(true, false);
            stage.recorder->StartRecording();
        }
        audioThread.join();
        const double budgetNs = 1e9 * Frames / 48000.0;
        // Single outliers are mostly the scheduler; the high percentiles show the code's own tail.
        const auto percentile = [&](double fraction) {
            long seen = 0;
            for (std::size_t us = 0; us < perMicrosecond.size(); ++us) {
                seen += perMicrosecond[us];
                if (static_cast<double>(seen) >= fraction * Buffers) {
                    return static_cast<double>(us + 1);
                }
            }
            return static_cast<double>(perMicrosecond.size());
        };
        state.counters["p99.9_us"] = percentile(0.999);
        state.counters["p99.99_us"] = percentile(0.9999);
        state.counters["worst_us"] = worstNs / 1000.0;
        state.counters["mean_us"] = totalNs / Buffers / 1000.0;
        state.counters["budget_us"] = budgetNs / 1000.0;
        state.counters["worst_budget_ratio"] = worstNs / budgetNs;
        state.counters["overrun_samples"] = static_cast<double>(stage.recorder->OverrunSamples());
    }
}
BENCHMARK(BM_WorstBufferOver1MBuffers)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
