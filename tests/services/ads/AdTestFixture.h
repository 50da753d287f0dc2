#pragma once

#include <memory>

#include "engine/ui/UiSystem.h"
#include "tests/support/TestEngine.h"
#include "tests/support/UiDriver.h"

namespace kivo::test {

// A test engine with a UI and fresh ad SDKs and simulation (default settings, Test mode, a
// 540 x 960 screen), a temporary data folder, and the network on. Ten milliseconds a frame,
// so latencies land on exact frames.
class AdTest : public EngineTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Runs frames until `done` holds or `seconds` of clock time have passed; true when it held.
    template <class Condition>
    bool StepUntil(Condition done, double seconds = 10.0) {
        const double end = Clock().Now() + seconds;
        while (!done() && Clock().Now() < end) {
            StepFrames(1);
        }
        return done();
    }

    std::unique_ptr<engine::UiSystem> _ui;
    std::unique_ptr<UiDriver> _driver;
};

}  // namespace kivo::test
