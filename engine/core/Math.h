/*
 * Gives the engine its vector, colour, rotation, rectangle and matrix arithmetic, as structs with
 * public float members and no shared state. Short formulas sit inline, many of them constexpr,
 * while the longer ones are only declared. A Vector2 turns into a Vector3 with z = 0 by itself,
 * and XY() goes back, so 2D and 3D code can mix. Quaternion, Vector3 and Matrix4x4 meet in TRS,
 * which takes a translation, a rotation and a scale. Results are not clamped or normalised behind
 * the caller's back unless a function says so.
 */
#pragma once

#include <cmath>
#include <cstdint>

namespace engine {

// Small value types for positions, colours and rotations. Conventions: y up, z forward into the
// screen, left-handed; angles in degrees at the API, rotations applied z, then x, then y.
// Plain values: any thread may use them.

struct Mathf {
    static constexpr float PI = 3.14159265358979323846f;
    // Needed before std::sin and its kin, which take radians while callers pass degrees: 90 *
    // Deg2Rad is about 1.5708.
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    // Ten times tighter than the default tolerance of Approximately, which does not use it.
    static constexpr float Epsilon = 1e-6f;

    // Expects min <= max. The lower bound is tested first, so with swapped bounds Clamp(0, 5, 1)
    // gives 5 and Clamp(7, 5, 1) gives 1. A NaN fails both tests and comes back as NaN.
    static float Clamp(float value, float min, float max) {
        return value < min ? min : (value > max ? max : value);
    }
    static float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }
    // Limits t, not the result, so it also works when a > b: Lerp(20, 10, 1.5) uses t = 1 and
    // gives 10.
    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    // Lets t run past the ends: LerpUnclamped(10, 20, 1.5) is 25 and t = -1 gives 0.
    static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // 0 at a, 1 at b, clamped; 0 when a == b.
    static float InverseLerp(float a, float b, float value);
    static float MoveTowards(float current, float target, float maxDelta);
    // Wraps t into [0, length).
    static float Repeat(float t, float length);
    // Goes 0 -> length -> 0 as t grows.
    static float PingPong(float t, float length);
    static float SmoothStep(float from, float to, float t);
    // The tolerance is absolute and does not grow with the values. From 128 upwards neighbouring
    // floats lie about 1.5e-5 or more apart, so the default then accepts only equal values; pass a
    // larger one there. NaN is never approximately equal to anything.
    static bool Approximately(float a, float b, float tolerance = 1e-5f) {
        return std::fabs(a - b) <= tolerance;
    }
    static float DeltaAngle(float current, float target);
};

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float xValue, float yValue) : x(xValue), y(yValue) {}

    static constexpr Vector2 Zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 One() { return {1.0f, 1.0f}; }
    static constexpr Vector2 Up() { return {0.0f, 1.0f}; }
    static constexpr Vector2 Down() { return {0.0f, -1.0f}; }
    static constexpr Vector2 Left() { return {-1.0f, 0.0f}; }
    static constexpr Vector2 Right() { return {1.0f, 0.0f}; }

    [[nodiscard]] float Magnitude() const { return std::sqrt(x * x + y * y); }
    // Saves the square root when only comparing lengths, but the limit must be squared too: (3, 4)
    // gives 25, so "within 5" is SqrMagnitude() <= 25.
    [[nodiscard]] float SqrMagnitude() const { return x * x + y * y; }
    // Zero stays zero.
    [[nodiscard]] Vector2 Normalized() const;

    // Positive when the vectors point less than 90 degrees apart, 0 when perpendicular, negative
    // beyond; for unit vectors it is the cosine of the angle.
    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) {
        // Subtracts by component because operator- for Vector2 is declared only after this struct
        // and cannot be found from here.
        return Vector2{a.x - b.x, a.y - b.y}.Magnitude();
    }
    static Vector2 Lerp(Vector2 a, Vector2 b, float t);
    static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t);
    static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistance);
    // Multiplies component by component: (2, 3) and (4, 5) give (8, 15). The * operators of
    // vectors take a float only, so this product has to be asked for by name.
    static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

    // Exact comparison of the components: results that differ by rounding are unequal, and a
    // vector holding NaN does not equal itself.
    constexpr bool operator==(const Vector2&) const = default;
};

