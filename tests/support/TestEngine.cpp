#include "tests/support/TestEngine.h"

#include <cmath>

#include "engine/platform/DataFolder.h"
#include "engine/platform/Debug.h"

namespace kivo::test {

TestEngine::TestEngine(double step) {
    auto clock = std::make_unique<engine::VirtualClock>(step);
    _clock = clock.get();
    _engine = std::make_unique<engine::Engine>(std::move(clock));
    // Everything a test stores goes to its own folder, never to the player's.
    engine::DataFolder::Set(_dataDir.Path());
}

TestEngine::~TestEngine() {
    // The engine first: its objects may still write into the data folder as they go.
    _engine.reset();
    engine::Debug::CloseLogFile();
    engine::DataFolder::Reset();
}

void TestEngine::StepFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
        _engine->Tick();
    }
}

void TestEngine::StepSeconds(double seconds) {
    if (seconds <= 0.0) {
        return;
    }
    // The small margin keeps 1.0 / (1/60) from becoming 61 frames through rounding.
    auto frames = static_cast<int>(std::ceil(seconds / _clock->Step() - 1e-9));
    StepFrames(frames < 1 ? 1 : frames);
}

}  // namespace kivo::test
