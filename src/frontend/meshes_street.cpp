// The street's last props: the gunmen's balconies and fire escapes, the trains and the radio
// a soldier carries. Built in metres for the size their objects are given and squeezed into
// the unit box at the end, so a balcony 7 wide keeps square pavers and round posts.
#include "frontend/meshes_models.h"

#include "frontend/mesh_kit.h"
#include "frontend/street_atlas.h"

#include <algorithm>
#include <cmath>

namespace fe {

namespace {

using meshkit::Builder;
using meshkit::IntoUnitBox;
using meshkit::Clamp01;
using meshkit::P2;
using meshkit::Uv;
using plat::Vec3;

// The same model against the other wall (BuildMesh turns the triangles back outwards).
void MirrorX(MeshData& m) {
    for (MeshVertex& v : m.vertices) v.px = -v.px, v.nx = -v.nx;
}

Uv At(const atlas::Area& a, float s, float t) { return {a.U(Clamp01(s)), a.V(Clamp01(t))}; }

meshkit::UvOf Spot(const atlas::Area& a) {
    return [a](Vec3, Vec3) { return At(a, 0.5f, 0.5f); };
}

// A railing's posts and its top and middle rails along a run from `from` to `to` (level,
// at the floor's height), `posts` of them evenly spaced, ends included.
void Railing(Builder& b, Vec3 from, Vec3 to, int posts, float height, float post) {
    const Vec3 run = to - from;
    for (int k = 0; k < posts; ++k) {
        const Vec3 at = from + run * (static_cast<float>(k) / static_cast<float>(posts - 1));
        b.Box({at.x, at.y + height * 0.5f, at.z}, {post, height * 0.5f, post});
    }
    const Vec3 mid = (from + to) * 0.5f;
    const Vec3 half{std::fabs(run.x) * 0.5f + post, 0, std::fabs(run.z) * 0.5f + post};
    b.Box({mid.x, mid.y + height - 0.03f, mid.z}, {half.x + 0.01f, 0.035f, half.z + 0.01f});  // the hand rail
    b.Box({mid.x, mid.y + height * 0.5f, mid.z}, {half.x * 0.98f, 0.02f, half.z * 0.98f});
}

}  // namespace

// A concrete balcony on three brackets from the wall (at +x), its slab's top the box's top
// where the gunmen stand, a deeper edge round its three open sides and a steel railing on
// them. The railing stands above the box, a hand's height of a figure.
void BuildBalcony(MeshData& m, bool left) {
    const Vec3 size{7, 2, 6};
    constexpr float kTop = 1.0f, kSlab = 0.36f, kWall = 3.5f, kHalfZ = 3.0f;
    Builder b(m, [&](Vec3 p, Vec3 n) {
        if (n.y > 0.7f) return At(atlas::kPavers, (p.x + kWall) / (2 * kWall), (p.z + kHalfZ) / (2 * kHalfZ));
        // Edges and brackets: concrete, streaked from the top down.
        const float along = std::fabs(n.x) > std::fabs(n.z) ? p.z / (2 * kHalfZ) : p.x / (2 * kWall);
        return At(atlas::kConcrete, along + 0.5f, (p.y + 1) / 2);
    });
    b.BevelBox({0.03f, kTop - kSlab * 0.5f, 0}, {kWall - 0.03f, kSlab * 0.5f, kHalfZ - 0.06f}, 0.03f);
    // The edge beam: deeper than the slab, a little proud of it, on the open sides.
    constexpr float kEdge = 0.56f, kLip = 0.07f;
    b.BevelBox({-kWall + kLip, kTop - kEdge * 0.5f + 0.02f, 0}, {kLip, kEdge * 0.5f, kHalfZ}, 0.02f);
    for (float z : {-1.0f, 1.0f})
        b.BevelBox({0, kTop - kEdge * 0.5f + 0.02f, z * (kHalfZ - kLip)}, {kWall, kEdge * 0.5f, kLip}, 0.02f);
    // Brackets: from the wall's foot out under the slab, a curve cut in stepped facets.
    for (float z : {-2.2f, 0.0f, 2.2f}) {
        b.SlabZ({{kWall, -1.0f},
                 {kWall, kTop - kSlab},
                 {-1.6f, kTop - kSlab},
                 {-1.2f, 0.2f},
                 {0.4f, -0.45f},
                 {2.2f, -0.85f},
                 {2.9f, -1.0f}},
                z - 0.16f, z + 0.16f);
    }
    b.SetUv([](Vec3 p, Vec3) { return At(atlas::kRailSteel, p.z / 6 + 0.5f, 0.5f); });
    constexpr float kRail = 1.15f, kPost = 0.045f, kIn = kWall - 0.1f;
    Railing(b, {-kIn, kTop, -kHalfZ + 0.1f}, {-kIn, kTop, kHalfZ - 0.1f}, 6, kRail, kPost);
    for (float z : {-1.0f, 1.0f})
        Railing(b, {-kIn, kTop, z * (kHalfZ - 0.1f)}, {kWall - 0.06f, kTop, z * (kHalfZ - 0.1f)}, 5, kRail, kPost);
    IntoUnitBox(m, size);
    if (left) MirrorX(m);
}

// A fire escape's landing hung out from a wall at +x: a grating in a steel frame, railings on
// its three open sides, two beams under it into the wall and a strut from the wall up under
// each, their ends bolted to plates on the wall. `wall` is how far the wall stands from the
// landing's middle, in metres: 3 (the landing stands off it by half its width, the beams
// and struts reach beyond its box) or less, when the landing's back is cut at the wall.
// Its box is the landing; the railing rises above it.
void BuildFireEscape(MeshData& m, float wall) {
    const Vec3 size{3, 0.5f, 3};
    constexpr float kTop = 0.25f, kHalf = 1.5f;
    const float back = std::min(kHalf, wall);  // the landing's back edge
    const float mid = (back - kHalf) * 0.5f, half = (back + kHalf) * 0.5f;
    Builder b(m, [&](Vec3 p, Vec3 n) {
        if (n.y > 0.7f) return At(atlas::kGrating, (p.x + kHalf) / (2 * kHalf), (p.z + kHalf) / (2 * kHalf));
        return At(atlas::kRailSteel, 0.5f, 0.5f);
    });
    b.Box({mid, kTop - 0.03f, 0}, {half - 0.04f, 0.03f, kHalf - 0.04f});
    b.SetUv([](Vec3 p, Vec3) { return At(atlas::kRust, p.x / 3 + p.z / 3 + 0.5f, 0.5f); });
    for (float s : {-1.0f, 1.0f}) {
        b.Box({s > 0 ? back - 0.04f : -kHalf + 0.04f, kTop - 0.13f, 0}, {0.04f, 0.13f, kHalf});
        b.Box({mid, kTop - 0.13f, s * (kHalf - 0.04f)}, {half, 0.13f, 0.04f});
    }
    const float strutFoot = kTop - 0.42f - std::min(1.33f, wall + 0.5f);
    for (float z : {-0.9f, 0.9f}) {
        b.Box({(wall - kHalf) * 0.5f, kTop - 0.36f, z}, {(wall + kHalf) * 0.5f, 0.1f, 0.05f});
        b.Tube({wall, strutFoot, z}, {-0.5f, kTop - 0.42f, z}, 0.045f, 0.045f, 4);
        // The plate on the wall that the beam and the strut are bolted to.
        b.Box({wall - 0.02f, (kTop - 0.26f + strutFoot - 0.04f) * 0.5f, z},
              {0.02f, (kTop - 0.26f - strutFoot + 0.04f) * 0.5f, 0.11f});
    }
    b.SetUv(Spot(atlas::kRailSteel));
    constexpr float kRail = 1.1f, kPost = 0.035f, kIn = kHalf - 0.06f;
    Railing(b, {-kIn, kTop, -kIn}, {-kIn, kTop, kIn}, 3, kRail, kPost);
    for (float z : {-kIn, kIn}) Railing(b, {-kIn, kTop, z}, {back - 0.06f, kTop, z}, 3, kRail, kPost);
    IntoUnitBox(m, size);
}

// A commuter car with a cab at each end: a body of one cross-section, raked windscreens,
// air-conditioning pods and a pantograph on the roof, two bogies and a skirt below. The
// picture paints half a side, so both halves of each side (and both cabs) read alike.
void BuildTrain(MeshData& m) {
    const Vec3 size{3, 3, 20};
    constexpr float kCab = 9.0f, kNose = 9.85f;  // the couplers reach the box's ends, 10 m out
    const float floorY = atlas::kTrainFloor, roofY = atlas::kTrainRoofEdge;
    const P2 section[] = {{-1.42f, floorY}, {1.42f, floorY}, {1.5f, -0.6f}, {1.5f, 0.75f}, {1.4f, 1.08f},
                          {1.05f, roofY},   {-1.05f, roofY}, {-1.4f, 1.08f}, {-1.5f, 0.75f}, {-1.5f, -0.6f}};
    constexpr int kCorners = 10;
    // The cab's nose: as wide below the waist, leaning back above it to the windscreen's top.
    auto nose = [&](P2 p) { return P2{p.a * 0.93f, p.b < 0.1f ? p.b : 0.1f + (p.b - 0.1f) * 0.55f}; };
    auto sideUv = [&](Vec3 p) { return At(atlas::kTrainSide, std::fabs(p.z) / kNose, (p.y - floorY) / (roofY - floorY)); };
    auto frontUv = [&](Vec3 p, Vec3 n) {
        const float across = (p.x + 1.5f) / 3;
        return At(atlas::kTrainFront, n.z > 0 ? 1 - across : across, (p.y - floorY) / (roofY - floorY));
    };
    Builder b(m, [&](Vec3 p, Vec3 n) {
        if (n.y > 0.8f) return At(atlas::kTrainRoof, (p.x + 1.5f) / 3, std::fabs(p.z) / kNose);
        return sideUv(p);
    });
    // The outline runs counter-clockwise, so each edge's outside is to its right. The body is
    // two halves, as the picture is half a side.
    auto outside = [&](P2 a, P2 c) { return Vec3{c.b - a.b, a.a - c.a, 0}.Normalized(); };
    for (int i = 0; i < kCorners; ++i) {
        const P2 a = section[i], c = section[(i + 1) % kCorners];
        for (float end : {-1.0f, 1.0f})
            b.Facet({{a.a, a.b, 0}, {c.a, c.b, 0}, {c.a, c.b, end * kCab}, {a.a, a.b, end * kCab}}, outside(a, c));
    }
    // The cabs: the sloping faces wear the front's picture, their sides the side's.
    for (float end : {-1.0f, 1.0f}) {
        for (int i = 0; i < kCorners; ++i) {
            const P2 a = section[i], c = section[(i + 1) % kCorners];
            const P2 na = nose(a), nc = nose(c);
            const Vec3 q[] = {{a.a, a.b, end * kCab}, {c.a, c.b, end * kCab}, {nc.a, nc.b, end * kNose},
                              {na.a, na.b, end * kNose}};
            const Vec3 out = outside(a, c) + Vec3{0, 0, end * 0.6f};
            const bool side = std::fabs(a.a - c.a) < 0.2f;
            b.SetUv([&, side](Vec3 p, Vec3 n) { return side ? sideUv(p) : frontUv(p, n); });
            b.Facet({q[0], q[1], q[2], q[3]}, out);
        }
        std::vector<Vec3> face;
        for (const P2& p : section) face.push_back({nose(p).a, nose(p).b, end * kNose});
        b.SetUv(frontUv);
        b.Facet(face, {0, 0, end});
    }
    // Below the floor: grime-dark bogies, wheels, a skirt, couplers.
    b.SetUv(Spot(atlas::kTrainUnder));
    b.Box({0, floorY - 0.12f, 0}, {1.3f, 0.12f, 5.0f});  // skirt and tanks between the bogies
    for (float z : {-6.9f, 6.9f}) {
        b.BevelBox({0, -1.2f, z}, {1.2f, 0.18f, 1.35f}, 0.05f);
        for (float dz : {-0.8f, 0.8f}) b.Cylinder({-1.32f, -1.14f, z + dz}, {1.32f, -1.14f, z + dz}, 0.36f, 8);
    }
    for (float end : {-1.0f, 1.0f}) b.Box({0, floorY + 0.25f, end * (kNose + 0.075f)}, {0.16f, 0.12f, 0.075f});
    // The roof's pods and, at one end, the pantograph's frame and head.
    b.SetUv(Spot(atlas::kTrainRoof));
    for (float z : {-4.2f, 4.2f}) b.BevelBox({0, roofY + 0.09f, z}, {0.75f, 0.1f, 1.5f}, 0.05f);
    b.Box({0, roofY + 0.04f, -7.0f}, {0.5f, 0.05f, 0.6f});
    b.Tube({0, roofY + 0.08f, -7.4f}, {0, 1.42f, -6.6f}, 0.03f, 0.03f, 4);
    b.Tube({0, 1.42f, -6.6f}, {0, 1.47f, -7.1f}, 0.03f, 0.03f, 4);
    b.Box({0, 1.48f, -7.1f}, {0.8f, 0.02f, 0.05f});
    IntoUnitBox(m, size);
}

// The elevated tracks a train runs on, in the set's metres (its object is not scaled): for
// each of the graph's two lines, at x 10 and 17, two rails on sleepers on a narrow girder,
// the rails' tops where the car's wheels run (y 16). They belong to the set, not to the
// train: `middle` is where the set's middle lies along the train's z, and the tracks run
// the set's 100 m from there, so they end where the set does and never reach into the
// next one's props. Each girder stands on columns down to the street, on the same places
// in every set. Only the faces the street can see: tops and sides, the sleepers' fronts
// and backs, the columns' sides and the caps' undersides.
void BuildTrainTrack(MeshData& m, float middle) {
    constexpr float kHalfZ = 50, kRailTop = 16.0f, kGauge = 0.72f;
    constexpr float kGirderTop = kRailTop - 0.27f, kGirderBottom = kRailTop - 0.6f, kGirderHalf = 1.1f;
    constexpr float kSleeperTop = kRailTop - 0.15f, kSleeperHalf = 1.3f, kSleeperDepth = 0.13f, kSleeperEvery = 2.5f;
    const float z0 = middle - kHalfZ, z1 = middle + kHalfZ;
    Builder b(m, [](Vec3 p, Vec3) { return At(atlas::kRust, (p.x - 8) / 11, 0.5f); });
    // An open box along z from x0 to x1 and y0 to y1, its ends left out.
    const auto run = [&](float x0, float x1, float y0, float y1, bool bottom) {
        b.Facet({{x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}}, {0, 1, 0});
        for (float x : {x0, x1})
            b.Facet({{x, y0, z0}, {x, y1, z0}, {x, y1, z1}, {x, y0, z1}}, {x == x0 ? -1.0f : 1.0f, 0, 0});
        if (bottom) b.Facet({{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}}, {0, -1, 0});
    };
    for (float line : {10.0f, 17.0f}) run(line - kGirderHalf, line + kGirderHalf, kGirderBottom, kGirderTop, true);
    // Sleepers, too thin to see on a far copy: the girder's top reads as the bed there.
    if (!b.coarse()) {
        b.SetUv([](Vec3 p, Vec3) { return At(atlas::kConcrete, 0.3f + (p.x - 8) / 30, 0.4f); });
        for (float line : {10.0f, 17.0f})
            for (float z = z0 + kSleeperEvery * 0.5f; z < z1; z += kSleeperEvery) {
                const float x0 = line - kSleeperHalf, x1 = line + kSleeperHalf, s0 = z - kSleeperDepth, s1 = z + kSleeperDepth;
                b.Facet({{x0, kSleeperTop, s0}, {x1, kSleeperTop, s0}, {x1, kSleeperTop, s1}, {x0, kSleeperTop, s1}}, {0, 1, 0});
                for (float zz : {s0, s1})
                    b.Facet({{x0, kGirderTop, zz}, {x1, kGirderTop, zz}, {x1, kSleeperTop, zz}, {x0, kSleeperTop, zz}},
                            {0, 0, zz == s0 ? -1.0f : 1.0f});
            }
    }
    // The columns, concrete streaked from the top, and on the near copy a cap under the
    // girder as wide as it. No bottoms: nobody looks up into them from below the street.
    const auto sides = [&](float x0, float x1, float y0, float y1, float c0, float c1) {
        for (float x : {x0, x1})
            b.Facet({{x, y0, c0}, {x, y1, c0}, {x, y1, c1}, {x, y0, c1}}, {x == x0 ? -1.0f : 1.0f, 0, 0});
        for (float z : {c0, c1})
            b.Facet({{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}}, {0, 0, z == c0 ? -1.0f : 1.0f});
    };
    b.SetUv([](Vec3 p, Vec3) { return At(atlas::kConcrete, 0.5f + (p.x + p.z) * 0.1f, 1 - p.y / kRailTop); });
    for (float at : kTrackPiersAt)
        for (float line : {10.0f, 17.0f}) {
            const float c = middle + at;
            sides(line - kPierHalf, line + kPierHalf, 0, kGirderBottom, c - kPierHalf, c + kPierHalf);
            if (b.coarse()) continue;
            constexpr float kCap = 0.45f;
            sides(line - kGirderHalf, line + kGirderHalf, kGirderBottom - kCap, kGirderBottom, c - 0.7f, c + 0.7f);
            b.Facet({{line - kGirderHalf, kGirderBottom - kCap, c - 0.7f}, {line + kGirderHalf, kGirderBottom - kCap, c - 0.7f},
                     {line + kGirderHalf, kGirderBottom - kCap, c + 0.7f}, {line - kGirderHalf, kGirderBottom - kCap, c + 0.7f}},
                    {0, -1, 0});
        }
    b.SetUv(Spot(atlas::kRailSteel));
    for (float line : {10.0f, 17.0f})
        for (float s : {-1.0f, 1.0f}) run(line + s * kGauge - 0.04f, line + s * kGauge + 0.04f, kSleeperTop, kRailTop, false);
}

// A soldier's radio: a case with a speaker and display on its face (+z), a knob and a
// stubby aerial on top, a clip on its back.
void BuildRadio(MeshData& m) {
    const Vec3 size{0.2f, 0.3f, 0.12f};
    constexpr float kBottom = -0.15f, kTop = 0.06f;
    const Vec3 c{0, (kBottom + kTop) * 0.5f, -0.005f}, h{0.1f, (kTop - kBottom) * 0.5f, 0.045f};
    Builder b(m, [&](Vec3 p, Vec3 n) {
        if (n.z > 0.7f) return At(atlas::kRadioFace, (p.x - c.x + h.x) / (2 * h.x), (p.y - c.y + h.y) / (2 * h.y));
        return At(atlas::kRadioFace, 0.02f, 0.5f);  // the case's colour, round the face's frame
    });
    b.BevelBox(c, h, 0.012f);
    b.SetUv([](Vec3, Vec3) { return At(atlas::kRadioFace, 0.02f, 0.5f); });
    b.Box({0, -0.05f, -0.055f}, {0.03f, 0.06f, 0.005f});  // belt clip
    b.Cylinder({0.05f, kTop, -0.005f}, {0.05f, kTop + 0.02f, -0.005f}, 0.016f, 8);
    b.Tube({-0.055f, kTop, -0.005f}, {-0.055f, 0.15f, -0.005f}, 0.012f, 0.007f, 6);
    IntoUnitBox(m, size);
}

}  // namespace fe
