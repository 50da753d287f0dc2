/*
 * Supplies the arithmetic that ValueTween runs on its value type. At startup it uses Offset once
 * to turn a relative end into an absolute one, then Difference for the step between loops, and
 * Distance for the duration of a speed-based tween. On each step it calls Blend, and Offset shifts
 * the result by loopIndex steps when the loops are incremental. Difference and Offset therefore
 * have to agree: one step added to the start must give the end.
 */
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

// What a value tween needs of its value type: blend (t may leave 0..1 for Back and Elastic
// curves), difference and sum for incremental loops and relative ends, and a distance for
// speed-based tweens. Specialise it to tween another type. Pure functions.
template <class T>
struct TweenValueTraits;

template <>
struct TweenValueTraits<float> {
    static float Blend(float a, float b, float t) { return a + (b - a) * t; }
    static float Difference(float from, float to) { return to - from; }
    static float Offset(float value, float step, std::int64_t times) {
        // Computed in double so that a high loop count keeps its precision until the final
        // rounding to float.
        return static_cast<float>(value + static_cast<double>(step) * static_cast<double>(times));
    }
    static float Distance(float a, float b) { return std::fabs(b - a); }
};

template <>
struct TweenValueTraits<double> {
    static double Blend(double a, double b, float t) { return a + (b - a) * t; }
    static double Difference(double from, double to) { return to - from; }
    static double Offset(double value, double step, std::int64_t times) {
        return value + step * static_cast<double>(times);
    }
    static float Distance(double a, double b) { return static_cast<float>(std::fabs(b - a)); }
};

// Rounded to the nearest whole number on every step.
template <>
struct TweenValueTraits<int> {
    static int Blend(int a, int b, float t) {
        // The subtraction is done in double, where it cannot overflow as it could in int. Halves
        // round away from zero: from 0 to 5 at t = 0.5 gives 2.5 and so 3, and from 0 to -5 gives
        // -3.
        return static_cast<int>(std::lround(a + (static_cast<double>(b) - a) * t));
    }
    static int Difference(int from, int to) { return to - from; }
    static int Offset(int value, int step, std::int64_t times) {
        // Multiplied in 64 bits: -2,000,000,000 plus 3,000 steps of 1,000,000 passes through
        // 3,000,000,000 and still ends at 1,000,000,000.
        return static_cast<int>(value + static_cast<std::int64_t>(step) * times);
    }
    static float Distance(int a, int b) { return static_cast<float>(std::abs(b - a)); }
};

template <>
struct TweenValueTraits<Vector2> {
    static Vector2 Blend(Vector2 a, Vector2 b, float t) { return Vector2::LerpUnclamped(a, b, t); }
    static Vector2 Difference(Vector2 from, Vector2 to) { return to - from; }
    static Vector2 Offset(Vector2 value, Vector2 step, std::int64_t times) {
        return value + step * static_cast<float>(times);
    }
    static float Distance(Vector2 a, Vector2 b) { return Vector2::Distance(a, b); }
};

template <>
struct TweenValueTraits<Vector3> {
    static Vector3 Blend(Vector3 a, Vector3 b, float t) { return Vector3::LerpUnclamped(a, b, t); }
    static Vector3 Difference(Vector3 from, Vector3 to) { return to - from; }
    static Vector3 Offset(Vector3 value, Vector3 step, std::int64_t times) {
        return value + step * static_cast<float>(times);
    }
    static float Distance(Vector3 a, Vector3 b) { return Vector3::Distance(a, b); }
};

template <>
struct TweenValueTraits<Color> {
    static Color Blend(Color a, Color b, float t) {
        // Channels are not clamped: 0.2 to 1 at t = 1.1 gives 1.08.
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                a.a + (b.a - a.a) * t};
    }
    static Color Difference(Color from, Color to) {
        return {to.r - from.r, to.g - from.g, to.b - from.b, to.a - from.a};
    }
    static Color Offset(Color value, Color step, std::int64_t times) {
        return value + step * static_cast<float>(times);
    }
    // Straight-line distance over all four channels, so opaque black to opaque white is about 1.73
    // and takes that many seconds at speed 1.
    static float Distance(Color a, Color b) {
        const Color d = Difference(a, b);
        return std::sqrt(d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a);
    }
};

// Rotations turn the shortest way; an incremental loop turns on by the same rotation again.
template <>
struct TweenValueTraits<Quaternion> {
    static Quaternion Blend(Quaternion a, Quaternion b, float t);
    static Quaternion Difference(Quaternion from, Quaternion to);
    static Quaternion Offset(Quaternion value, Quaternion step, std::int64_t times);
    // The speed of a speed-based rotation is counted in the unit that Quaternion::Angle returns.
    static float Distance(Quaternion a, Quaternion b) { return Quaternion::Angle(a, b); }
};

}  // namespace engine
