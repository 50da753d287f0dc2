#pragma once

#include <cmath>

#include "engine/core/Math.h"

namespace engine {

// A 2D affine map p' = (a*x + b*y + tx, c*x + d*y + ty): the bone transforms of the skeletal
// runtime. Rotation in degrees, counter-clockwise with y up. Plain value.
struct Affine2 {
    float a = 1.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 1.0f;
    float tx = 0.0f;
    float ty = 0.0f;

    static Affine2 Identity() { return {}; }
    // Scale first, then rotation, then translation.
    static Affine2 FromTRS(float x, float y, float rotationDegrees, float scaleX, float scaleY) {
        float radians = rotationDegrees * Mathf::Deg2Rad;
        float cosR = std::cos(radians);
        float sinR = std::sin(radians);
        return {cosR * scaleX, -sinR * scaleY, sinR * scaleX, cosR * scaleY, x, y};
    }

    [[nodiscard]] Vector2 Apply(Vector2 p) const {
        return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty};
    }
    [[nodiscard]] Vector2 Translation() const { return {tx, ty}; }
    // Angle of the transformed x axis, in degrees.
    [[nodiscard]] float RotationDegrees() const { return std::atan2(c, a) * Mathf::Rad2Deg; }
};

// `outer * inner` applies inner first.
inline Affine2 operator*(const Affine2& outer, const Affine2& inner) {
    return {outer.a * inner.a + outer.b * inner.c,
            outer.a * inner.b + outer.b * inner.d,
            outer.c * inner.a + outer.d * inner.c,
            outer.c * inner.b + outer.d * inner.d,
            outer.a * inner.tx + outer.b * inner.ty + outer.tx,
            outer.c * inner.tx + outer.d * inner.ty + outer.ty};
}

}  // namespace engine
