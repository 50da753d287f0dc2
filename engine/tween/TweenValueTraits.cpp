/*
 * Blends, subtracts and repeats rotations for tweens. Difference yields a step that Offset
 * multiplies on the left of a value, so one step added to the start leads to the end. The inputs
 * are taken to be unit quaternions, whose w is the cosine of half the turn.
 */
#include "engine/tween/TweenValueTraits.h"

#include <algorithm>

namespace engine {

namespace {

Quaternion Negated(Quaternion q) {
    return {-q.x, -q.y, -q.z, -q.w};
}

}  // namespace

Quaternion TweenValueTraits<Quaternion>::Blend(Quaternion a, Quaternion b, float t) {
    // Unclamped, so overshooting curves turn past the end; q and -q are one rotation, so pick
    // the one that makes the turn shortest.
    float dot = Quaternion::Dot(a, b);
    if (dot < 0.0f) {
        b = Negated(b);
        dot = -dot;
    }
    // Nearly equal rotations make sinTheta0 too small to divide by, so they are blended linearly
    // and normalised.
    if (dot > 0.9995f) {
        const Quaternion q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                           a.w + (b.w - a.w) * t};
        return q.Normalized();
    }
    const float theta0 = std::acos(std::min(dot, 1.0f));
    const float theta = theta0 * t;
    const float sinTheta0 = std::sin(theta0);
    // The weights run from s0 = 1, s1 = 0 at t = 0 to s0 = 0, s1 = 1 at t = 1.
    const float s1 = std::sin(theta) / sinTheta0;
    const float s0 = std::cos(theta) - dot * s1;
    return Quaternion{a.x * s0 + b.x * s1, a.y * s0 + b.y * s1, a.z * s0 + b.z * s1,
                      a.w * s0 + b.w * s1}
        .Normalized();
}

Quaternion TweenValueTraits<Quaternion>::Difference(Quaternion from, Quaternion to) {
    Quaternion delta = to * Quaternion::Inverse(from);
    // A negative w means a turn over 180 degrees; negating gives the short way, so 270 degrees
    // becomes 90 the other way.
    if (delta.w < 0.0f) {
        delta = Negated(delta);
    }
    return delta;
}

Quaternion TweenValueTraits<Quaternion>::Offset(Quaternion value, Quaternion step,
                                                std::int64_t times) {
    const float half = std::acos(std::clamp(step.w, -1.0f, 1.0f));
    const float sinHalf = std::sin(half);
    // Without a turn there is no axis to scale, and sinHalf could not be divided by.
    if (std::fabs(sinHalf) < 1e-6f || times == 0) {
        return value;
    }
    // Wrap the turn count so a long run of loops stays precise.
    const double turns = std::fmod(static_cast<double>(half) * static_cast<double>(times),
                                   2.0 * static_cast<double>(Mathf::PI));
    const float newHalf = static_cast<float>(turns);
    // Raises step to a power: three steps of 90 degrees take the half angle from 45 to 135
    // degrees, a turn of 270.
    const float scale = std::sin(newHalf) / sinHalf;
    const Quaternion power{step.x * scale, step.y * scale, step.z * scale, std::cos(newHalf)};
    return (power * value).Normalized();
}

}  // namespace engine
