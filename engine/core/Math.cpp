/*
 * Provides scalar helpers, vectors, colors, quaternions and 4x4 matrices as plain calculations
 * that keep no state. Angles go in and out in degrees and are turned into radians inside.
 * Quaternions and matrices share one convention: vectors are columns, translation sits in the last
 * column, and in a product the right operand applies first. Euler, EulerAngles and Rotate depend
 * on each other through it, so a change of sign or order in one must be made in the others.
 * Degenerate input gets a fixed fallback, such as a zero vector, the identity or a zero matrix.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <iterator>

namespace engine {

// The ends may be in falling order: a = 10, b = 0, value = 2.5 gives -7.5 / -10 = 0.75.
float Mathf::InverseLerp(float a, float b, float value) {
    if (a == b) {
        return 0.0f;
    }
    return Clamp01((value - a) / (b - a));
}

// Lands exactly on the target instead of overshooting. A negative maxDelta moves away from it:
// from 5 towards 8 with -1 gives 4.
float Mathf::MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) {
        return target;
    }
    return current + (target > current ? maxDelta : -maxDelta);
}

float Mathf::Repeat(float t, float length) {
    if (length <= 0.0f) {
        return 0.0f;
    }
    // Floor makes negative input wrap upwards: t = -1, length = 3 gives -1 + 3 = 2. The clamp
    // absorbs rounding, so the result can equal length itself.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

// Rises from 0 to length and falls back over a period of twice the length: t = 4, length = 3 gives
// 3 - |4 - 3| = 2.
float Mathf::PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

float Mathf::SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    // The slope is zero at both ends: 0.25 becomes 0.15625, while 0.5 stays 0.5.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

// Shortest signed turn, above -180 and up to 180: from 350 to 10 is 20, from 10 to 350 is -20, and
// a half turn is +180.
float Mathf::DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) {
        delta -= 360.0f;
    }
    return delta;
}

Vector2 Vector2::Normalized() const {
    float length = Magnitude();
    return length > Mathf::Epsilon ? *this / length : Zero();
}

Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

// Goes past the ends when t is outside 0 to 1, which Lerp prevents by clamping.
Vector2 Vector2::LerpUnclamped(Vector2 a, Vector2 b, float t) {
    return a + (b - a) * t;
}

Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistance) {
    Vector2 toTarget = target - current;
    float distance = toTarget.Magnitude();
    // The zero test matters when maxDistance is negative: the first test then fails and the step
    // below would divide by zero.
    if (distance <= maxDistance || distance == 0.0f) {
        return target;
    }
    return current + toTarget / distance * maxDistance;
}

// Too short a vector gives exactly zero, which AngleAxis and LookRotation test for.
Vector3 Vector3::Normalized() const {
    float length = Magnitude();
    return length > Mathf::Epsilon ? *this / length : Zero();
}

float Vector3::Distance(Vector3 a, Vector3 b) {
    return (a - b).Magnitude();
}

Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector3 Vector3::LerpUnclamped(Vector3 a, Vector3 b, float t) {
    return a + (b - a) * t;
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistance) {
    Vector3 toTarget = target - current;
    float distance = toTarget.Magnitude();
    if (distance <= maxDistance || distance == 0.0f) {
        return target;
    }
    return current + toTarget / distance * maxDistance;
}

Color Color::Lerp(Color a, Color b, float t) {
    t = Mathf::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// Turns by b first and then by a, so swapping the operands changes the result.
Quaternion operator*(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Vector3 operator*(Quaternion q, Vector3 v) {
    // v' = v + 2w(u x v) + 2u x (u x v), with u the vector part.
    Vector3 u{q.x, q.y, q.z};
    // Shared by both terms of the formula. It holds for unit quaternions: a quarter turn about y
    // takes (0, 0, 1) to (1, 0, 0).
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * q.w + Vector3::Cross(u, t);
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.Normalized();
    if (n.SqrMagnitude() == 0.0f) {
        return Identity();
    }
    // A quaternion stores half the angle: 90 degrees about y gives about (0, 0.7071, 0, 0.7071).
    float half = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees) {
    // Applied z first, then x, then y: q = qy * qx * qz.
    Quaternion qx = AngleAxis(xDegrees, Vector3::Right());
    Quaternion qy = AngleAxis(yDegrees, Vector3::Up());
    Quaternion qz = AngleAxis(zDegrees, Vector3::Forward());
    return qy * qx * qz;
}

Quaternion Quaternion::Normalized() const {
    float length = std::sqrt(x * x + y * y + z * z + w * w);
    if (length < Mathf::Epsilon) {
        return Identity();
    }
    return {x / length, y / length, z / length, w / length};
}

namespace {

// Maps into 0 up to but not including 360. fmod keeps the sign, so -450 becomes -90 and then 270.
float WrapDegrees(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f) {
        wrapped += 360.0f;
    }
    // Keeps -0.0001 from showing as 359.9999 after the round trip.
    if (wrapped > 360.0f - 1e-4f) {
        wrapped = 0.0f;
    }
    return wrapped;
}

}  // namespace

Vector3 Quaternion::EulerAngles() const {
    // Inverse of qy * qx * qz, read off the rotation matrix R = Ry Rx Rz.
    Quaternion q = Normalized();
    float m12 = 2.0f * (q.y * q.z - q.w * q.x);  // -sin(x)
    // Rounding can push the value slightly past 1, where asin returns NaN.
    float sinX = Mathf::Clamp(-m12, -1.0f, 1.0f);
    // x comes out between -90 and 90 before wrapping, so other angles may return for the same
    // rotation: Euler(100, 0, 0) reads back as about (80, 180, 180).
    float xr = std::asin(sinX);
    float yr = 0.0f;
    float zr = 0.0f;
    // Near the poles cos(x) is almost zero, and with it the four elements read here, so atan2
    // would work on noise.
    if (std::fabs(sinX) < 0.99999f) {
        float m02 = 2.0f * (q.x * q.z + q.w * q.y);
        float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
        float m10 = 2.0f * (q.x * q.y + q.w * q.z);
        float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
        // Both arguments carry the same factor cos(x), which is positive here and cancels out.
        yr = std::atan2(m02, m22);
        zr = std::atan2(m10, m11);
    } else {
        // Gimbal lock: put the whole turn into y.
        float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
        float m20 = 2.0f * (q.x * q.z - q.w * q.y);
        // With x at 90 only y - z can be told, so Euler(90, 30, 10) reads back as about (90, 20,
        // 0).
        yr = std::atan2(-m20, m00);
    }
    return {WrapDegrees(xr * Mathf::Rad2Deg), WrapDegrees(yr * Mathf::Rad2Deg),
            WrapDegrees(zr * Mathf::Rad2Deg)};
}

// Turns the z axis onto forward and the y axis as near to up as a right angle allows.
Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.Normalized();
    if (f.SqrMagnitude() == 0.0f) {
        return Identity();
    }
    Vector3 r = Vector3::Cross(up, f);
    if (r.SqrMagnitude() < 1e-12f) {
        // Up parallel to forward: any right works; pick one off the world axes.
        r = Vector3::Cross(std::fabs(f.y) < 0.9f ? Vector3::Up() : Vector3::Forward(), f);
    }
    r = r.Normalized();
    // Already of unit length, because f and r are unit vectors at right angles.
    Vector3 u = Vector3::Cross(f, r);
    // Columns of the rotation matrix are r, u, f.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch divides by four times one component of q, chosen to be well away from zero. For
    // forward (0, 0, -1) and up (0, 1, 0) the trace is -1, so w is 0 and this branch would divide
    // by zero; the m11 branch gets s = 4 and q = (0, 1, 0, 0).
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // q and -q are the same rotation, so the sign is dropped and the result stays within 0 to 180.
    float dot = std::fabs(Dot(a.Normalized(), b.Normalized()));
    // acos returns NaN for a value rounded above 1.
    dot = std::min(dot, 1.0f);
    return 2.0f * std::acos(dot) * Mathf::Rad2Deg;
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    float dot = Dot(a, b);
    // Negating b keeps its rotation but makes the blend take the shorter way round.
    if (dot < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        dot = -dot;
    }
    // sin(theta) is close to zero here, so a straight blend replaces the division. The limit is a
    // theta of about 1.8 degrees, or rotations about 3.6 degrees apart.
    if (dot > 0.9995f) {
        Quaternion q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                     a.w + (b.w - a.w) * t};
        return q.Normalized();
    }
    float theta = std::acos(dot);
    float sinTheta = std::sin(theta);
    float wa = std::sin((1.0f - t) * theta) / sinTheta;
    float wb = std::sin(t * theta) / sinTheta;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

// Relies on a default Matrix4x4 being the identity, as Scale does.
Matrix4x4 Matrix4x4::Translate(Vector3 t) {
    Matrix4x4 result;
    result.m[0][3] = t.x;
    result.m[1][3] = t.y;
    result.m[2][3] = t.z;
    return result;
}

Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
    // The formulas below hold for unit length; another length would distort the matrix.
    q = q.Normalized();
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Matrix4x4 r;
    r.m[0][0] = 1 - 2 * (yy + zz);
    r.m[0][1] = 2 * (xy - wz);
    r.m[0][2] = 2 * (xz + wy);
    r.m[1][0] = 2 * (xy + wz);
    r.m[1][1] = 1 - 2 * (xx + zz);
    r.m[1][2] = 2 * (yz - wx);
    r.m[2][0] = 2 * (xz - wy);
    r.m[2][1] = 2 * (yz + wx);
    r.m[2][2] = 1 - 2 * (xx + yy);
    return r;
}

Matrix4x4 Matrix4x4::Scale(Vector3 s) {
    Matrix4x4 result;
    result.m[0][0] = s.x;
    result.m[1][1] = s.y;
    result.m[2][2] = s.z;
    return result;
}

// Scales, then rotates, then moves: (1, 0, 0) scaled by 2, turned 90 degrees about y and moved by
// (5, 0, 0) ends at (5, 0, -2).
Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion r, Vector3 s) {
    return Translate(t) * Rotate(r) * Scale(s);
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 result;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += a.m[row][k] * b.m[k][col];
            }
            result.m[row][col] = sum;
        }
    }
    return result;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    float x = m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3];
    float y = m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3];
    float z = m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3];
    float w = m[3][0] * p.x + m[3][1] * p.y + m[3][2] * p.z + m[3][3];
    // Divides for projective matrices; a w of 1 needs no division and a w of 0 allows none.
    if (w != 1.0f && w != 0.0f) {
        return {x / w, y / w, z / w};
    }
    return {x, y, z};
}

// Leaves out the translation column, as fits directions.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
            m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

Matrix4x4 Matrix4x4::Inverse() const {
    // Gauss-Jordan on [M | I]; a singular matrix gives all zeros.
    float a[4][8];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            a[r][c] = m[r][c];
            a[r][c + 4] = r == c ? 1.0f : 0.0f;
        }
    }
    for (int col = 0; col < 4; ++col) {
        // The largest remaining entry becomes the pivot, which limits rounding errors and avoids a
        // zero on the diagonal.
        int pivot = col;
        for (int r = col + 1; r < 4; ++r) {
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) {
                pivot = r;
            }
        }
        // The limit is absolute, so a matrix with a tiny scale, such as 1e-13, also counts as
        // singular.
        if (std::fabs(a[pivot][col]) < 1e-12f) {
            Matrix4x4 zero;
            for (auto& row : zero.m) {
                std::fill(std::begin(row), std::end(row), 0.0f);
            }
            return zero;
        }
        if (pivot != col) {
            for (int c = 0; c < 8; ++c) {
                std::swap(a[pivot][c], a[col][c]);
            }
        }
        float inv = 1.0f / a[col][col];
        for (int c = 0; c < 8; ++c) {
            a[col][c] *= inv;
        }
        // Clears the column above and below the pivot, so no back substitution is needed and the
        // right half ends up as the inverse.
        for (int r = 0; r < 4; ++r) {
            if (r != col && a[r][col] != 0.0f) {
                // Copied first, because the loop overwrites a[r][col] when c reaches col.
                float factor = a[r][col];
                for (int c = 0; c < 8; ++c) {
                    a[r][c] -= factor * a[col][c];
                }
            }
        }
    }
    Matrix4x4 result;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            result.m[r][c] = a[r][c + 4];
        }
    }
    return result;
}

// Exact comparison without tolerance; a matrix holding a NaN is not equal even to itself.
bool Matrix4x4::operator==(const Matrix4x4& o) const {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (m[r][c] != o.m[r][c]) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace engine
