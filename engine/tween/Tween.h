#pragma once

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/ValueTween.h"

namespace engine {

class Object;
class Transform;

// Makes tweens, sequences and delayed calls on the current TweenManager (the running engine's:
// they move in every frame's Tweens phase, after Update and before LateUpdate). A new tween
// plays at once, reads its start value when its delay is over, uses the default ease (OutQuad
// unless SetDefaultEase changed it), runs on game time unless SetRealTime, and is freed after
// it completes or is killed. A tween made in Update first moves in that frame's Tweens phase,
// by the whole frame time; one made inside a tween callback first moves in the next frame.
// The manager owns every tween; the returned handle goes stale safely. Value types: float,
// double, int, Vector2, Vector3, Color, Quaternion (any type with a TweenValueTraits). Without a
// running engine (or an installed manager) the factories throw std::logic_error. Main thread
// only; durations in seconds.
class Tween {
  public:
    Tween() = delete;

    // Tweens whatever the getter reads to `endValue` over `duration`, writing every step through
    // the setter. T comes from the end value: pass 1.0f, not 1, for a float.
    template <class T>
    static TweenHandle To(std::function<std::type_identity_t<T>()> getter,
                          std::function<void(std::type_identity_t<T>)> setter, T endValue,
                          float duration) {
        TweenManager& manager = TweenManager::Current();
        auto& tween = manager.Create<ValueTween<T>>(std::move(getter), std::move(setter), endValue);
        return Configure(tween, manager, duration);
    }

    // Tweens a value from `from` to `to`, handing every step to onUpdate.
    template <class T>
    static TweenHandle Value(T from, std::type_identity_t<T> to, float duration,
                             std::function<void(std::type_identity_t<T>)> onUpdate) {
        return To<T>([from] { return from; }, std::move(onUpdate), to, duration);
    }

    // Tweens a property of an engine object through accessors invoked on it (member function
    // pointers such as &Image::GetColor / &Image::SetColor, or callables taking Target&). The
    // tween is bound to the target (SetTarget), so it dies silently with it. The building block
    // for one-line helpers such as a fade of a canvas group or the anchored move of a rect.
    template <class Target, class Getter, class Setter, class T>
    static TweenHandle ToProperty(Target& target, Getter getter, Setter setter, T endValue,
                                  float duration) {
        Ref<Target> ref(target);
        auto read = [ref, getter]() -> T {
            Target* live = ref.Get();
            return live != nullptr ? static_cast<T>(std::invoke(getter, *live)) : T{};
        };
        auto write = [ref, setter](T value) {
            if (Target* live = ref.Get()) {
                std::invoke(setter, *live, value);
            }
        };
        return To<T>(std::move(read), std::move(write), endValue, duration).SetTarget(target);
    }

    // Tweens only the alpha of a Color property (see ToProperty), keeping r, g and b as they are
    // at every step.
    template <class Target, class Getter, class Setter>
    static TweenHandle ToAlpha(Target& target, Getter getColor, Setter setColor, float endAlpha,
                               float duration) {
        return ToProperty(
            target,
            [getColor](Target& t) { return static_cast<Color>(std::invoke(getColor, t)).a; },
            [getColor, setColor](Target& t, float alpha) {
                Color color = std::invoke(getColor, t);
                color.a = alpha;
                std::invoke(setColor, t, color);
            },
            endAlpha, duration);
    }

    // Transform helpers, bound to the transform. Rotations take Euler degrees and turn the
    // shortest way.
    static TweenHandle LocalMove(Transform& transform, Vector3 endValue, float duration);
    static TweenHandle Move(Transform& transform, Vector3 endValue, float duration);
    static TweenHandle Scale(Transform& transform, Vector3 endValue, float duration);
    static TweenHandle Scale(Transform& transform, float uniformEndValue, float duration);
    static TweenHandle LocalRotate(Transform& transform, Vector3 endEulerDegrees, float duration);
    static TweenHandle Rotate(Transform& transform, Vector3 endEulerDegrees, float duration);

    // Shakes a Vector3 property around the value it has when the shake starts, and puts it back
    // at the end. strength: largest offset per axis; vibrato: direction changes per second;
    // randomness: 0..180 degrees of spread from the opposite direction; fadeOut: offsets shrink
    // toward the end; snapping: offsets are whole numbers. Linear ease by default.
    static TweenHandle Shake(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                             float duration, Vector3 strength, int vibrato = 10,
                             float randomness = 90.0f, bool snapping = false, bool fadeOut = true);
    static TweenHandle ShakePosition(Transform& transform, float duration, float strength,
                                     int vibrato = 10, float randomness = 90.0f,
                                     bool snapping = false, bool fadeOut = true);

    // Runs `action` once after `seconds` of game time (of real time with realTime = true).
    static TweenHandle DelayedCall(float seconds, std::function<void()> action,
                                   bool realTime = false);

    // A new empty sequence; add to it right away.
    static Sequence NewSequence();

    // Kills every live tween (or those bound to `target`); returns how many.
    static std::size_t KillAll(bool complete = false);
    static std::size_t Kill(Object& target, bool complete = false);
    // Live top-level tweens and sequences.
    [[nodiscard]] static std::size_t ActiveCount();

    [[nodiscard]] static Ease DefaultEase();
    static void SetDefaultEase(Ease ease);

  private:
    static TweenHandle Configure(TweenCore& tween, TweenManager& manager, float duration);
};

}  // namespace engine
