// The street's props and the enemies' figures. Each model fills the box its object is
// scaled to, so the game's objects keep their sizes; models that must keep true shapes
// under that scale (round wheels, round arms) are built in metres and squeezed into the
// unit box at the end.
#include "frontend/meshes_models.h"

#include "frontend/mesh_kit.h"

#include <cmath>
#include <tuple>

namespace fe {

namespace {

using meshkit::Builder;
using meshkit::IntoUnitBox;
using meshkit::Clamp01;
using meshkit::P2;
using meshkit::Uv;
using plat::Vec3;

// Flat-coloured models take the middle of whatever picture they are given.
Uv Plain(Vec3, Vec3) { return {0.5f, 0.5f}; }

}  // namespace

void BuildBevelBox(MeshData& m) {
    Builder b(m, meshkit::FaceUv);
    b.BevelBox({0, 0, 0}, {0.5f, 0.5f, 0.5f}, 0.06f);
}

// A crate smaller than the pick-up's box and low in it, so the hero's view passes over its
// lid instead of through it. Every face wears the crate picture; two steel straps run round it.
void BuildAmmoCrate(MeshData& m) {
    const Vec3 c{0, -0.2f, 0}, h{0.34f, 0.22f, 0.26f};
    Builder b(m, [=](Vec3 p, Vec3 n) {
        return meshkit::FaceUv({(p.x - c.x) / (2 * h.x), (p.y - c.y) / (2 * h.y), (p.z - c.z) / (2 * h.z)}, n);
    });
    b.BevelBox(c, h, 0.03f);
    // The straps take the picture's dark frame.
    b.SetUv([](Vec3, Vec3) { return Uv{0.01f, 0.5f}; });
    for (float x : {-0.2f, 0.2f}) {
        b.Box({x, c.y, c.z}, {0.025f, h.y + 0.008f, h.z + 0.008f});
    }
}

// A saloon seen from its side: body, cabin with sloping screens, wheels and bumpers, and the
// light bar's base on the roof (the lamps themselves are the cop's beacons). The picture is
// a side view; each side reads the right way round.
void BuildCopCar(MeshData& m) {
    const Vec3 size{4.6f, 1.6f, 2.2f};
    constexpr float kHalfLength = 2.3f, kFloor = -0.8f;  // the object's middle is 0.8 above the road
    Builder b(m, [=](Vec3 p, Vec3 n) {
        const bool near = n.z >= 0;
        const float side = std::fabs(n.z) > 0.7f ? 0.0f : 0.06f;  // the rest samples inside the edge
        const float x = p.x - n.x * side, y = p.y - n.y * side;
        const float u = (x + kHalfLength) / (2 * kHalfLength);
        return Uv{near ? 1 - u : u, (y - kFloor) / size.y};
    });
    const float f = kFloor;
    b.SlabZ({{-2.24f, f + 0.28f}, {2.24f, f + 0.28f}, {2.3f, f + 0.72f}, {2.2f, f + 0.86f}, {-2.2f, f + 0.86f},
             {-2.3f, f + 0.72f}},
            -0.98f, 0.98f);
    b.SlabZ({{-1.35f, f + 0.86f}, {1.35f, f + 0.86f}, {0.8f, f + 1.4f}, {-0.8f, f + 1.4f}}, -0.86f, 0.86f);
    b.Box({0, f + 1.46f, 0}, {0.72f, 0.06f, 0.22f});  // light bar base
    for (float x : {-2.25f, 2.25f}) b.Box({x, f + 0.42f, 0}, {0.05f, 0.1f, 0.94f});  // bumpers
    for (float x : {-1.45f, 1.45f})
        for (float z : {-1.0f, 1.0f}) {
            const float inner = z * 0.78f;
            b.Cylinder({x, f + 0.36f, inner}, {x, f + 0.36f, z * 1.04f}, 0.36f, 14);
        }
    IntoUnitBox(m, size);
}

// A soldier's or a cop's upper body: a chest that narrows to the belt, shoulders, and arms
// holding the rifle (it lies along x 0.28 in front of him) or a pistol in both hands.
void BuildTorso(MeshData& m, bool rifle) {
    const Vec3 size{0.9f, 0.9f, 0.5f};
    Builder b(m, Plain);
    b.SlabZ({{-0.24f, -0.45f}, {0.24f, -0.45f}, {0.3f, 0.28f}, {0.26f, 0.43f}, {-0.26f, 0.43f}, {-0.3f, 0.28f}}, -0.2f,
            0.2f);
    b.BevelBox({0, 0.08f, 0.2f}, {0.22f, 0.24f, 0.04f}, 0.02f);  // chest plate or pocket flaps
    b.BevelBox({0, -0.4f, 0}, {0.26f, 0.05f, 0.22f}, 0.015f);    // belt
    for (float s : {-1.0f, 1.0f}) b.BevelBox({s * 0.32f, 0.34f, 0}, {0.11f, 0.09f, 0.14f}, 0.035f);  // shoulders
    const Vec3 rightHand = rifle ? Vec3{0.28f, 0.06f, 0.22f} : Vec3{0.06f, 0.16f, 0.4f};
    const Vec3 leftHand = rifle ? Vec3{0.2f, 0.1f, 0.5f} : Vec3{-0.04f, 0.14f, 0.38f};
    const Vec3 rightElbow{0.36f, -0.04f, 0.08f}, leftElbow{-0.3f, 0.0f, 0.24f};
    for (auto [shoulder, elbow, hand] : {std::tuple{Vec3{0.35f, 0.3f, 0}, rightElbow, rightHand},
                                         std::tuple{Vec3{-0.35f, 0.3f, 0}, leftElbow, leftHand}}) {
        b.Tube(shoulder, elbow, 0.09f, 0.08f, 8);
        b.Tube(elbow, hand, 0.08f, 0.065f, 8);
        b.BevelBox(hand, {0.06f, 0.06f, 0.07f}, 0.02f);
    }
    if (!rifle) b.Box({0.01f, 0.2f, 0.5f}, {0.035f, 0.06f, 0.1f});  // the cop's pistol
    IntoUnitBox(m, size);
}

// Two legs with boots under a belt line, or kneeling on the right knee.
void BuildLegs(MeshData& m, bool kneeling) {
    const Vec3 size = kneeling ? Vec3{0.7f, 0.55f, 0.8f} : Vec3{0.66f, 1.0f, 0.4f};
    Builder b(m, Plain);
    if (!kneeling) {
        b.BevelBox({0, 0.42f, 0}, {0.3f, 0.08f, 0.17f}, 0.03f);  // hips
        for (float s : {-1.0f, 1.0f}) {
            b.Tube({s * 0.16f, 0.4f, 0}, {s * 0.17f, 0.0f, 0.02f}, 0.14f, 0.11f, 8);
            b.Tube({s * 0.17f, 0.0f, 0.02f}, {s * 0.17f, -0.4f, 0}, 0.11f, 0.085f, 8);
            b.BevelBox({s * 0.17f, -0.44f, 0.04f}, {0.1f, 0.06f, 0.16f}, 0.03f);  // boots
        }
    } else {
        // The object's middle is 0.275 above the ground and 0.1 behind the body.
        const float g = -0.275f;
        b.BevelBox({0, 0.2f, 0.1f}, {0.3f, 0.07f, 0.17f}, 0.03f);
        // Right: thigh down to the knee on the ground, shin and boot lying behind.
        b.Tube({0.17f, 0.2f, 0.1f}, {0.18f, g + 0.12f, 0.12f}, 0.14f, 0.11f, 8);
        b.Tube({0.18f, g + 0.11f, 0.12f}, {0.18f, g + 0.11f, -0.24f}, 0.1f, 0.08f, 8);
        b.BevelBox({0.18f, g + 0.13f, -0.3f}, {0.08f, 0.11f, 0.05f}, 0.025f);
        // Left: thigh forward, shin down to a flat boot.
        b.Tube({-0.17f, 0.13f, 0.1f}, {-0.18f, 0.1f, 0.28f}, 0.13f, 0.11f, 8);
        b.Tube({-0.18f, 0.1f, 0.28f}, {-0.18f, g + 0.06f, 0.28f}, 0.1f, 0.08f, 8);
        b.BevelBox({-0.18f, g + 0.04f, 0.3f}, {0.09f, 0.035f, 0.1f}, 0.02f);
    }
    IntoUnitBox(m, size);
}

// A combat helmet: a dome with a flared rim, low over the brow.
void BuildHelmet(MeshData& m) {
    const Vec3 size{0.52f, 0.34f, 0.54f};
    Builder b(m, Plain);
    b.Dome({0, -0.08f, 0}, {0.25f, 0.24f, 0.26f}, 5, 16);
    b.Tube({0, -0.1f, 0}, {0, -0.06f, 0}, 0.26f, 0.25f, 16);
    IntoUnitBox(m, size);
}

// A peaked cap: a crown a little wider at the top, a badge and a peak over the eyes.
void BuildCap(MeshData& m) {
    const Vec3 size{0.5f, 0.12f, 0.5f};
    Builder b(m, Plain);
    b.Tube({0, -0.06f, 0}, {0, 0.06f, 0}, 0.22f, 0.245f, 16);
    b.BevelBox({0, -0.05f, 0.17f}, {0.15f, 0.01f, 0.08f}, 0.008f);  // peak
    b.Box({0, 0.01f, 0.236f}, {0.04f, 0.03f, 0.012f});            // badge
    IntoUnitBox(m, size);
}

// Road works closing a lane: a scaffold of four steel posts hung with striped boards front
// and back, the top board a "road closed" sign, striped panels at the ends and amber lamps
// along the top. Built in the unit box, as the barriers come in several widths. The
// picture's chevrons point to its left; a barrier left of the open lane reads them the other
// way round, so they point to the lane whichever side it closes.
void BuildRoadBarrier(MeshData& m, bool left) {
    // The picture's parts (pictures_props.cpp): the sign above, stripes below, and a strip of
    // lamp amber and post steel between.
    constexpr Uv kLamp{0.25f, 1 - 124.0f / 256}, kSteel{0.75f, 1 - 124.0f / 256};
    constexpr float kSignBottom = 1 - 118.0f / 256, kStripesTop = 1 - 130.0f / 256;
    Builder b(m, [=](Vec3, Vec3) { return kSteel; });
    for (float x : {-0.46f, 0.46f})
        for (float z : {-0.4f, 0.4f}) b.BevelBox({x, -0.015f, z}, {0.035f, 0.485f, 0.07f}, 0.01f);
    constexpr int kBoards = 4;
    constexpr float kGap = 0.012f, kTop = 0.47f, kHalfX = 0.43f;
    for (int k = 0; k < kBoards; ++k) {
        const float y0 = -0.5f + (kTop + 0.5f) * static_cast<float>(k) / kBoards + kGap;
        const float y1 = -0.5f + (kTop + 0.5f) * static_cast<float>(k + 1) / kBoards - kGap;
        const bool sign = k == kBoards - 1;
        b.SetUv([=](Vec3 p, Vec3 n) {
            const float across = Clamp01((p.x + kHalfX) / (2 * kHalfX));
            const float stripesAcross = left ? 1 - across : across;
            const float up = Clamp01((p.y - y0) / (y1 - y0));
            // Read the right way round from either side; edges take the board's middle.
            const float a = sign ? across : stripesAcross;
            const float u = std::fabs(n.z) > 0.7f ? (n.z < 0 ? a : 1 - a) : 0.5f;
            return sign ? Uv{u, kSignBottom + up * (1 - kSignBottom)} : Uv{u, up * kStripesTop};
        });
        for (float z : {-0.39f, 0.39f}) b.Box({0, (y0 + y1) * 0.5f, z}, {kHalfX, (y1 - y0) * 0.5f, 0.025f});
    }
    b.SetUv([=](Vec3 p, Vec3) { return Uv{Clamp01(p.z / 0.74f + 0.5f), Clamp01((p.y + 0.5f) / (kTop + 0.5f)) * kStripesTop}; });
    for (float x : {-0.455f, 0.455f}) b.Box({x, (kTop - 0.5f) * 0.5f, 0}, {0.02f, (kTop + 0.5f) * 0.5f, 0.33f});
    b.SetUv([=](Vec3, Vec3) { return kLamp; });
    for (float x : {-0.3f, 0.0f, 0.3f}) b.BevelBox({x, kTop + 0.015f, -0.39f}, {0.03f, 0.015f, 0.03f}, 0.006f);
}

// A stunt hoop floating on the hero's path, for him to fly into: a ring of chevrons
// running round it.
void BuildFlipperHoop(MeshData& m) {
    Builder b(m, Plain);
    b.Torus({0, 0, 0}, 0.4f, 0.09f, 24, 6);
}

}  // namespace fe
