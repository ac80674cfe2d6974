#include "platform/core/collider.h"

#include <cmath>

namespace plat {

void BoxCollider::WorldBounds(Vec3& min, Vec3& max) const {
    // Centre through the full transform, half-extents through the absolute rotation-scale
    // part: the bounds of the rotated box without visiting its eight corners.
    const Mat4 m = transform().LocalToWorld();
    const Vec3 h = size_ * 0.5f;
    Vec3 c{m.at(0, 0) * center_.x + m.at(0, 1) * center_.y + m.at(0, 2) * center_.z + m.at(0, 3),
           m.at(1, 0) * center_.x + m.at(1, 1) * center_.y + m.at(1, 2) * center_.z + m.at(1, 3),
           m.at(2, 0) * center_.x + m.at(2, 1) * center_.y + m.at(2, 2) * center_.z + m.at(2, 3)};
    Vec3 e{std::fabs(m.at(0, 0)) * std::fabs(h.x) + std::fabs(m.at(0, 1)) * std::fabs(h.y) +
               std::fabs(m.at(0, 2)) * std::fabs(h.z),
           std::fabs(m.at(1, 0)) * std::fabs(h.x) + std::fabs(m.at(1, 1)) * std::fabs(h.y) +
               std::fabs(m.at(1, 2)) * std::fabs(h.z),
           std::fabs(m.at(2, 0)) * std::fabs(h.x) + std::fabs(m.at(2, 1)) * std::fabs(h.y) +
               std::fabs(m.at(2, 2)) * std::fabs(h.z)};
    min = c - e;
    max = c + e;
}

}  // namespace plat
