#pragma once
// The slab test that ray casts are made of, shared by the exact cast and its index.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace plat::slab {

using Float3 = std::array<float, 3>;

// A ray o + t d, t >= 0, with what every slab test needs worked out once.
struct Ray {
    Ray(const Float3& origin, const Float3& dir) : o(origin) {
        for (int k = 0; k < 3; ++k) {
            // Near-parallel components are treated as parallel: 1/d would overflow and
            // the 0 * inf of a ray on a slab's face would poison the interval with NaN.
            parallel[k] = std::fabs(dir[k]) < 1e-30f;
            inv[k] = parallel[k] ? 0 : 1.0f / dir[k];
        }
    }
    Float3 o, inv;
    std::array<bool, 3> parallel;
};

// Entry distance of the ray into the box [lo, hi], if within maxT (0 when inside).
inline std::optional<float> Cast(const Ray& ray, const Float3& lo, const Float3& hi, float maxT) {
    float tNear = 0;
    float tFar = maxT;
    for (int k = 0; k < 3; ++k) {
        if (!(lo[k] <= hi[k])) return std::nullopt;  // NaN bounds would look like a hit
        if (ray.parallel[k]) {
            if (ray.o[k] < lo[k] || ray.o[k] > hi[k]) return std::nullopt;
            continue;
        }
        const float t1 = (lo[k] - ray.o[k]) * ray.inv[k];
        const float t2 = (hi[k] - ray.o[k]) * ray.inv[k];
        tNear = std::max(tNear, std::min(t1, t2));
        tFar = std::min(tFar, std::max(t1, t2));
    }
    if (tNear > tFar) return std::nullopt;
    return tNear;
}

}  // namespace plat::slab
