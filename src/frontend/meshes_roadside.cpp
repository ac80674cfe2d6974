// The roadside's big props: billboards on their posts, the concrete pillars and the street
// lamps. Built in
// metres for the size their objects are given and squeezed into the unit box at the end.
#include "frontend/meshes_models.h"

#include "frontend/mesh_kit.h"
#include "frontend/street_atlas.h"

#include <cmath>

namespace fe {

namespace {

using meshkit::Builder;
using meshkit::Clamp01;
using meshkit::IntoUnitBox;
using meshkit::Uv;
using plat::Vec3;

Uv At(const atlas::Area& a, float s, float t) { return {a.U(Clamp01(s)), a.V(Clamp01(t))}; }

}  // namespace

// A lit advert in a steel frame, facing the hero (-z), on a galvanised back; a saddle under
// its middle where the post meets it and floodlights on arms below the face. The frame fills
// the box the hero crashes into.
void BuildBillboard(MeshData& m) {
    const Vec3 size{10, 8, 1};
    constexpr float kBottom = -3.2f, kTop = 4.0f, kHalfX = 5.0f, kBar = 0.16f;
    constexpr float kFaceX = kHalfX - kBar, kFaceBottom = kBottom + kBar, kFaceTop = kTop - kBar;
    auto steel = [](Vec3 p, Vec3) { return At(atlas::kFrameSteel, p.x / 10 + 0.5f, 0.3f); };
    Builder b(m, [&](Vec3 p, Vec3 n) {
        if (n.z < -0.7f) return At(atlas::kAdvert, (p.x + kFaceX) / (2 * kFaceX), (p.y - kFaceBottom) / (kFaceTop - kFaceBottom));
        return steel(p, n);
    });
    b.Box({0, (kFaceBottom + kFaceTop) * 0.5f, -0.15f}, {kFaceX, (kFaceTop - kFaceBottom) * 0.5f, 0.05f});
    b.SetUv([](Vec3 p, Vec3 n) {
        const float across = std::fabs(n.x) > 0.7f ? p.z + 0.5f : p.x / 10 + 0.5f;
        return At(atlas::kPanelBack, across, (p.y + 4) / 8);
    });
    b.Box({0, (kBottom + kTop) * 0.5f, 0.2f}, {kHalfX - 0.05f, (kTop - kBottom) * 0.5f - 0.05f, 0.3f});
    b.SetUv(steel);
    // The frame stands proud of the face, so the advert sits in a shadowed recess.
    for (float y : {kBottom + kBar * 0.5f, kTop - kBar * 0.5f}) b.BevelBox({0, y, -0.15f}, {kHalfX, kBar * 0.5f, 0.35f}, 0.04f);
    for (float x : {-1.0f, 1.0f})
        b.BevelBox({x * (kHalfX - kBar * 0.5f), (kBottom + kTop) * 0.5f, -0.15f}, {kBar * 0.5f, (kTop - kBottom) * 0.5f, 0.35f}, 0.04f);
    b.Box({0, (kBottom - 4) * 0.5f, 0}, {0.55f, (kBottom + 4) * 0.5f, 0.45f});  // the saddle on the post
    // Floodlights, too small to see on a far copy.
    if (b.coarse()) {
        IntoUnitBox(m, size);
        return;
    }
    for (float x : {-3.6f, -1.2f, 1.2f, 3.6f}) {
        b.Box({x, kBottom - 0.35f, -0.2f}, {0.04f, 0.35f, 0.04f});
        b.Box({x, kBottom - 0.7f, -0.3f}, {0.04f, 0.04f, 0.14f});
        b.SetUv([](Vec3, Vec3 n) { return n.y > 0.7f ? Uv{atlas::kLampU, atlas::kLampV} : At(atlas::kFrameSteel, 0.2f, 0.3f); });
        b.Box({x, kBottom - 0.62f, -0.4f}, {0.22f, 0.1f, 0.1f});
        b.SetUv(steel);
    }
    IntoUnitBox(m, size);
}

// The billboard's post: a steel column on a bolted foot plate, with a collar where the
// saddle takes it.
void BuildBillboardPost(MeshData& m) {
    const Vec3 size{0.8f, 13, 0.8f};
    Builder b(m, [](Vec3 p, Vec3) { return At(atlas::kFrameSteel, 0.1f + p.x * 0.2f, 0.5f + p.z * 0.4f); });
    b.BevelBox({0, -6.35f, 0}, {0.4f, 0.15f, 0.4f}, 0.03f);
    b.Tube({0, -6.2f, 0}, {0, 6.5f, 0}, 0.3f, 0.26f, 8, false);
    b.Box({0, 6.0f, 0}, {0.34f, 0.25f, 0.34f});
    IntoUnitBox(m, size);
}

// A concrete column under the street's overpasses: a square foot striped for drivers, a
// round shaft flaring into a head, and a square cap. The picture runs from foot to top, so
// its stains hang from the head and its grime rises from the foot.
void BuildPillar(MeshData& m) {
    const Vec3 size{3, 24, 3};
    constexpr float kHalf = 1.5f, kFoot = -12 + 0.9f, kHead = 9.6f, kCap = 10.8f, kShaft = 1.1f;
    // The foot and the cap take the picture across each face; the shaft once around it,
    // mirrored at the back so the seam never shows.
    const auto faces = [](Vec3 p, Vec3 n) {
        return Uv{Clamp01((std::fabs(n.x) > 0.7f ? p.z : p.x) / 3 + 0.5f), Clamp01(p.y / 24 + 0.5f)};
    };
    Builder b(m, faces);
    b.BevelBox({0, (kFoot - 12) * 0.5f, 0}, {kHalf, (kFoot + 12) * 0.5f, kHalf}, 0.06f);
    b.BevelBox({0, (kCap + 12) * 0.5f, 0}, {kHalf, (12 - kCap) * 0.5f, kHalf}, 0.06f);
    b.SetUv([](Vec3 p, Vec3 n) {
        return Uv{Clamp01(std::fabs(std::atan2(n.z, n.x)) / 3.14159265f), Clamp01(p.y / 24 + 0.5f)};
    });
    b.Tube({0, kFoot, 0}, {0, kHead, 0}, kShaft, kShaft, 12, false);
    b.Tube({0, kHead, 0}, {0, kCap, 0}, kShaft, kHalf * 0.98f, 12, false);
    IntoUnitBox(m, size);
}

// A street lamp: a steel pole on a foot, a lantern of lit glass on a collar, and a conical
// roof. The lantern is as wide as the post's box; the pole half that.
void BuildLampPost(MeshData& m) {
    const Vec3 size{0.4f, 12, 0.4f};
    auto steel = [](Vec3 p, Vec3) { return At(atlas::kFrameSteel, 0.1f + p.x, 0.5f + p.z); };
    Builder b(m, steel);
    b.BevelBox({0, -5.8f, 0}, {0.17f, 0.2f, 0.17f}, 0.03f);
    b.Tube({0, -5.6f, 0}, {0, 5.1f, 0}, 0.1f, 0.07f, 8, false);
    if (!b.coarse()) b.Box({0, 5.1f, 0}, {0.1f, 0.08f, 0.1f});
    b.SetUv([](Vec3, Vec3) { return Uv{atlas::kLampU, atlas::kLampV}; });
    b.Tube({0, 5.15f, 0}, {0, 5.75f, 0}, 0.16f, 0.2f, 8);
    b.SetUv(steel);
    b.Tube({0, 5.75f, 0}, {0, 6.0f, 0}, 0.2f, 0.03f, 8, false);
    IntoUnitBox(m, size);
}

}  // namespace fe
