#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/time/Clock.h"
#include "engine/time/Time.h"

namespace engine {

class MainThreadQueue;
class RoutineScheduler;
class Object;
class Component;
class GameObject;

// Points of a frame where other engine parts plug in (see Engine::Tick).
enum class FramePhase {
    FrameStart,    // right after the clocks advanced, before the main-thread queue
    Input,         // input and pointer events
    Tweens,        // after Update and the routines resumed after it
    Render,        // after LateUpdate and deferred destruction
    AudioPublish,  // last: hand the frame's audio commands over as one batch
};

using PhaseHookId = std::uint64_t;

// Owns one running game: its clock, time values, scenes, resources, routines, main-thread queue
// and the objects destroyed at the end of a frame. One Engine exists at a time (tests make one
// per test); static facades such as Time, SceneManager and Resources use Engine::Current().
// Main thread only, except MainThreadQueue::Post.
class Engine {
  public:
    explicit Engine(std::unique_ptr<Clock> clock = std::make_unique<RealClock>());
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The live engine. Throws std::logic_error when there is none.
    [[nodiscard]] static Engine& Current();
    [[nodiscard]] static Engine* TryCurrent();

    // Runs one frame:
    //   clocks advance -> FrameStart hooks -> main-thread queue (and scene loading) -> Input
    //   hooks -> pending Starts -> Update -> routines resumed after update -> Tweens hooks ->
    //   LateUpdate -> deferred destruction -> Render hooks -> end-of-frame routines ->
    //   AudioPublish hooks.
    void Tick();

    // Hooks of one phase run in the order they were added. A hook may add or remove hooks;
    // changes apply from the next frame.
    PhaseHookId AddPhaseHook(FramePhase phase, std::function<void()> hook);
    void RemovePhaseHook(PhaseHookId id);

    [[nodiscard]] Clock& GetClock() const { return *_clock; }
    [[nodiscard]] TimeState& GetTime() { return _time; }
    [[nodiscard]] const TimeState& GetTime() const { return _time; }
    [[nodiscard]] MainThreadQueue& GetMainThreadQueue() const;
    [[nodiscard]] RoutineScheduler& GetRoutines() const;

    // The application went to the background (true) or came back (false): OnApplicationPause
    // goes to every awake live component. Repeating the current state does nothing.
    void SetApplicationPaused(bool paused);
    [[nodiscard]] bool IsApplicationPaused() const { return _paused; }
    // Sends OnApplicationQuit to every awake live component (once) and asks the main loop to end.
    void Quit();
    [[nodiscard]] bool IsQuitRequested() const { return _quitRequested; }

    // Distinguishes the engines of one process (1, 2, ...).
    [[nodiscard]] std::uint64_t Serial() const { return _serial; }
    // True between the end of LateUpdate and the end of the frame's end-of-frame routines.
    [[nodiscard]] bool IsEndOfFramePassed() const { return _endOfFramePassed; }

    struct Internals;
    [[nodiscard]] Internals& GetInternals() const { return *_internals; }

  private:
    void RunHooks(FramePhase phase);
    void RunPendingStarts();
    // Gathers the components to update again when their order may have changed.
    void GatherUpdaters();
    static void CollectUpdaters(const GameObject& object, Internals& internals);
    void RunUpdates(bool late);
    void RunDeferredDestruction();
    void Broadcast(const std::function<void(Component&)>& call);

    std::unique_ptr<Clock> _clock;
    TimeState _time;
    std::unique_ptr<Internals> _internals;
    std::uint64_t _serial = 0;
    bool _paused = false;
    bool _quitRequested = false;
    bool _quitSent = false;
    bool _endOfFramePassed = false;
    double _lastClockTime = 0.0;
};

}  // namespace engine
