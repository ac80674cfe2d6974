#include "platform/core/collider.h"

#include <limits>

namespace plat {

void BoxCollider::WorldBounds(Vec3& min, Vec3& max) const {
    const Mat4 m = transform().LocalToWorld();
    const Vec3 h = size * 0.5f;
    constexpr float inf = std::numeric_limits<float>::infinity();
    min = {inf, inf, inf};
    max = {-inf, -inf, -inf};
    for (int i = 0; i < 8; ++i) {
        Vec3 corner{center.x + ((i & 1) ? h.x : -h.x), center.y + ((i & 2) ? h.y : -h.y),
                    center.z + ((i & 4) ? h.z : -h.z)};
        Vec3 w = m.MultiplyPoint(corner);
        min = {std::min(min.x, w.x), std::min(min.y, w.y), std::min(min.z, w.z)};
        max = {std::max(max.x, w.x), std::max(max.y, w.y), std::max(max.z, w.z)};
    }
}

}  // namespace plat
