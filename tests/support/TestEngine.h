#pragma once

#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/time/Clock.h"
#include "tests/support/TempDir.h"

namespace kivo::test {

// An Engine on a VirtualClock (1/60 s a frame by default) plus a temporary data folder, for one
// test. Only one may exist at a time, like the Engine itself.
class TestEngine {
  public:
    explicit TestEngine(double step = 1.0 / 60.0);
    ~TestEngine();
    TestEngine(const TestEngine&) = delete;
    TestEngine& operator=(const TestEngine&) = delete;

    [[nodiscard]] engine::Engine& Engine() { return *_engine; }
    [[nodiscard]] engine::VirtualClock& Clock() { return *_clock; }
    [[nodiscard]] const std::filesystem::path& DataDir() const { return _dataDir.Path(); }

    // Runs `frames` engine frames.
    void StepFrames(int frames);
    // Runs as many frames as it takes for `seconds` of clock time to pass (at least one when
    // seconds > 0), so that waits of that length are over afterwards.
    void StepSeconds(double seconds);

  private:
    TempDir _dataDir;
    engine::VirtualClock* _clock = nullptr;  // owned by _engine
    std::unique_ptr<engine::Engine> _engine;
};

// GoogleTest fixture around a TestEngine: TEST_F(EngineTest, ...) { StepFrames(2); }
// The engine (with every object still alive) goes in TearDown, after the test body's locals
// but before the members of a derived fixture: keep what components write to in OnDisable or
// OnDestroy in fixture members, not in locals of the test body. A derived TearDown must call
// EngineTest::TearDown().
class EngineTest : public ::testing::Test {
  protected:
    EngineTest() : _test(std::make_unique<TestEngine>()) {}
    void TearDown() override { _test.reset(); }

    [[nodiscard]] engine::Engine& Engine() { return _test->Engine(); }
    [[nodiscard]] engine::VirtualClock& Clock() { return _test->Clock(); }
    [[nodiscard]] const std::filesystem::path& DataDir() const { return _test->DataDir(); }
    void StepFrames(int frames) { _test->StepFrames(frames); }
    void StepSeconds(double seconds) { _test->StepSeconds(seconds); }

  private:
    std::unique_ptr<TestEngine> _test;
};

}  // namespace kivo::test