constexpr Vector2 operator+(Vector2 a, Vector2 b) {
    return {a.x + b.x, a.y + b.y};
}
constexpr Vector2 operator-(Vector2 a, Vector2 b) {
    return {a.x - b.x, a.y - b.y};
}
constexpr Vector2 operator-(Vector2 a) {
    return {-a.x, -a.y};
}
constexpr Vector2 operator*(Vector2 a, float s) {
    return {a.x * s, a.y * s};
}
constexpr Vector2 operator*(float s, Vector2 a) {
    return {a.x * s, a.y * s};
}
// s must not be 0: there is no check, and {1, 0} / 0 yields infinity and NaN, which then spread
// through later sums.
constexpr Vector2 operator/(Vector2 a, float s) {
    return {a.x / s, a.y / s};
}
inline Vector2& operator+=(Vector2& a, Vector2 b) {
    return a = a + b;
}
inline Vector2& operator-=(Vector2& a, Vector2 b) {
    return a = a - b;
}
inline Vector2& operator*=(Vector2& a, float s) {
    return a = a * s;
}

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float xValue, float yValue, float zValue = 0.0f)
        : x(xValue), y(yValue), z(zValue) {}
    // Adding a Vector2 to a Vector3 converts the former and gives a Vector3: (1, 2) + (0, 0, 5) is
    // (1, 2, 5). Two Vector2 operands still pick the Vector2 operators, being the exact match.
    constexpr Vector3(Vector2 v)
        : x(v.x), y(v.y), z(0.0f) {}  // NOLINT: implicit like 2D code expects

    static constexpr Vector3 Zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 One() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 Up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 Down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vector3 Left() { return {-1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 Right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 Forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vector3 Back() { return {0.0f, 0.0f, -1.0f}; }

    [[nodiscard]] constexpr Vector2 XY() const { return {x, y}; }
    [[nodiscard]] float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    [[nodiscard]] float SqrMagnitude() const { return x * x + y * y + z * z; }
    [[nodiscard]] Vector3 Normalized() const;

    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The result is perpendicular to both inputs, and zero when they are parallel. Order matters,
    // since swapping a and b flips the sign: Cross(Right(), Up()) is (0, 0, 1), which is
    // Forward().
    static Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b);
    static Vector3 Lerp(Vector3 a, Vector3 b, float t);
    static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t);
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistance);
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

    constexpr bool operator==(const Vector3&) const = default;
};

constexpr Vector3 operator+(Vector3 a, Vector3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
constexpr Vector3 operator-(Vector3 a, Vector3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
constexpr Vector3 operator-(Vector3 a) {
    return {-a.x, -a.y, -a.z};
}
constexpr Vector3 operator*(Vector3 a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
constexpr Vector3 operator*(float s, Vector3 a) {
    return {a.x * s, a.y * s, a.z * s};
}
constexpr Vector3 operator/(Vector3 a, float s) {
    return {a.x / s, a.y / s, a.z / s};
}
inline Vector3& operator+=(Vector3& a, Vector3 b) {
    return a = a + b;
}
inline Vector3& operator-=(Vector3& a, Vector3 b) {
    return a = a - b;
}
inline Vector3& operator*=(Vector3& a, float s) {
    return a = a * s;
}

// Only carries and compares four floats. Its w starts at 0, unlike that of Quaternion, so a
// default Vector4 is no identity rotation.
struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float xValue, float yValue, float zValue, float wValue)
        : x(xValue), y(yValue), z(zValue), w(wValue) {}

    constexpr bool operator==(const Vector4&) const = default;
};

// Linear colour, each channel 0..1.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    // Starts at 1 while the other channels start at 0, so a default Color equals Black(), not
    // Clear().
    float a = 1.0f;

    constexpr Color() = default;
    // Stores the channels as given; values outside 0..1 are not clamped.
    constexpr Color(float red, float green, float blue, float alpha = 1.0f)
        : r(red), g(green), b(blue), a(alpha) {}

    static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Color Red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Color Blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    // Not the pure mix of Red() and Green(): their sum has green 1 and blue 0, so it does not
    // compare equal to this.
    static constexpr Color Yellow() { return {1.0f, 0.92f, 0.016f, 1.0f}; }
    static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1.0f}; }
    // From 8-bit channels (0..255).
    static constexpr Color FromRgba8(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                                     std::uint8_t alpha = 255) {
        // Dividing by 255 rather than 256 makes 255 land on exactly 1; 51 becomes 0.2. The bytes
        // are only rescaled, with no gamma conversion.
        return {red / 255.0f, green / 255.0f, blue / 255.0f, alpha / 255.0f};
    }
    static Color Lerp(Color a, Color b, float t);

    // Replaces the alpha rather than multiplying it, and returns a copy.
    [[nodiscard]] constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

    constexpr bool operator==(const Color&) const = default;
};

