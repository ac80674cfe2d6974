#pragma once
// Small value types for transforms and colours. Rotations are unit quaternions;
// angles at the API are degrees, as scene designers think in them.
#include <array>
#include <cmath>
#include <cstdint>

namespace plat {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2 {
    float x = 0, y = 0;
    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend bool operator==(Vec2 a, Vec2 b) = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
    friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend Vec3 operator*(float s, Vec3 a) { return a * s; }
    friend Vec3 operator/(Vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
    Vec3& operator+=(Vec3 b) { x += b.x; y += b.y; z += b.z; return *this; }
    Vec3& operator-=(Vec3 b) { x -= b.x; y -= b.y; z -= b.z; return *this; }
    friend bool operator==(Vec3 a, Vec3 b) = default;
    static Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static Vec3 Cross(Vec3 a, Vec3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    float Length() const { return std::sqrt(Dot(*this, *this)); }
    Vec3 Normalized() const {
        float l = Length();
        return l > 1e-12f ? *this / l : Vec3{};
    }
};

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    friend bool operator==(Quat a, Quat b) = default;
    static Quat Identity() { return {}; }
    static Quat AngleAxis(float degrees, Vec3 axis);
    // Applied in the order z, x, y (roll, pitch, yaw) about fixed axes.
    static Quat Euler(float xDeg, float yDeg, float zDeg);
    static Quat Euler(Vec3 e) { return Euler(e.x, e.y, e.z); }
    static Quat Slerp(Quat a, Quat b, float t);  // t clamped to [0, 1]
    static float Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    Quat Normalized() const;
    Quat Inverse() const { return {-x, -y, -z, w}; }
    Vec3 EulerAngles() const;  // degrees, each in [0, 360)
    // In the header, so that the world values, turns and casts made of them inline the
    // arithmetic: the same operations in the same order, so the same bits.
    friend Quat operator*(Quat a, Quat b) {
        return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
                a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }
    friend Vec3 operator*(Quat q, Vec3 v) {
        const Vec3 u{q.x, q.y, q.z};
        const Vec3 t = Vec3::Cross(u, v) * 2.0f;
        return v + t * q.w + Vec3::Cross(u, t);
    }
};

// Column-major 4x4 matrix, m[col][row], as OpenGL expects it.
struct Mat4 {
    std::array<std::array<float, 4>, 4> m{};
    static Mat4 Identity();
    static Mat4 Perspective(float fovYDeg, float aspect, float zNear, float zFar);
    static Mat4 TRS(Vec3 t, Quat r, Vec3 s);
    float& at(int row, int col) { return m[col][row]; }
    float at(int row, int col) const { return m[col][row]; }
    friend Mat4 operator*(const Mat4& a, const Mat4& b);
    Vec3 MultiplyPoint(Vec3 p) const;
    Mat4 InverseAffine() const;
    friend bool operator==(const Mat4& a, const Mat4& b) = default;
};

// 8-bit colour, the form the game's tables use.
struct Color32 {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    friend bool operator==(Color32 a, Color32 b) = default;
};

float Clamp01(float v);
float Repeat360(float degrees);

}  // namespace plat
