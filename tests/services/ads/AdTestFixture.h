#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Component.h"

#include "engine/ui/UiSystem.h"
#include "tests/support/TestEngine.h"
#include "tests/support/UiDriver.h"

namespace kivo::test {

// A log that the main thread and the SDKs' threads append to, in the order things happened.
class EventLog {
  public:
    void Add(std::string entry) {
        std::lock_guard lock(_mutex);
        _entries.push_back(std::move(entry));
    }
    [[nodiscard]] std::vector<std::string> Entries() const {
        std::lock_guard lock(_mutex);
        return _entries;
    }
    void Clear() {
        std::lock_guard lock(_mutex);
        _entries.clear();
    }

  private:
    mutable std::mutex _mutex;
    std::vector<std::string> _entries;
};

// Writes "pause:true" / "pause:false" into a log whenever the application pause reaches the
// components.
class PauseProbe : public engine::Component {
  public:
    EventLog* log = nullptr;

  protected:
    void OnApplicationPause(bool paused) override {
        if (log != nullptr) {
            log->Add(paused ? "pause:true" : "pause:false");
        }
    }
};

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

    // A live PauseProbe writing into _events.
    void AddPauseProbe();

    EventLog _events;
    std::unique_ptr<engine::UiSystem> _ui;
    std::unique_ptr<UiDriver> _driver;
};

}  // namespace kivo::test
