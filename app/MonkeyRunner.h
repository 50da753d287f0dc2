#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class LogCapture;
}

namespace app {

// The soak's careless player (`--monkey SEED`): from one seed, taps on whatever visible control
// can take a touch, drags (picker icons onto slots, mostly), keys, hostile text in focused
// fields (quotes, "../", NUL, right-to-left marks, emoji, 10 000 letters), trips to the
// background and network flips, for a span of virtual time. Then it winds down (closes any ad
// still up) and checks the data folder: every store loads, catalogue ids are unique and each
// has its WAV file, at most seven DJ slots sounded at once, every ad continuation ran exactly
// once, and nothing unexpected was logged as an error. The same seed replays the same run.
// Main thread.
class MonkeyRunner {
  public:
    struct Host {
        // The application goes to the background for that many seconds, then comes back.
        std::function<void(double seconds)> background;
    };

    MonkeyRunner(std::uint64_t seed, double virtualSeconds, Host host);
    ~MonkeyRunner();
    MonkeyRunner(const MonkeyRunner&) = delete;
    MonkeyRunner& operator=(const MonkeyRunner&) = delete;

    // Before every engine frame: feeds the next bit of input. False once the run is over.
    bool Step();

    // After the session has shut down (preferences saved): what went wrong, empty when nothing.
    [[nodiscard]] std::vector<std::string> Verify(const std::filesystem::path& dataFolder) const;

    [[nodiscard]] std::uint64_t Seed() const { return _seed; }
    // Actions carried out so far (taps, drags, keys, texts, backgrounds, network flips).
    [[nodiscard]] int Actions() const { return _actions; }
    // Paths of the different controls touched so far (how much of the game the run reached).
    [[nodiscard]] const std::set<std::string>& Touched() const { return _touched; }

    // Error lines any healthy run may log: outside failures the monkey provokes on purpose.
    static const std::vector<std::string>& ExpectedErrors();

  private:
    enum class Gesture { None, Tap, Drag, Key, Idle };

    void StartNext();
    // Ends the run: no new actions, ads closed, the counters read once.
    bool WindDown();
    void TrackStage();

    std::uint64_t _seed;
    double _endTime;
    Host _host;
    std::mt19937_64 _random;
    std::unique_ptr<engine::LogCapture> _log;

    Gesture _gesture = Gesture::None;
    int _phase = 0;
    int _idleFrames = 0;
    int _recordPause = 0;  // frames to keep still after tapping a record button
    std::string _stopPath;  // the record button to tap again after that pause
    std::string _key;
    engine::Vector2 _from;
    engine::Vector2 _to;
    int _actions = 0;
    std::set<std::string> _touched;

    bool _windingDown = false;
    double _windDownEnd = 0.0;
    bool _done = false;
    int _mostDjSounding = 0;
    int _continuationsGiven = 0;
    int _continuationsRun = 0;
    int _continuationsRepeated = 0;
    bool _adsCounted = false;
};

}  // namespace app
