#pragma once
// Small vector maths for transforms: 3-vectors, rotations as quaternions, colours.
#include <cmath>

namespace eng {

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3& operator+=(const Vec3& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    bool operator==(const Vec3& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const Vec3& o) const { return !(*this == o); }
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    static Vec3 scale(const Vec3& a, const Vec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
};

// Component-wise inverse where a zero component maps to zero: undoing a scale of 0 cannot
// recover anything, and must never produce infinities or NaN.
inline Vec3 safeInverse(const Vec3& s) {
    auto inv = [](float v) { return v == 0.0f ? 0.0f : 1.0f / v; };
    return {inv(s.x), inv(s.y), inv(s.z)};
}

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    static Quat identity() { return {}; }
    Quat operator*(const Quat& b) const {
        const Quat& a = *this;
        return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }
    Quat conjugate() const { return {-x, -y, -z, w}; }
    Quat normalized() const {
        float n = std::sqrt(x * x + y * y + z * z + w * w);
        if (!(n > 0.0f) || !std::isfinite(n)) return identity();
        return {x / n, y / n, z / n, w / n};
    }
    Vec3 rotate(const Vec3& v) const {
        // v' = q * v * q^-1, expanded.
        Vec3 u{x, y, z};
        auto cross = [](const Vec3& a, const Vec3& b) {
            return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
        };
        Vec3 t = cross(u, v) * 2.0f;
        return v + t * w + cross(u, t);
    }
    static Quat axisAngle(const Vec3& axis, float degrees) {
        float r = degrees * 3.14159265358979f / 180.0f * 0.5f;
        float s = std::sin(r);
        return {axis.x * s, axis.y * s, axis.z * s, std::cos(r)};
    }
    // Euler angles in degrees, applied about z first, then x, then y (the usual order of a
    // y-up left-handed 2D/3D scene): q = qy * qx * qz.
    static Quat euler(const Vec3& deg) {
        return (axisAngle({0, 1, 0}, deg.y) * axisAngle({1, 0, 0}, deg.x) * axisAngle({0, 0, 1}, deg.z)).normalized();
    }
    // Angles in degrees in [0, 360), the inverse of euler().
    Vec3 eulerAngles() const;
};

inline Vec3 Quat::eulerAngles() const {
    // Rotation matrix entries needed for the y-x-z decomposition.
    const Quat q = normalized();
    float m12 = 2.0f * (q.y * q.z - q.w * q.x);  // row 1, column 2
    float sx = -m12;
    if (sx > 1.0f) sx = 1.0f;
    if (sx < -1.0f) sx = -1.0f;
    float ax = std::asin(sx);
    float ay, az;
    if (std::fabs(sx) < 0.999999f) {
        float m02 = 2.0f * (q.x * q.z + q.w * q.y);
        float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
        float m10 = 2.0f * (q.x * q.y + q.w * q.z);
        float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
        ay = std::atan2(m02, m22);
        az = std::atan2(m10, m11);
    } else {
        float m01 = 2.0f * (q.x * q.y - q.w * q.z);
        float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
        ay = 0.0f;
        az = std::atan2(-m01, m00);
    }
    auto deg = [](float r) {
        float d = r * 180.0f / 3.14159265358979f;
        if (d < 0) d += 360.0f;
        if (d >= 360.0f) d -= 360.0f;
        return d + 0.0f;  // never -0
    };
    return {deg(ax), deg(ay), deg(az)};
}

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Color& o) const { return !(*this == o); }
};

}  // namespace eng
