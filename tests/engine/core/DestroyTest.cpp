/*
 * Checks when destroyed objects and components really go away and what handles to them read
 * afterwards. Destroy leaves its target alive until the end of the frame or until a delay has
 * passed, while DestroyImmediate removes it before returning. The tests step the engine by frames
 * or seconds and look at two things: the callbacks that Tagged writes to a log, and Ref handles
 * taken beforehand, which turn null once the object is gone.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/platform/Debug.h"
#include "tests/support/TestEngine.h"

namespace {

using engine::Component;
using engine::GameObject;
using engine::Object;
using engine::Ref;
using kivo::test::EngineTest;
using Log = std::vector<std::string>;

// Keeps a reference to the test's local log, so each Tagged has to be destroyed before that log
// goes out of scope.
class Tagged : public Component {
  public:
    Tagged(Log& log, std::string tag) : _log(log), _tag(std::move(tag)) {}
    void OnDisable() override { _log.push_back(_tag + ":OnDisable"); }
    void OnDestroy() override { _log.push_back(_tag + ":OnDestroy"); }
    void LateUpdate() override { _log.push_back(_tag + ":LateUpdate"); }

  private:
    Log& _log;
    std::string _tag;
};

TEST_F(EngineTest, DestroyWaitsForTheEndOfTheFrameThenRefsReadNull) {
    Log log;
    GameObject& object = GameObject::Create("a");
    Ref<GameObject> objectRef = object;
    Ref<Tagged> componentRef = object.AddComponent<Tagged>(log, "a");
    StepFrames(1);
    // The first frame has already logged a LateUpdate; clearing it leaves just the frame in which
    // the object dies.
    log.clear();

    Object::Destroy(object);
    EXPECT_TRUE(objectRef);  // still alive for the rest of this frame
    EXPECT_TRUE(object.IsDestroyRequested());
    StepFrames(1);
    EXPECT_EQ(log, (Log{"a:LateUpdate", "a:OnDisable", "a:OnDestroy"}));
    EXPECT_FALSE(objectRef);
    EXPECT_EQ(componentRef.Get(), nullptr);
    EXPECT_TRUE(componentRef == nullptr);
}

TEST_F(EngineTest, DestroyImmediateTakesChildrenAndComponentsAtOnce) {
    Log log;
    GameObject& parent = GameObject::Create("parent");
    GameObject& child = parent.CreateChild("child");
    parent.AddComponent<Tagged>(log, "p");
    child.AddComponent<Tagged>(log, "c");
    Ref<GameObject> childRef = child;

    // Destroying the parent is enough: the child goes with it, and no frame has to be stepped.
    Object::DestroyImmediate(parent);
    EXPECT_FALSE(childRef);
    // Every OnDisable comes before any OnDestroy.
    ASSERT_EQ(log.size(), 4u);
    // Parents are disabled before children. The last two of the four entries are not compared, so
    // the order of the OnDestroy calls is left open.
    EXPECT_EQ(log[0], "p:OnDisable");
    EXPECT_EQ(log[1], "c:OnDisable");
    EXPECT_EQ(engine::SceneManager::GetActiveScene().RootCount(), 0u);
}

TEST_F(EngineTest, DestroyingOneComponentKeepsTheObject) {
    Log log;
    GameObject& object = GameObject::Create("a");
    auto& tagged = object.AddComponent<Tagged>(log, "a");
    Object::Destroy(tagged);
    StepFrames(1);
    EXPECT_EQ(object.GetComponent<Tagged>(), nullptr);
    EXPECT_EQ(object.ComponentCount(), 1u);  // the Transform
    EXPECT_EQ(log, (Log{"a:LateUpdate", "a:OnDisable", "a:OnDestroy"}));
}

TEST_F(EngineTest, DestroyingATransformIsRefusedWithAnError) {
    engine::LogCapture capture;
    GameObject& object = GameObject::Create("a");
    Ref<GameObject> ref = object;
    // A refused call must leave the whole object alive, not just its transform, so the handle to
    // the GameObject is what gets checked.
    Object::DestroyImmediate(object.GetTransform());
    EXPECT_TRUE(ref);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "destroy its GameObject"));
}

TEST_F(EngineTest, DelayedDestroyWaitsForGameTime) {
    GameObject& object = GameObject::Create("a");
    Ref<GameObject> ref = object;
    Object::Destroy(object, 0.5f);
    // After 0.4 of the 0.5 seconds the object must still live; the next 0.1 uses up the delay.
    StepSeconds(0.4);
    EXPECT_TRUE(ref);
    StepSeconds(0.1);
    EXPECT_FALSE(ref);
}

TEST_F(EngineTest, DestroyTwiceAndDestroyFromOnDestroyAreHarmless) {
    class SelfDestroyer : public Component {
        // Runs while its object is already being destroyed, so this nested call must neither start
        // a second teardown nor recurse.
        void OnDestroy() override { Object::DestroyImmediate(GetGameObject()); }
    };
    GameObject& object = GameObject::Create("a");
    object.AddComponent<SelfDestroyer>();
    GameObject& other = GameObject::Create("b");
    Ref<GameObject> a = object;
    Ref<GameObject> b = other;
    Object::Destroy(object);
    Object::Destroy(object);
    Object::Destroy(other);
    // This object still has an end-of-frame request waiting. The next frame has to cope with a
    // request whose target is gone.
    Object::DestroyImmediate(other);
    StepFrames(1);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
}

TEST_F(EngineTest, RefToAReusedSlotStaysNull) {
    GameObject& first = GameObject::Create("first");
    Ref<GameObject> stale = first;
    Object::DestroyImmediate(first);
    // New objects may take the freed slot; the old handle must not see them.
    for (int i = 0; i < 4; ++i) {
        GameObject::Create("new");
    }
    EXPECT_FALSE(stale);
    EXPECT_EQ(Ref<GameObject>(), Ref<GameObject>(nullptr));
}

TEST_F(EngineTest, ObjectDestroyedDuringUpdateOfAnotherIsSkipped) {
    Log log;
    class Killer : public Component {
      public:
        explicit Killer(Ref<GameObject> target) : _target(target) {}
        void Update() override {
            // The handle reads null after the first kill, so later updates do nothing; a plain
            // reference would dangle.
            if (GameObject* t = _target.Get()) {
                Object::DestroyImmediate(*t);
            }
        }
        Ref<GameObject> _target;
    };
    GameObject& victim = GameObject::Create("victim");
    GameObject& killer = GameObject::Create("killer");
    victim.AddComponent<Tagged>(log, "v");
    killer.SetActive(false);
    killer.AddComponent<Killer>(victim);
    // Put the killer first in update order, then let both start.
    killer.GetTransform().SetSiblingIndex(0);
    killer.SetActive(true);
    StepFrames(1);
    // No "v:LateUpdate" appears: a component destroyed during Update gets no further calls in that
    // frame.
    EXPECT_EQ(log, (Log{"v:OnDisable", "v:OnDestroy"}));
}

}  // namespace