// Tints channel by channel, alpha included: White() leaves the other colour as it is, and Clear()
// turns everything to 0.
constexpr Color operator*(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
// Scales alpha along with the colour, so halving White() also makes it half transparent; use
// WithAlpha to keep or set the alpha.
constexpr Color operator*(Color a, float s) {
    return {a.r * s, a.g * s, a.b * s, a.a * s};
}
// Alpha is summed too and nothing is clamped: adding two opaque colours gives an alpha of 2.
constexpr Color operator+(Color a, Color b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
}

// Unit quaternion rotation. Euler angles are in degrees, applied z, then x, then y.
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    // With x, y and z at 0 this makes a default Quaternion the identity; four zeros would not be a
    // rotation.
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float xValue, float yValue, float zValue, float wValue)
        : x(xValue), y(yValue), z(zValue), w(wValue) {}

    static constexpr Quaternion Identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees);
    static Quaternion Euler(Vector3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    static Quaternion AngleAxis(float degrees, Vector3 axis);
    // Rotation whose forward is `forward` and whose up is as close to `up` as possible; identity
    // for a zero forward.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());
    // Negating x, y and z gives the inverse only at unit length: (0, 0, 0, 2) would come back
    // unchanged, though its true inverse has w = 0.5. Normalise first if rounding may have built
    // up.
    static Quaternion Inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }
    // For unit quaternions this is the cosine of half the angle between them, up to sign: identity
    // against a 90 degree turn gives about 0.7071. Since q and -q are the same rotation, the
    // absolute value shows how close two rotations are.
    static float Dot(Quaternion a, Quaternion b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // Angle in degrees between two rotations.
    static float Angle(Quaternion a, Quaternion b);
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);

    // Euler angles in degrees, each in [0, 360).
    [[nodiscard]] Vector3 EulerAngles() const;
    [[nodiscard]] Quaternion Normalized() const;

    // Compares components, not rotations: q and -q turn vectors alike but are unequal here.
    constexpr bool operator==(const Quaternion&) const = default;
};

Quaternion operator*(Quaternion a, Quaternion b);
Vector3 operator*(Quaternion q, Vector3 v);

// x, y is the lower-left corner (y up), w and h the size.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float xValue, float yValue, float widthValue, float heightValue)
        : x(xValue), y(yValue), width(widthValue), height(heightValue) {}
    // Takes corners, where the constructor takes a size: MinMax(10, 20, 30, 50) has width 20 and
    // height 30. Pass the smaller values first; swapped ones give a negative size, and Contains is
    // then false for any point.
    static constexpr Rect MinMax(float xMin, float yMin, float xMax, float yMax) {
        return {xMin, yMin, xMax - xMin, yMax - yMin};
    }

    [[nodiscard]] constexpr float XMin() const { return x; }
    [[nodiscard]] constexpr float YMin() const { return y; }
    [[nodiscard]] constexpr float XMax() const { return x + width; }
    [[nodiscard]] constexpr float YMax() const { return y + height; }
    [[nodiscard]] constexpr Vector2 Min() const { return {x, y}; }
    [[nodiscard]] constexpr Vector2 Max() const { return {x + width, y + height}; }
    [[nodiscard]] constexpr Vector2 Center() const { return {x + width / 2, y + height / 2}; }
    [[nodiscard]] constexpr Vector2 Size() const { return {width, height}; }
    // Edges included.
    [[nodiscard]] constexpr bool Contains(Vector2 p) const {
        // A point on the shared edge of two adjoining rectangles is in both: x = 1 belongs to 0..1
        // and to 1..2.
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    // True only when the interiors overlap: touching edges do not count.
    [[nodiscard]] constexpr bool Overlaps(const Rect& o) const {
        // The strict comparisons leave out touching edges: for 0..1 and 1..2 the test 1 < 1 fails.
        return o.XMax() > XMin() && o.XMin() < XMax() && o.YMax() > YMin() && o.YMin() < YMax();
    }

    constexpr bool operator==(const Rect&) const = default;
};

// 4x4 matrix for column vectors (p' = M * p); m[row][column].
struct Matrix4x4 {
    // Starts as the identity, which is why Identity() can return an empty initialiser.
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Matrix4x4 Identity() { return {}; }
    static Matrix4x4 Translate(Vector3 t);
    static Matrix4x4 Rotate(Quaternion q);
    static Matrix4x4 Scale(Vector3 s);
    static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);

    [[nodiscard]] Matrix4x4 Inverse() const;
    [[nodiscard]] Vector3 MultiplyPoint(Vector3 p) const;
    // Direction: ignores translation.
    [[nodiscard]] Vector3 MultiplyVector(Vector3 v) const;
    // With column vectors the translation sits in the last column, so the row index varies and the
    // column stays 3.
    [[nodiscard]] Vector3 GetPosition() const { return {m[0][3], m[1][3], m[2][3]}; }

    bool operator==(const Matrix4x4& o) const;
};

// Order matters: with column vectors (a * b) * p equals a * (b * p), so the right-hand matrix acts
// first.
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);

}  // namespace engine
