/*
 * Checks tweens inside a running engine: when in the frame they move, which time they follow, and
 * what becomes of them when their target or the engine goes away. Small components offer a getter
 * and a setter for the tweens to drive. The clock's step sets the length of a frame, and
 * StepFrames runs the frames. The last test builds its own engines and so does without the
 * fixture.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/time/Clock.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "tests/support/TestEngine.h"

namespace engine {
namespace {

using TweenEngineTest = kivo::test::EngineTest;

// Records what a tweened value reads in Update and in LateUpdate of each frame.
class FrameWatcher : public Component {
  public:
    // Must be set before the first frame, because Update and LateUpdate read through it without a
    // check.
    float* value = nullptr;
    std::vector<float> inUpdate;
    std::vector<float> inLateUpdate;

  protected:
    void Update() override { inUpdate.push_back(*value); }
    void LateUpdate() override { inLateUpdate.push_back(*value); }
};

// A component with a property, for tweens bound to their target. Counts its writes outside
// itself, so a test can check them after the component is gone.
class Dial : public Component {
  public:
    [[nodiscard]] float Level() const { return _level; }
    void SetLevel(float level) {
        _level = level;
        if (writes != nullptr) {
            ++*writes;
        }
    }
    // May stay null when a test does not count writes. Otherwise the counter belongs to the test
    // and must outlive the component.
    int* writes = nullptr;

  private:
    float _level = 0.0f;
};

TEST_F(TweenEngineTest, TweensMoveAfterUpdateAndBeforeLateUpdate) {
    float value = 0.0f;
    auto& watcher = GameObject::Create("Watcher").AddComponent<FrameWatcher>();
    watcher.value = &value;
    StepFrames(1);  // the watcher starts
    // Made after the first frame, so entry 0 of both lists was recorded without the tween and the
    // checks start at entry 1.
    Tween::To<float>([&] { return value; }, [&](float v) { value = v; }, 1.0f, 0.5f)
        .SetEase(Ease::Linear);
    // An eighth of a second is a quarter of the tween's duration, so the value rises by 0.25 per
    // frame.
    Clock().SetStep(0.125);
    StepFrames(2);
    // Stops the test when entries are missing, since the lines below index into the lists.
    ASSERT_EQ(watcher.inUpdate.size(), 3u);
    EXPECT_FLOAT_EQ(watcher.inUpdate[1], 0.0f);
    // Within one frame Update still reads the old value and LateUpdate the new one.
    EXPECT_FLOAT_EQ(watcher.inLateUpdate[1], 0.25f);
    EXPECT_FLOAT_EQ(watcher.inUpdate[2], 0.25f);
    EXPECT_FLOAT_EQ(watcher.inLateUpdate[2], 0.5f);
}

TEST_F(TweenEngineTest, GameTimeStopsAtTimeScaleZeroWhileRealTimeGoesOn) {
    float game = 0.0f;
    float real = 0.0f;
    bool gameCall = false;
    bool realCall = false;
    Tween::To<float>([&] { return game; }, [&](float v) { game = v; }, 1.0f, 1.0f);
    Tween::To<float>([&] { return real; }, [&](float v) { real = v; }, 1.0f, 1.0f).SetRealTime();
    Tween::DelayedCall(0.5f, [&] { gameCall = true; });
    // The last argument puts the delay on real time, as SetRealTime does for the tween above.
    Tween::DelayedCall(
        0.5f, [&] { realCall = true; }, true);
    Time::SetTimeScale(0.0f);
    StepSeconds(2.0);
    EXPECT_EQ(game, 0.0f);
    EXPECT_EQ(real, 1.0f);
    EXPECT_FALSE(gameCall);
    EXPECT_TRUE(realCall);
    Time::SetTimeScale(1.0f);
    // Slightly more than the one second the game tween needs. None of its duration has passed so
    // far, because the scale was zero.
    StepSeconds(1.1);
    EXPECT_EQ(game, 1.0f);
    EXPECT_TRUE(gameCall);
}

TEST_F(TweenEngineTest, ADestroyedTargetTakesItsTweensWithItSilently) {
    struct Case {
        const char* name;
        bool immediate;
        int writesAfter;  // the frame of a deferred destroy still runs the tweens
        int callbacksAfter;
    };
    // With a deferred destroy the object lives through one more frame: the property is written
    // once more and the bound tween's OnUpdate counts once. No OnComplete or OnEnd is counted in
    // either case.
    for (const Case c : {Case{"destroy", false, 1, 1}, Case{"destroy immediate", true, 0, 0}}) {
        SCOPED_TRACE(c.name);
        GameObject& object = GameObject::Create("Target");
        int writes = 0;
        int callbacks = 0;
        auto count = [&callbacks] { ++callbacks; };
        if (c.immediate) {
            // Made first, so in the second frame it runs before the tweens bound to the object:
            // they must notice in that same update.
            Tween::DelayedCall(1.5f / 60.0f, [&object] { Object::DestroyImmediate(object); });
        }
        Dial& dial = object.AddComponent<Dial>();
        dial.writes = &writes;
        TweenHandle property = Tween::ToProperty(dial, &Dial::Level, &Dial::SetLevel, 1.0f, 1.0f)
                                   .OnComplete(count)
                                   .OnEnd(count);
        float other = 0.0f;
        TweenHandle bound =
            Tween::To<float>([&] { return other; }, [&](float v) { other = v; }, 1.0f, 1.0f)
                .SetTarget(object)
                .OnUpdate(count)
                .OnEnd(count);
        // Has no target of its own. It ends because the only tween in it moves the transform of
        // the destroyed object.
        Sequence sequence = Tween::NewSequence()
                                .Append(Tween::LocalMove(object.GetTransform(), {5, 0, 0}, 1.0f))
                                .OnComplete(count)
                                .OnEnd(count);
        StepFrames(1);
        EXPECT_EQ(writes, 1);
        // The first frame was only there to start the tweens. Clearing the counters leaves what
        // happens from the destruction on.
        writes = 0;
        callbacks = 0;
        if (!c.immediate) {
            Object::Destroy(object);
        }
        StepFrames(3);
        EXPECT_FALSE(property.IsActive());
        EXPECT_FALSE(bound.IsActive());
        EXPECT_FALSE(sequence.IsActive());
        EXPECT_EQ(writes, c.writesAfter);
        EXPECT_EQ(callbacks, c.callbacksAfter);
        EXPECT_EQ(Tween::ActiveCount(), 0u);
    }
}

TEST_F(TweenEngineTest, KillByTargetEndsOnlyTheTweensBoundToIt) {
    Dial& first = GameObject::Create("First").AddComponent<Dial>();
    Dial& second = GameObject::Create("Second").AddComponent<Dial>();
    int ends = 0;
    Tween::ToProperty(first, &Dial::Level, &Dial::SetLevel, 1.0f, 1.0f).OnEnd([&] { ++ends; });
    Tween::Scale(first.GetTransform(), 2.0f, 1.0f).OnEnd([&] { ++ends; });
    TweenHandle kept = Tween::ToProperty(second, &Dial::Level, &Dial::SetLevel, 1.0f, 1.0f);
    EXPECT_EQ(Tween::Kill(first.GetGameObject()), 0u);  // bound to the component, not its object
    EXPECT_EQ(Tween::Kill(first), 1u);
    // Completing takes the scale to its end value although no frame has been stepped. The plain
    // kill above calls OnEnd as well, hence two ends.
    EXPECT_EQ(Tween::Kill(first.GetTransform(), true), 1u);
    EXPECT_EQ(ends, 2);
    EXPECT_EQ(first.GetTransform().LocalScale(), (Vector3{2, 2, 2}));
    EXPECT_TRUE(kept.IsActive());
}

TEST_F(TweenEngineTest, TransformHelpersMoveScaleAndTurnTheShortestWay) {
    GameObject& parent = GameObject::Create("Parent");
    parent.GetTransform().SetLocalPosition({100, 0, 0});
    GameObject& child = parent.CreateChild("Child");
    Transform& transform = child.GetTransform();
    // From 350 to 10 degrees the short way is 20 degrees through zero, so halfway the rotation is
    // the identity. The long way would be at 180 there.
    transform.SetLocalEulerAngles({0, 0, 350});
    Tween::LocalMove(transform, {0, 10, 0}, 1.0f).SetEase(Ease::Linear);
    Tween::Scale(transform, Vector3{0.5f, 0.5f, 0.0f}, 1.0f).SetEase(Ease::Linear);
    Tween::LocalRotate(transform, {0, 0, 10}, 1.0f).SetEase(Ease::Linear);
    Clock().SetStep(0.25);
    StepFrames(2);
    EXPECT_NEAR(transform.LocalPosition().y, 5.0f, 1e-4f);
    // Halfway from 1 to 0.5 is 0.75, and z goes from 1 to 0 and stands at 0.5.
    EXPECT_NEAR(transform.LocalScale().x, 0.75f, 1e-4f);
    EXPECT_NEAR(transform.LocalScale().z, 0.5f, 1e-4f);
    EXPECT_NEAR(Quaternion::Angle(transform.LocalRotation(), Quaternion::Identity()), 0.0f, 0.1f);
    StepFrames(2);
    // The move was local, so in the world the parent's 100 is added to x.
    EXPECT_NEAR(transform.Position().x, 100.0f, 1e-3f);
    EXPECT_NEAR(transform.Position().y, 10.0f, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(transform.LocalRotation(), Quaternion::Euler(0, 0, 10)), 0.0f,
                0.1f);

    // Move takes a world position: to stand at 0 under a parent at 100, the child needs a local x
    // of -100.
    Tween::Move(transform, {0, 0, 0}, 1.0f);
    StepFrames(4);
    EXPECT_NEAR(transform.Position().x, 0.0f, 1e-3f);
    EXPECT_NEAR(transform.LocalPosition().x, -100.0f, 1e-3f);
}

// A colour property as an image has one.
class Tint : public Component {
  public:
    [[nodiscard]] const Color& GetColor() const { return _color; }
    void SetColor(const Color& color) { _color = color; }

  private:
    Color _color{0.2f, 0.4f, 0.6f, 1.0f};
};

TEST_F(TweenEngineTest, AlphaTweensLeaveTheColourChannelsAlone) {
    Tint& tint = GameObject::Create("Tint").AddComponent<Tint>();
    Tween::ToAlpha(tint, &Tint::GetColor, &Tint::SetColor, 0.0f, 1.0f).SetEase(Ease::Linear);
    Clock().SetStep(0.25);
    StepFrames(1);
    // Someone else changes the colour during the fade: the fade keeps the new channels.
    tint.SetColor(Color{1.0f, 0.0f, 0.0f, tint.GetColor().a});
    StepFrames(1);
    // The alpha is 0.5 after two of four quarters. The tween changes only alpha in the colour it
    // reads back each frame, so the channels set from outside survive.
    EXPECT_EQ(tint.GetColor(), (Color{1.0f, 0.0f, 0.0f, 0.5f}));
    StepFrames(2);
    EXPECT_EQ(tint.GetColor(), (Color{1.0f, 0.0f, 0.0f, 0.0f}));
}

// Outside the fixture: each engine of a process gets its own tweens.
TEST(TweenEngineLifetimeTest, ANewEngineStartsWithoutTheTweensOfTheLastOne) {
    int oldCallbacks = 0;
    TweenHandle old;
    {
        Engine first(std::make_unique<VirtualClock>());
        old = Tween::DelayedCall(1.0f, [&] { ++oldCallbacks; }).OnEnd([&] { ++oldCallbacks; });
        first.Tick();
        EXPECT_TRUE(old.IsActive());
    }
    Engine second(std::make_unique<VirtualClock>());
    // Checked with the second engine already running, so the old handle must not be taken for one
    // of the new engine's tweens.
    EXPECT_FALSE(old.IsActive());
    EXPECT_EQ(Tween::ActiveCount(), 0u);
    bool ran = false;
    Tween::DelayedCall(0.0f, [&] { ran = true; });
    // Asks a stale handle to complete. The old callbacks stay at zero, and the new engine's
    // delayed call still runs in its first Tick.
    old.Kill(true);
    second.Tick();
    EXPECT_TRUE(ran);
    // Covers OnEnd too: tearing down the first engine drops its tweens without calling anything.
    EXPECT_EQ(oldCallbacks, 0);
}

}  // namespace
}  // namespace engine
