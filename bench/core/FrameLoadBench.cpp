// Per-frame cost of a loaded engine against an empty frame timed in the same run.
// How to read: ratio_vs_empty is (frame time with the load) / (frame time of an empty engine);
// empty_frame_ns is that baseline. BM_EmptyFrame shows the baseline on its own.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/time/Clock.h"
#include "engine/time/Routine.h"
#include "engine/tween/Tween.h"

namespace {

constexpr int Load = 10000;
constexpr int BaselineFrames = 2000;

class RoutineHolder : public engine::Component {};

// Most components of a big screen do nothing each frame; a few update.
class Idle : public engine::Component {};
class Ticker : public engine::Component {
  public:
    void Update() override { ++count; }
    int count = 0;
};

engine::Routine WaitLong() {
    co_await engine::WaitForSeconds{1.0e9f};
}

std::unique_ptr<engine::Engine> MakeEngine() {
    return std::make_unique<engine::Engine>(std::make_unique<engine::VirtualClock>());
}

// Nanoseconds per frame over `frames` frames.
double TimeFrames(engine::Engine& engine, int frames) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        engine.Tick();
    }
    const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / frames;
}

// Runs the benchmark loop on a loaded engine and reports it against the empty baseline.
void RunLoaded(benchmark::State& state, engine::Engine& engine, double emptyNs) {
    engine.Tick();  // the load's first frame (tween start values, routine scheduling)
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        engine.Tick();
    }
    const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
    const double loadedNs = spent.count() / static_cast<double>(state.iterations());
    state.counters["empty_frame_ns"] = emptyNs;
    state.counters["ratio_vs_empty"] = loadedNs / emptyNs;
}

void BM_EmptyFrame(benchmark::State& state) {
    auto engine = MakeEngine();
    engine->Tick();
    for (auto _ : state) {
        engine->Tick();
    }
}
BENCHMARK(BM_EmptyFrame);

void BM_Frame_10000RunningTweens(benchmark::State& state) {
    auto engine = MakeEngine();
    engine->Tick();
    const double emptyNs = TimeFrames(*engine, BaselineFrames);
    std::vector<float> values(Load, 0.0f);
    for (float& value : values) {
        // Endless, so none finishes while the benchmark runs.
        engine::Tween::To<float>([&value] { return value; }, [&value](float v) { value = v; }, 1.0f,
                                 1.0f)
            .SetLoops(-1, engine::LoopType::Yoyo);
    }
    RunLoaded(state, *engine, emptyNs);
    benchmark::DoNotOptimize(values.data());
}
BENCHMARK(BM_Frame_10000RunningTweens);

void BM_Frame_10000WaitingRoutines(benchmark::State& state) {
    auto engine = MakeEngine();
    engine->Tick();
    const double emptyNs = TimeFrames(*engine, BaselineFrames);
    auto& holder = engine::GameObject::Create("RoutineHolder").AddComponent<RoutineHolder>();
    for (int i = 0; i < Load; ++i) {
        holder.StartCoroutine(WaitLong());
    }
    RunLoaded(state, *engine, emptyNs);
}
BENCHMARK(BM_Frame_10000WaitingRoutines);

// A tree of 10,000 objects with a component that has no Update, and 100 that update: the frame
// visits the hundred, not the tree.
void BM_Frame_10000IdleObjects100Updating(benchmark::State& state) {
    auto engine = MakeEngine();
    engine->Tick();
    const double emptyNs = TimeFrames(*engine, BaselineFrames);
    engine::GameObject& root = engine::GameObject::Create("Root");
    for (int i = 0; i < Load; ++i) {
        engine::GameObject& row = root.CreateChild("Row");
        row.AddComponent<Idle>();
        if (i % 100 == 0) {
            row.AddComponent<Ticker>();
        }
    }
    RunLoaded(state, *engine, emptyNs);
}
BENCHMARK(BM_Frame_10000IdleObjects100Updating);

}  // namespace
