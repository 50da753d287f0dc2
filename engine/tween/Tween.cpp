/*
 * Builds tweens on the current TweenManager and returns handles that name them by slot and serial.
 * The transform helpers only pick a getter and setter pair for ToProperty, while shakes and
 * delayed calls create their core here, pass it through Configure and then change what differs.
 * Making a tween needs a manager; killing and counting do not, and answer 0 without one.
 */
#include "engine/tween/Tween.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/tween/SequenceCore.h"
#include "engine/tween/ShakeTween.h"

namespace engine {

TweenHandle Tween::Configure(TweenCore& tween, TweenManager& manager, float duration) {
    // Zero, negative and NaN durations all fail the comparison and become 0, so -2 gives 0.
    tween.duration = duration > 0.0f ? duration : 0.0f;
    // Copied at creation, so a later SetDefaultEase leaves this tween alone.
    tween.ease = manager.DefaultEase();
    return TweenHandle(TweenId{tween.slot, tween.serial});
}

TweenHandle Tween::LocalMove(Transform& transform, Vector3 endValue, float duration) {
    return ToProperty(transform, &Transform::LocalPosition, &Transform::SetLocalPosition, endValue,
                      duration);
}

TweenHandle Tween::Move(Transform& transform, Vector3 endValue, float duration) {
    return ToProperty(transform, &Transform::Position, &Transform::SetPosition, endValue, duration);
}

TweenHandle Tween::Scale(Transform& transform, Vector3 endValue, float duration) {
    return ToProperty(transform, &Transform::LocalScale, &Transform::SetLocalScale, endValue,
                      duration);
}

TweenHandle Tween::Scale(Transform& transform, float uniformEndValue, float duration) {
    return Scale(transform, Vector3{uniformEndValue, uniformEndValue, uniformEndValue}, duration);
}

// The angles become a quaternion before the tween sees them, so whole turns are lost: 370 degrees
// about one axis ends at the same orientation as 10.
TweenHandle Tween::LocalRotate(Transform& transform, Vector3 endEulerDegrees, float duration) {
    return ToProperty(transform, &Transform::LocalRotation, &Transform::SetLocalRotation,
                      Quaternion::Euler(endEulerDegrees), duration);
}

TweenHandle Tween::Rotate(Transform& transform, Vector3 endEulerDegrees, float duration) {
    return ToProperty(transform, &Transform::Rotation, &Transform::SetRotation,
                      Quaternion::Euler(endEulerDegrees), duration);
}

TweenHandle Tween::Shake(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                         float duration, Vector3 strength, int vibrato, float randomness,
                         bool snapping, bool fadeOut) {
    // A fresh seed per shake; the order of shakes in a run fixes every offset.
    static std::uint32_t seed = 0x5eed;
    // Unsigned arithmetic wraps, so overflow is well defined here. The step comes before the use,
    // so even the first shake does not get the initial value.
    seed = seed * 1664525u + 1013904223u;
    TweenManager& manager = TweenManager::Current();
    auto& tween = manager.Create<ShakeTween>(
        std::move(getter), std::move(setter),
        ShakeTween::Settings{strength, vibrato, randomness, snapping, fadeOut}, seed);
    TweenHandle handle = Configure(tween, manager, duration);
    // Must follow Configure, which has just written the default ease.
    tween.ease = Ease::Linear;
    return handle;
}

TweenHandle Tween::ShakePosition(Transform& transform, float duration, float strength, int vibrato,
                                 float randomness, bool snapping, bool fadeOut) {
    Ref<Transform> ref(transform);
    // The lambdas hold a Ref instead of the reference, so once the transform is gone the getter
    // gives a zero vector and the setter writes nothing.
    return Shake([ref] { return ref ? ref->Position() : Vector3{}; },
                 [ref](Vector3 value) {
                     if (Transform* live = ref.Get()) {
                         live->SetPosition(value);
                     }
                 },
                 duration, Vector3{strength, strength, strength}, vibrato, randomness, snapping,
                 fadeOut)
        .SetTarget(transform);
}

TweenHandle Tween::DelayedCall(float seconds, std::function<void()> action, bool realTime) {
    TweenManager& manager = TweenManager::Current();
    auto& tween = manager.Create<CallbackTween>();
    TweenHandle handle = Configure(tween, manager, seconds);
    tween.ease = Ease::Linear;
    tween.realTime = realTime;
    // The action takes the onComplete slot: a plain Kill drops it, Kill(true) runs it, and
    // OnComplete on the returned handle replaces it.
    tween.onComplete = std::move(action);
    return handle;
}

Sequence Tween::NewSequence() {
    TweenManager& manager = TweenManager::Current();
    // Configure is not called, so the sequence keeps its own ease instead of the manager's
    // default.
    auto& sequence = manager.Create<SequenceCore>();
    return Sequence(TweenId{sequence.slot, sequence.serial});
}

std::size_t Tween::KillAll(bool complete) {
    TweenManager* manager = TweenManager::Existing();
    return manager != nullptr ? manager->KillAll(complete) : 0;
}

std::size_t Tween::Kill(Object& target, bool complete) {
    TweenManager* manager = TweenManager::Existing();
    return manager != nullptr ? manager->KillTarget(target, complete) : 0;
}

std::size_t Tween::ActiveCount() {
    const TweenManager* manager = TweenManager::Existing();
    return manager != nullptr ? manager->ActiveCount() : 0;
}

// The default lives in the manager, so unlike the kill and count calls this one needs a manager.
Ease Tween::DefaultEase() {
    return TweenManager::Current().DefaultEase();
}

void Tween::SetDefaultEase(Ease ease) {
    TweenManager::Current().SetDefaultEase(ease);
}

}  // namespace engine
