#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/time/MainThreadQueue.h"
#include "engine/time/Routine.h"
#include "tests/support/TestEngine.h"

namespace {

using engine::Component;
using engine::FramePhase;
using engine::GameObject;
using kivo::test::EngineTest;
using Log = std::vector<std::string>;

class FrameOrderTest : public EngineTest {
  protected:
    Log log;
};

class Probe : public Component {
  public:
    explicit Probe(Log& log) : _log(log) {}
    void Start() override {
        _log.push_back("Start");
        StartCoroutine(AfterUpdate());
        StartCoroutine(EndOfFrame());
    }
    void Update() override { _log.push_back("Update"); }
    void LateUpdate() override { _log.push_back("LateUpdate"); }
    void OnDestroy() override { _log.push_back("Destroyed"); }

  private:
    engine::Routine AfterUpdate() {
        co_await engine::NextFrame{};
        _log.push_back("RoutineAfterUpdate");
    }
    engine::Routine EndOfFrame() {
        co_await engine::NextFrame{};
        co_await engine::WaitForEndOfFrame{};
        _log.push_back("RoutineEndOfFrame");
    }
    Log& _log;
};

TEST_F(FrameOrderTest, OneTickRunsEveryStepInOrder) {
    auto hook = [this](const char* name) { return [this, name] { log.push_back(name); }; };
    Engine().AddPhaseHook(FramePhase::AudioPublish, hook("AudioPublish"));
    Engine().AddPhaseHook(FramePhase::Render, hook("Render"));
    Engine().AddPhaseHook(FramePhase::Tweens, hook("Tweens"));
    Engine().AddPhaseHook(FramePhase::Input, hook("Input"));
    Engine().AddPhaseHook(FramePhase::FrameStart, hook("FrameStart"));

    GameObject& object = GameObject::Create("probe");
    object.AddComponent<Probe>(log);
    StepFrames(1);  // Start runs and starts the routines
    log.clear();

    engine::MainThreadQueue::Post([this] { log.push_back("Queue"); });
    // Destroyed at the end of frame 2, after LateUpdate and before rendering, yet the routine
    // waiting for the end of that frame belongs to it and must not run.
    Engine().AddPhaseHook(FramePhase::Input, [&object] { engine::Object::Destroy(object); });
    StepFrames(1);
    EXPECT_EQ(log, (Log{"FrameStart", "Queue", "Input", "Update", "RoutineAfterUpdate", "Tweens",
                        "LateUpdate", "Destroyed", "Render", "AudioPublish"}));
}

TEST_F(FrameOrderTest, EndOfFrameRoutineRunsAfterRenderAndBeforeAudioPublish) {
    Engine().AddPhaseHook(FramePhase::Render, [this] { log.push_back("Render"); });
    Engine().AddPhaseHook(FramePhase::AudioPublish, [this] { log.push_back("AudioPublish"); });
    GameObject::Create("probe").AddComponent<Probe>(log);
    StepFrames(2);
    // Frame 2: the routine resumed after Update awaits the end of that same frame.
    Log frame2(log.begin() + static_cast<std::ptrdiff_t>(log.size()) - 6, log.end());
    EXPECT_EQ(frame2, (Log{"Update", "RoutineAfterUpdate", "LateUpdate", "Render",
                           "RoutineEndOfFrame", "AudioPublish"}));
}

TEST_F(EngineTest, RemovedHookStopsAndHookAddedByHookWaitsForNextFrame) {
    int a = 0;
    int b = 0;
    engine::PhaseHookId first = Engine().AddPhaseHook(FramePhase::Tweens, [&] {
        ++a;
        if (a == 1) {
            Engine().AddPhaseHook(FramePhase::Tweens, [&] { ++b; });
        }
    });
    StepFrames(1);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    StepFrames(1);
    EXPECT_EQ(b, 1);
    Engine().RemovePhaseHook(first);
    StepFrames(2);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 3);
}

}  // namespace
