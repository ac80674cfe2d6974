// The enemies' own models: the figures' heads, visors and rifles, and the helicopter's
// parts. Each is built in metres for the object that wears it and squeezed into the unit
// box at the end, so the object keeps its size; a few attachments (the rotor mast, the
// skids' struts, the tail fin) reach past their box to meet the part they hang from.
#include "frontend/meshes_models.h"

#include "frontend/mesh_kit.h"

#include <cmath>
#include <vector>

namespace fe {

namespace {

using meshkit::Builder;
using meshkit::IntoUnitBox;
using meshkit::P2;
using meshkit::Uv;
using plat::Vec3;

// A side view's mapping: u along z over [z0, z1], v up over [y0, y1]; faces that do not
// face the side sample `inset` inside the edge, past the picture's outlines.
meshkit::UvOf SideUv(float z0, float z1, float y0, float y1, float inset) {
    return [=](Vec3 p, Vec3 n) {
        const float side = std::fabs(n.x) > 0.7f ? 0.0f : inset;
        const float z = p.z - n.z * side, y = p.y - n.y * side;
        return Uv{(z - z0) / (z1 - z0), (y - y0) / (y1 - y0)};
    };
}

// The helicopter picture's rows: the hull's side view on top, the tail boom's band under
// it, and a strip of plain metal for the skids and blades (pictures_enemies.cpp).
// (The picture is "heli_paint": "helicopter" is the home screen's.)
constexpr float kHeliHullRows = 100, kHeliTailTop = 102, kHeliTailBottom = 124, kHeliRows = 128;
constexpr Uv kSkidMetal{0.25f, 0.5f / kHeliRows * 2};
constexpr Uv kBladeMetal{0.75f, 0.5f / kHeliRows * 2};

}  // namespace

// A head a little narrower than tall, its face to +z, with a nose that breaks the outline
// from the side. The face picture wraps once around it.
void BuildHead(MeshData& m) {
    Builder b(m, [](Vec3, Vec3) { return Uv{0.5f, 0.45f}; });
    b.Ellipsoid({0, 0, 0}, {0.5f, 0.5f, 0.44f}, 8, 16);
    const Vec3 tip{0, -0.08f, 0.5f}, l{-0.07f, -0.16f, 0.4f}, r{0.07f, -0.16f, 0.4f}, top{0, 0.05f, 0.42f};
    b.Facet({tip, l, top}, {-1, 0, 1});
    b.Facet({tip, top, r}, {1, 0, 1});
    b.Facet({tip, r, l}, {0, -1, 1});
}

// A visor curved across the face like goggles' glass.
void BuildVisor(MeshData& m) {
    const Vec3 size{0.36f, 0.08f, 0.05f};
    constexpr float kRadius = 0.45f, kThick = 0.012f, kHalfHeight = 0.04f;
    constexpr int kSteps = 8;
    Builder b(m, [=](Vec3 p, Vec3) { return Uv{(p.x + 0.18f) / 0.36f, (p.y + kHalfHeight) / (2 * kHalfHeight)}; });
    const float reach = std::asin(0.18f / kRadius), centreZ = 0.025f - kRadius;
    auto at = [&](int i, float radius, float y) {
        const float a = -reach + 2 * reach * static_cast<float>(i) / kSteps;
        return Vec3{std::sin(a) * radius, y, centreZ + std::cos(a) * radius};
    };
    const Vec3 centre{0, 0, centreZ};
    for (int i = 0; i < kSteps; ++i) {
        const float ro = kRadius, ri = kRadius - kThick, h = kHalfHeight;
        const Vec3 mid = (at(i, ro, 0) + at(i + 1, ro, 0)) * 0.5f - centre;
        b.Facet({at(i, ro, -h), at(i + 1, ro, -h), at(i + 1, ro, h), at(i, ro, h)}, mid);
        b.Facet({at(i, ri, -h), at(i + 1, ri, -h), at(i + 1, ri, h), at(i, ri, h)}, -mid);
        b.Facet({at(i, ro, h), at(i + 1, ro, h), at(i + 1, ri, h), at(i, ri, h)}, {0, 1, 0});
        b.Facet({at(i, ro, -h), at(i + 1, ro, -h), at(i + 1, ri, -h), at(i, ri, -h)}, {0, -1, 0});
    }
    for (int i : {0, kSteps}) {
        const Vec3 side{i == 0 ? -1.0f : 1.0f, 0, 0};
        b.Facet({at(i, kRadius, -kHalfHeight), at(i, kRadius, kHalfHeight), at(i, kRadius - kThick, kHalfHeight),
                 at(i, kRadius - kThick, -kHalfHeight)},
                side);
    }
    IntoUnitBox(m, size);
}

// The gunmen's assault rifle, muzzle to +z: butt stock, receiver with a carrying sight,
// pistol grip, a curved magazine, the handguard and a thin barrel with its front sight.
// The sniper's longer box stretches the same rifle into a long gun.
void BuildSoldierRifle(MeshData& m) {
    const Vec3 size{0.12f, 0.14f, 0.95f};
    const float z0 = -0.475f, z1 = 0.475f, y0 = -0.07f, y1 = 0.07f;
    Builder b(m, SideUv(z0, z1, y0, y1, 0.008f));
    // Thicker than life across, so the rifle still reads in a gunman's hands down the street.
    b.SlabX({{-0.475f, 0.035f}, {-0.22f, 0.035f}, {-0.22f, -0.02f}, {-0.4f, -0.05f}, {-0.475f, -0.066f}}, -0.03f, 0.03f);
    b.BevelBox({0, 0.01f, -0.085f}, {0.04f, 0.035f, 0.14f}, 0.008f);  // receiver
    b.SlabX({{-0.1f, 0.045f}, {0.0f, 0.045f}, {0.0f, 0.07f}, {-0.1f, 0.07f}}, -0.012f, 0.012f);  // sight
    b.SlabX({{-0.17f, -0.02f}, {-0.125f, -0.02f}, {-0.14f, -0.07f}, {-0.185f, -0.07f}}, -0.022f, 0.022f);  // grip
    b.SlabX({{-0.065f, -0.02f}, {-0.005f, -0.02f}, {0.025f, -0.068f}, {-0.03f, -0.07f}}, -0.02f, 0.02f);  // magazine
    b.Tube({0, 0.01f, 0.055f}, {0, 0.01f, 0.26f}, 0.034f, 0.028f, 8);              // handguard
    b.Cylinder({0, 0.012f, 0.26f}, {0, 0.012f, 0.475f}, 0.012f, 6);                // barrel
    b.SlabX({{0.215f, 0.03f}, {0.235f, 0.03f}, {0.232f, 0.062f}, {0.22f, 0.062f}}, -0.006f, 0.006f);  // front sight
    IntoUnitBox(m, size);
}

// The helicopter's fuselage, nose to +z: a rounded cabin narrowing to the tail boom's
// joint, the engine housing with its exhausts and the rotor mast on the roof, stub wings
// with rocket pods, and the struts down to the skids.
void BuildHeliHull(MeshData& m) {
    const Vec3 size{3.2f, 2.6f, 5.5f};
    const meshkit::UvOf side = SideUv(-2.75f, 2.75f, -1.3f, 1.3f, 0.0f);
    const meshkit::UvOf paint = [side](Vec3 p, Vec3 n) {
        const Uv s = side(p, n);
        return Uv{s.u, 1 - (1 - s.v) * kHeliHullRows / kHeliRows};
    };
    Builder b(m, paint);
    b.Loft({{-2.75f, 0.32f, 0.32f, 0.38f},
            {-1.9f, 0.85f, 0.72f, 0.18f},
            {-0.9f, 1.22f, 0.98f, 0.05f},
            {0.5f, 1.3f, 1.05f, 0.0f},
            {1.6f, 1.15f, 0.95f, -0.05f},
            {2.35f, 0.75f, 0.7f, -0.15f},
            {2.75f, 0.25f, 0.3f, -0.2f}},
           12, 3.0f);
    b.BevelBox({0, 1.05f, -0.4f}, {0.58f, 0.26f, 1.25f}, 0.12f);  // engine housing
    for (float s : {-1.0f, 1.0f}) b.Tube({s * 0.45f, 1.05f, -1.5f}, {s * 0.62f, 1.1f, -1.95f}, 0.16f, 0.14f, 8);  // exhausts
    b.Cylinder({0, 1.2f, 0}, {0, 1.5f, 0}, 0.13f, 8);   // mast
    b.Cylinder({0, 1.47f, 0}, {0, 1.63f, 0}, 0.3f, 10);  // hub
    for (float s : {-1.0f, 1.0f}) {
        b.Box({s * 1.38f, -0.15f, 0.3f}, {0.24f, 0.05f, 0.38f});                      // stub wing
        b.Cylinder({s * 1.5f, -0.33f, -0.35f}, {s * 1.5f, -0.33f, 0.95f}, 0.16f, 8);  // rocket pod
    }
    b.SetUv([](Vec3, Vec3) { return kSkidMetal; });
    for (float s : {-1.0f, 1.0f})
        for (float z : {-1.1f, 1.15f}) b.Tube({s * 0.85f, -0.75f, z}, {s * 1.3f, -1.45f, z}, 0.06f, 0.06f, 6, false);
    IntoUnitBox(m, size);
}

// The canopy's glass bubble over the nose; its picture paints the frame.
void BuildHeliCanopy(MeshData& m) {
    Builder b(m, meshkit::FaceUv);
    b.Ellipsoid({0, 0, 0}, {0.5f, 0.5f, 0.5f}, 8, 16);
}

// The tail boom, narrowing to the fin, with the tail plane across it. The fin stands well
// above the boom's box, as the tail rotor beside it does.
void BuildHeliTail(MeshData& m) {
    const Vec3 size{0.5f, 0.6f, 6.0f};
    constexpr float kFinTop = 1.35f;
    Builder b(m, [=](Vec3 p, Vec3) {
        const float v = (p.y + 0.3f) / (kFinTop + 0.3f);
        return Uv{(p.z + 3.0f) / 6.0f, 1 - (kHeliTailBottom - v * (kHeliTailBottom - kHeliTailTop)) / kHeliRows};
    });
    b.Loft({{-3.0f, 0.1f, 0.13f, 0.05f}, {-2.3f, 0.13f, 0.15f, 0.0f}, {3.0f, 0.25f, 0.3f, 0.0f}}, 8, 2.5f);
    b.SlabX({{-2.95f, 0.0f}, {-2.2f, 0.0f}, {-2.65f, kFinTop}, {-3.0f, kFinTop}}, -0.05f, 0.05f);  // fin
    b.SlabX({{-3.0f, -0.35f}, {-2.6f, -0.35f}, {-2.75f, 0.0f}, {-2.95f, 0.0f}}, -0.04f, 0.04f);  // ventral fin
    b.BevelBox({0, 0.02f, -1.9f}, {0.8f, 0.03f, 0.22f}, 0.015f);  // tail plane
    IntoUnitBox(m, size);
}

// Two skid tubes turned up at the nose (the struts belong to the hull).
void BuildHeliSkids(MeshData& m) {
    const Vec3 size{2.8f, 0.15f, 4.4f};
    Builder b(m, [](Vec3, Vec3) { return kSkidMetal; });
    for (float s : {-1.0f, 1.0f}) {
        b.Cylinder({s * 1.3f, 0, -2.0f}, {s * 1.3f, 0, 1.75f}, 0.065f, 8);
        b.Tube({s * 1.3f, 0, 1.75f}, {s * 1.3f, 0.28f, 2.15f}, 0.065f, 0.055f, 8);
    }
    IntoUnitBox(m, size);
}

// A rotor blade that reads the same whichever way its box is long: a plate with rounded
// ends, so the crossed pair and the tail's upright blade share it.
void BuildRotorBlade(MeshData& m) {
    Builder b(m, [](Vec3, Vec3) { return kBladeMetal; });
    std::vector<P2> outline;
    constexpr int kSides = 20;
    for (int i = 0; i < kSides; ++i) {
        const float t = static_cast<float>(i) / kSides * 2 * plat::kPi;
        const float c = std::cos(t), s = std::sin(t);
        // A superellipse: nearly square, its corners rounded.
        outline.push_back({0.5f * std::copysign(std::pow(std::fabs(c), 0.3f), c),
                           0.5f * std::copysign(std::pow(std::fabs(s), 0.3f), s)});
    }
    std::vector<Vec3> top, bottom;
    for (P2 p : outline) top.push_back({p.a, 0.5f, p.b}), bottom.push_back({p.a, -0.5f, p.b});
    b.Facet(top, {0, 1, 0});
    b.Facet(bottom, {0, -1, 0});
    for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++)
        b.Facet({bottom[j], bottom[i], top[i], top[j]}, {outline[i].a + outline[j].a, 0, outline[i].b + outline[j].b});
}

}  // namespace fe
