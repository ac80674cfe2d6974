/*
 * Implements the quaternion and matrix arithmetic that transforms are built on. Euler composes
 * three AngleAxis turns and EulerAngles undoes exactly that order, so the two must change
 * together. TRS turns a position, rotation and scale into a column-major matrix, which
 * MultiplyPoint applies and InverseAffine undoes. Degenerate input gets a fallback instead of a
 * division by zero: Normalized and InverseAffine return the identity.
 */
#include "platform/core/math.h"

#include <algorithm>

namespace plat {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// fmod keeps the sign of its dividend: 750 gives 30 directly, while -30 stays -30 and is lifted to
// 330.
float Repeat360(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    if (r < 0) r += 360.0f;
    // A tiny negative remainder such as -1e-9 plus 360 rounds to 360 itself, which the half-open
    // range excludes.
    if (r >= 360.0f) r = 0.0f;
    return r;
}

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
    // A unit axis (the fixed x, y and z of Euler) has length sqrt(1) = 1, and dividing by 1
    // changes no bit, signed zeros included: skip the square root and the divisions.
    const Vec3 n = Vec3::Dot(axis, axis) == 1.0f ? axis : axis.Normalized();
    // A quaternion acts twice on the vector it turns, hence half the angle: 90 degrees about y
    // gives (0, 0.707, 0, 0.707).
    const float half = degrees * kDeg2Rad * 0.5f;
    // No turn (most of Euler's three) needs no sine: sin(+-0) is +-0 and cos(+-0) is 1.
    const float s = half == 0.0f ? half : std::sin(half);
    const float c = half == 0.0f ? 1.0f : std::cos(half);
    return {n.x * s, n.y * s, n.z * s, c};
}

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
    // Rotation about z first, then x, then y.
    return AngleAxis(yDeg, {0, 1, 0}) * AngleAxis(xDeg, {1, 0, 0}) * AngleAxis(zDeg, {0, 0, 1});
}

Quat Quat::Normalized() const {
    float l = std::sqrt(x * x + y * y + z * z + w * w);
    if (l < 1e-12f) return Identity();
    return {x / l, y / l, z / l, w / l};
}

Quat Quat::Slerp(Quat a, Quat b, float t) {
    t = Clamp01(t);
    float d = Dot(a, b);
    // q and -q are the same rotation; flipping b makes the blend take the shorter way round.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Ends within about 1.8 degrees on the arc: sin(theta) nears 0 and the divisions below would
    // break down, so a straight blend is normalised instead. This also keeps a dot product rounded
    // above 1 away from acos.
    if (d > 0.9995f) {
        Quat r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
               a.w + (b.w - a.w) * t};
        return r.Normalized();
    }
    float theta = std::acos(d);
    float s = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / s;
    float wb = std::sin(t * theta) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .Normalized();
}

Vec3 Quat::EulerAngles() const {
    // Inverse of Euler(): q = Ry * Rx * Rz.
    Quat q = Normalized();
    float sinX = 2.0f * (q.w * q.x - q.y * q.z);
    // Rounding can push the sine just past 1, where asin gives NaN.
    sinX = std::clamp(sinX, -1.0f, 1.0f);
    float ex = std::asin(sinX);
    float ey, ez;
    // Past about 89.2 degrees of pitch, y and z turn about the same axis and only their
    // combination can be recovered. The other branch gives it all to y: Euler(90, 50, 20) comes
    // back as about (90, 30, 0).
    if (std::fabs(sinX) < 0.9999f) {
        ey = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
        ez = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
    } else {
        ey = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
        ez = 0;
    }
    return {Repeat360(ex * kRad2Deg), Repeat360(ey * kRad2Deg), Repeat360(ez * kRad2Deg)};
}

Mat4 Mat4::Identity() {
    Mat4 r;
    for (int i = 0; i < 4; ++i) r.m[i][i] = 1;
    return r;
}

Mat4 Mat4::Perspective(float fovYDeg, float aspect, float zNear, float zFar) {
    Mat4 r;
    float f = 1.0f / std::tan(fovYDeg * kDeg2Rad * 0.5f);
    r.at(0, 0) = f / aspect;
    r.at(1, 1) = f;
    // Depth maps to -1..1 along -z. With zNear 1 and zFar 101, z = -1 gives (1.02 - 2.02) / 1 = -1
    // and z = -101 gives (103.02 - 2.02) / 101 = 1.
    r.at(2, 2) = (zFar + zNear) / (zNear - zFar);
    r.at(2, 3) = 2.0f * zFar * zNear / (zNear - zFar);
    r.at(3, 2) = -1.0f;
    return r;
}

Mat4 Mat4::TRS(Vec3 t, Quat q, Vec3 s) {
    // The rotation matrix straight from the quaternion, columns scaled.
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Mat4 r;
    r.m[0] = {(1 - 2 * (yy + zz)) * s.x, 2 * (xy + wz) * s.x, 2 * (xz - wy) * s.x, 0};
    r.m[1] = {2 * (xy - wz) * s.y, (1 - 2 * (xx + zz)) * s.y, 2 * (yz + wx) * s.y, 0};
    r.m[2] = {2 * (xz + wy) * s.z, 2 * (yz - wx) * s.z, (1 - 2 * (xx + yy)) * s.z, 0};
    r.m[3] = {t.x, t.y, t.z, 1};
    return r;
}

Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a.at(row, k) * b.at(k, col);
            r.at(row, col) = s;
        }
    return r;
}

Vec3 Mat4::MultiplyPoint(Vec3 p) const {
    float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
    float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
    float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
    float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
    // Affine matrices leave w at 1 and skip the division; a w near 0 returns the undivided
    // coordinates rather than infinities.
    if (std::fabs(w) > 1e-12f && w != 1.0f) return {x / w, y / w, z / w};
    return {x, y, z};
}

Mat4 Mat4::InverseAffine() const {
    // General 3x3 inverse (scale may be non-uniform), then the translation.
    float a = at(0, 0), b = at(0, 1), c = at(0, 2);
    float d = at(1, 0), e = at(1, 1), f = at(1, 2);
    float g = at(2, 0), h = at(2, 1), i = at(2, 2);
    float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    float det = a * A + b * B + c * C;
    Mat4 r = Identity();
    // The limit is absolute: a uniform scale of 1e-7 has a determinant of 1e-21 and counts as
    // singular.
    if (std::fabs(det) < 1e-20f) return r;
    float inv = 1.0f / det;
    r.at(0, 0) = A * inv;
    r.at(0, 1) = -(b * i - c * h) * inv;
    r.at(0, 2) = (b * f - c * e) * inv;
    r.at(1, 0) = B * inv;
    r.at(1, 1) = (a * i - c * g) * inv;
    r.at(1, 2) = -(a * f - c * d) * inv;
    r.at(2, 0) = C * inv;
    r.at(2, 1) = -(a * h - b * g) * inv;
    r.at(2, 2) = (a * e - b * d) * inv;
    Vec3 t{at(0, 3), at(1, 3), at(2, 3)};
    // Needs the finished 3x3 part, since the inverse moves by minus that part times t: scale 2
    // with t.x = 6 gives -3.
    for (int row = 0; row < 3; ++row)
        r.at(row, 3) = -(r.at(row, 0) * t.x + r.at(row, 1) * t.y + r.at(row, 2) * t.z);
    return r;
}

}  // namespace plat
