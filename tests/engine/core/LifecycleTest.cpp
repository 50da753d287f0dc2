/*
 * Checks which lifecycle calls a component receives, in what order, and which are held back while
 * it is disabled or its object is inactive. Recorder turns each call into a log entry, and the
 * tests compare the whole log, so an extra call fails as surely as a missing one. Some calls
 * arrive inside AddComponent, SetActive or SetEnabled, others only when a frame is stepped, which
 * is why many tests compare the log both before and after StepFrames. The last test covers the
 * engine object itself and does without the fixture.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Debug.h"
#include "tests/support/TestEngine.h"

namespace {

using engine::Component;
using engine::GameObject;
using kivo::test::EngineTest;

// Writes every lifecycle call into a shared log as "name:Call".
class Recorder : public Component {
  public:
    // The log is held by reference and shared, so entries of several recorders appear in the order
    // the calls were made.
    Recorder(std::vector<std::string>& log, std::string tag) : _log(log), _tag(std::move(tag)) {}

  protected:
    void Awake() override { Add("Awake"); }
    void OnEnable() override { Add("OnEnable"); }
    void OnDisable() override { Add("OnDisable"); }
    void Start() override { Add("Start"); }
    void Update() override { Add("Update"); }
    void LateUpdate() override { Add("LateUpdate"); }
    void OnDestroy() override { Add("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Add(paused ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { Add("Quit"); }

  private:
    void Add(const char* call) { _log.push_back(_tag + ":" + call); }
    std::vector<std::string>& _log;
    std::string _tag;
};

using Log = std::vector<std::string>;

class LifecycleTest : public EngineTest {
  protected:
    Log log;
};

TEST_F(LifecycleTest, ComponentOnActiveObjectAwakesAtOnceAndStartsBeforeFirstUpdate) {
    GameObject& object = GameObject::Create("a");
    object.AddComponent<Recorder>(log, "a");
    // Compared before any frame runs: Awake and OnEnable happen inside AddComponent, while Start
    // waits for the frame loop.
    EXPECT_EQ(log, (Log{"a:Awake", "a:OnEnable"}));
    StepFrames(2);
    EXPECT_EQ(log, (Log{"a:Awake", "a:OnEnable", "a:Start", "a:Update", "a:LateUpdate", "a:Update",
                        "a:LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectWaitsForActivationAndGetsNoUpdates) {
    GameObject& parent = GameObject::Create("parent");
    parent.SetActive(false);
    GameObject& child = parent.CreateChild("child");
    child.AddComponent<Recorder>(log, "c");
    StepFrames(2);
    EXPECT_TRUE(log.empty());
    // The child's own flag stays true under an inactive parent; only the combined state is false,
    // and that is the one that holds back Awake.
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_FALSE(child.ActiveInHierarchy());

    parent.SetActive(true);
    EXPECT_EQ(log, (Log{"c:Awake", "c:OnEnable"}));
    StepFrames(1);
    // Switching off and on again adds just OnDisable and OnEnable. Awake and Start are not
    // repeated.
    parent.SetActive(false);
    parent.SetActive(true);
    EXPECT_EQ(log, (Log{"c:Awake", "c:OnEnable", "c:Start", "c:Update", "c:LateUpdate",
                        "c:OnDisable", "c:OnEnable"}));
}

TEST_F(LifecycleTest, DisabledComponentAwakesButNeitherStartsNorUpdatesUntilEnabled) {
    GameObject& object = GameObject::Create("a");
    // The object is inactive while the component is added; otherwise OnEnable would run before
    // SetEnabled(false) could prevent it.
    object.SetActive(false);
    auto& recorder = object.AddComponent<Recorder>(log, "a");
    recorder.SetEnabled(false);
    object.SetActive(true);
    StepFrames(2);
    EXPECT_EQ(log, (Log{"a:Awake"}));
    EXPECT_FALSE(recorder.IsActiveAndEnabled());

    // Awake already ran while the component was disabled, so enabling goes straight to OnEnable,
    // and Start follows in the next frame.
    recorder.SetEnabled(true);
    StepFrames(1);
    EXPECT_EQ(log, (Log{"a:Awake", "a:OnEnable", "a:Start", "a:Update", "a:LateUpdate"}));
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
    class Spawner : public Component {
      public:
        explicit Spawner(Log& l) : _l(l) {}
        void Update() override {
            // Update runs in both frames, so without this flag the second frame would add another
            // recorder and its entries would spoil the log.
            if (!_spawned) {
                _spawned = true;
                GetGameObject().AddComponent<Recorder>(_l, "late");
            }
        }
        Log& _l;
        bool _spawned = false;
    };
    GameObject::Create("a").AddComponent<Spawner>(log);
    StepFrames(1);
    // The new component is awake at once but gets neither Start nor LateUpdate in the frame that
    // added it.
    EXPECT_EQ(log, (Log{"late:Awake", "late:OnEnable"}));
    StepFrames(1);
    EXPECT_EQ(log,
              (Log{"late:Awake", "late:OnEnable", "late:Start", "late:Update", "late:LateUpdate"}));
}

// The frame loop skips components that cannot have an Update of their own; every way of
// declaring one must still be called.
TEST_F(LifecycleTest, EveryWayOfDeclaringUpdateIsCalled) {
    // Local classes cannot use the test's automatic variables or its members, so they reach the
    // log through a static pointer.
    static Log* calls = nullptr;
    calls = &log;
    class PublicBase : public Component {
      public:
        void Update() override { calls->push_back("public base"); }
    };
    // Declares nothing itself; its Update must be found in the base class, and below the same is
    // tried with a protected one.
    class FromPublicBase : public PublicBase {};
    class ProtectedBase : public Component {
      protected:
        void Update() override { calls->push_back("protected base"); }
    };
    class FromProtectedBase : public ProtectedBase {};
    class PrivateOwn : public Component {
        void Update() override { calls->push_back("private own"); }
    };
    class LateOnly : public Component {
      public:
        void LateUpdate() override { calls->push_back("late only"); }
    };
    GameObject& object = GameObject::Create("a");
    object.AddComponent<FromPublicBase>();
    object.AddComponent<FromProtectedBase>();
    object.AddComponent<PrivateOwn>();
    object.AddComponent<LateOnly>();
    StepFrames(1);
    // The three updates come in the order the components were added. "late only" follows because
    // LateUpdate runs after all of them, and it shows that a component without an Update still
    // gets its other calls.
    EXPECT_EQ(log, (Log{"public base", "protected base", "private own", "late only"}));
    // The static outlives the fixture and its log, so it must not keep pointing there.
    calls = nullptr;
}

TEST_F(LifecycleTest, ExceptionInUpdateIsLoggedAndOtherComponentsStillRun) {
    class Thrower : public Component {
        void Update() override { throw std::runtime_error("boom in update"); }
    };
    engine::LogCapture capture;
    GameObject& object = GameObject::Create("a");
    // The throwing component is added first, so its exception comes before the recorder's Update
    // and would cut it off if it stopped the loop.
    object.AddComponent<Thrower>();
    object.AddComponent<Recorder>(log, "b");
    StepFrames(1);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Exception, "boom in update"));
    EXPECT_EQ(log, (Log{"b:Awake", "b:OnEnable", "b:Start", "b:Update", "b:LateUpdate"}));
}

TEST_F(LifecycleTest, PauseAndQuitReachAwakeComponentsOnly) {
    GameObject::Create("on").AddComponent<Recorder>(log, "on");
    GameObject& off = GameObject::Create("off");
    off.SetActive(false);
    off.AddComponent<Recorder>(log, "off");  // never awoken
    log.clear();

    Engine().SetApplicationPaused(true);
    Engine().SetApplicationPaused(true);  // no repeat
    Engine().SetApplicationPaused(false);
    Engine().Quit();
    Engine().Quit();
    // Each change is reported once: the second pause and the second quit add nothing. The inactive
    // object's recorder never had its Awake and hears of none of them.
    EXPECT_EQ(log, (Log{"on:Pause", "on:Resume", "on:Quit"}));
    EXPECT_TRUE(Engine().IsQuitRequested());
}

TEST_F(LifecycleTest, ConstructingAComponentDirectlyIsRefused) {
    class Plain : public Component {};
    // Plain has no code of its own, so the exception has to come from constructing the Component
    // base; a component is made through AddComponent instead.
    EXPECT_THROW({ Plain plain; }, std::logic_error);
}

TEST(EngineSingleInstance, SecondEngineIsRefusedAndStaticsNeedOne) {
    // This has to come before the TestEngine below, while no engine exists. It is also why the
    // test is a plain TEST and not built on EngineTest.
    EXPECT_THROW((void)engine::Engine::Current(), std::logic_error);
    kivo::test::TestEngine first;
    EXPECT_THROW(engine::Engine second(std::make_unique<engine::VirtualClock>()), std::logic_error);
    // The refused second engine must not have replaced or cleared the current one.
    EXPECT_EQ(&engine::Engine::Current(), &first.Engine());
}

}  // namespace
