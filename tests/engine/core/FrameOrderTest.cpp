/*
 * Pins the order of work inside one engine frame by letting hooks, components, coroutines and
 * queued calls all write to one shared log. A first frame usually starts the components, the log
 * is cleared, and the next frame is compared entry by entry. Other tests change the object tree or
 * a component from inside an Update, through the one-shot action of Tagger, and check what the
 * rest of that frame and the next one make of it. The last test counts hook calls instead of using
 * the log.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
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
        // Both routines begin with a wait for the next frame, so their entries appear one frame
        // after "Start".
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
        // The first wait moves the routine into the next frame, where it resumes after Update. The
        // second then holds it until that same frame has rendered.
        co_await engine::NextFrame{};
        co_await engine::WaitForEndOfFrame{};
        _log.push_back("RoutineEndOfFrame");
    }
    Log& _log;
};

TEST_F(FrameOrderTest, OneTickRunsEveryStepInOrder) {
    // Builds a hook that logs its name. The name is kept as a pointer, which is fine for string
    // literals because they live as long as the program.
    auto hook = [this](const char* name) { return [this, name] { log.push_back(name); }; };
    // Hooks are added in a different order from the one they run in, so the expected log can only
    // come from the phases.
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
    // Run exactly one frame here: the hook above uses the object by reference on each frame, and
    // the object is gone after this one.
    StepFrames(1);
    EXPECT_EQ(log, (Log{"FrameStart", "Queue", "Input", "Update", "RoutineAfterUpdate", "Tweens",
                        "LateUpdate", "Destroyed", "Render", "AudioPublish"}));
}

TEST_F(FrameOrderTest, EndOfFrameRoutineRunsAfterRenderAndBeforeAudioPublish) {
    Engine().AddPhaseHook(FramePhase::Render, [this] { log.push_back("Render"); });
    Engine().AddPhaseHook(FramePhase::AudioPublish, [this] { log.push_back("AudioPublish"); });
    GameObject::Create("probe").AddComponent<Probe>(log);
    // Frame 1 logs five entries (Start, Update, LateUpdate, Render, AudioPublish) and frame 2 logs
    // six, so the last six of eleven belong to frame 2.
    StepFrames(2);
    // Frame 2: the routine resumed after Update awaits the end of that same frame.
    Log frame2(log.begin() + static_cast<std::ptrdiff_t>(log.size()) - 6, log.end());
    EXPECT_EQ(frame2, (Log{"Update", "RoutineAfterUpdate", "LateUpdate", "Render",
                           "RoutineEndOfFrame", "AudioPublish"}));
}

// Logs "tag:U" and "tag:L" and runs an optional action from its Update.
class Tagger : public Component {
  public:
    Tagger(Log& log, std::string tag) : _log(log), _tag(std::move(tag)) {}
    void Update() override {
        _log.push_back(_tag + ":U");
        if (onUpdate) {
            // The action is moved to a local and the member cleared before the call. It therefore
            // runs once, may set a new action, and stays alive even if it destroys this component.
            auto run = std::move(onUpdate);
            onUpdate = nullptr;
            run();
        }
    }
    void LateUpdate() override { _log.push_back(_tag + ":L"); }
    std::function<void()> onUpdate;

  private:
    Log& _log;
    std::string _tag;
};

TEST_F(FrameOrderTest, UpdatesVisitTheTreeParentsFirstAndFollowMovesMadeDuringTheFrame) {
    GameObject& a = GameObject::Create("a");
    GameObject& b = a.CreateChild("b");
    GameObject& c = GameObject::Create("c");
    auto& first = a.AddComponent<Tagger>(log, "a");
    b.AddComponent<Tagger>(log, "b");
    c.AddComponent<Tagger>(log, "c");
    StepFrames(1);
    EXPECT_EQ(log, (Log{"a:U", "b:U", "c:U", "a:L", "b:L", "c:L"}));

    // A move during Update shows in the same frame's LateUpdate, and in every frame after.
    log.clear();
    // Makes c the first child of a while the updates are under way. That frame still updates in
    // the old order a, b, c, but its LateUpdate already runs a, c, b.
    first.onUpdate = [&] {
        c.GetTransform().SetParent(&a.GetTransform());
        c.GetTransform().SetSiblingIndex(0);
    };
    StepFrames(2);
    EXPECT_EQ(log, (Log{"a:U", "b:U", "c:U", "a:L", "c:L", "b:L", "a:U", "c:U", "b:U", "a:L", "c:L",
                        "b:L"}));
}

// What one component does to a later one in its Update, and what the later one gets that frame.
TEST_F(FrameOrderTest, ChangesMadeDuringUpdateApplyToLaterComponentsInTheSameFrame) {
    struct Case {
        const char* name;
        bool startDisabled;
        std::function<void(GameObject&, Tagger&)> act;
        Log expected;  // frame after the one that started both
    };
    // A missing "t:U" means the change took hold before the target's turn. The end-of-frame
    // destroy keeps both calls because the target lives through the frame, and the added component
    // logs nothing because it has to wait for the next one.
    const std::vector<Case> cases = {
        {"nothing", false, [](GameObject&, Tagger&) {}, {"a:U", "t:U", "a:L", "t:L"}},
        {"disable", false, [](GameObject&, Tagger& t) { t.SetEnabled(false); }, {"a:U", "a:L"}},
        {"enable",
         true,
         [](GameObject&, Tagger& t) { t.SetEnabled(true); },
         {"a:U", "t:U", "a:L", "t:L"}},
        {"deactivate", false, [](GameObject& o, Tagger&) { o.SetActive(false); }, {"a:U", "a:L"}},
        {"destroy at the end",
         false,
         [](GameObject& o, Tagger&) { engine::Object::Destroy(o); },
         {"a:U", "t:U", "a:L", "t:L"}},
        {"destroy now",
         false,
         [](GameObject& o, Tagger&) { engine::Object::DestroyImmediate(o); },
         {"a:U", "a:L"}},
        {"add a component",
         false,
         [this](GameObject& o, Tagger&) { o.AddComponent<Tagger>(log, "new"); },
         {"a:U", "t:U", "a:L", "t:L"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        GameObject& actorObject = GameObject::Create("actor");
        GameObject& target = GameObject::Create("target");
        auto& actor = actorObject.AddComponent<Tagger>(log, "a");
        auto& tagger = target.AddComponent<Tagger>(log, "t");
        // Some cases destroy the target, after which the plain reference must not be used; the
        // handle tells the cleanup whether anything is left.
        const engine::Ref<GameObject> targetRef(target);
        StepFrames(1);  // both start
        // Done after the starting frame, so the "enable" case switches on a component whose object
        // has already been through a frame.
        tagger.SetEnabled(!test.startDisabled);
        // A move, even to where it is, makes the engine gather its update list again in the
        // acting frame, with the target as it is then.
        actorObject.GetTransform().SetSiblingIndex(0);
        log.clear();
        // The action captures this round's locals by reference. Tagger drops it after one run, so
        // it cannot fire in the cleanup frame.
        actor.onUpdate = [&] { test.act(target, tagger); };
        StepFrames(1);
        EXPECT_EQ(log, test.expected);
        // Both objects have to go before the next round, or their entries would mix with those of
        // the new pair.
        engine::Object::DestroyImmediate(actorObject);
        if (GameObject* left = targetRef.Get()) {
            engine::Object::DestroyImmediate(*left);
        }
        StepFrames(1);
        log.clear();
    }
}

TEST_F(EngineTest, RemovedHookStopsAndHookAddedByHookWaitsForNextFrame) {
    int a = 0;
    int b = 0;
    engine::PhaseHookId first = Engine().AddPhaseHook(FramePhase::Tweens, [&] {
        ++a;
        // Without this condition each frame would add another counter. As it is, b stays 0 in
        // frame 1, is 1 after frame 2 and 3 after frame 4, while a stops at 2 once its hook is
        // removed.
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
