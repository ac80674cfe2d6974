/*
 * Makes the vertex and index lists for each MeshKind and answers questions about their size. The
 * four plain shapes are built here and the rest by the Build functions BuildMesh calls; it then
 * turns every triangle to one winding, using the vertex normals as the guide. BuildCoarseMesh runs
 * the same path with the thread's coarse flag set. Meshes are built afresh on each call, while
 * FactsOf measures every kind once and keeps the results for MeshRadius and HasCoarseMesh.
 */
#include "frontend/meshes.h"

#include "frontend/mesh_kit.h"
#include "frontend/meshes_models.h"

#include <cmath>
#include <utility>

#include "platform/core/math.h"

namespace fe {

namespace {

using Index = std::uint16_t;

// The index the next vertex will get. Take it before adding a part's vertices, so the part's
// indices can count from it.
Index Next(const MeshData& m) { return static_cast<Index>(m.vertices.size()); }

// Each face has four vertices of its own, 24 in all, because the three faces meeting at a corner
// need different normals and texture coordinates there.
void Box(MeshData& m) {
    // Six faces: the normal, then the right and up of someone looking at the face, so
    // pictures on the faces read the right way round.
    const float faces[6][9] = {
        {1, 0, 0, 0, 0, 1, 0, 1, 0},   {-1, 0, 0, 0, 0, -1, 0, 1, 0}, {0, 1, 0, 1, 0, 0, 0, 0, 1},
        {0, -1, 0, -1, 0, 0, 0, 0, 1}, {0, 0, 1, -1, 0, 0, 0, 1, 0},  {0, 0, -1, 1, 0, 0, 0, 1, 0},
    };
    for (const auto& f : faces) {
        const Index base = Next(m);
        for (int corner = 0; corner < 4; ++corner) {
            const float su = (corner == 1 || corner == 2) ? 0.5f : -0.5f;
            const float sv = corner >= 2 ? 0.5f : -0.5f;
            MeshVertex v{};
            // Half the normal reaches the face, then right and up lead to the corner. On the +x
            // face corner 0 has su and sv at -0.5 and lands on (0.5, -0.5, -0.5) with texture
            // coordinates (0, 0).
            v.px = f[0] * 0.5f + f[3] * su + f[6] * sv;
            v.py = f[1] * 0.5f + f[4] * su + f[7] * sv;
            v.pz = f[2] * 0.5f + f[5] * su + f[8] * sv;
            v.nx = f[0];
            v.ny = f[1];
            v.nz = f[2];
            v.u = su + 0.5f;
            v.v = sv + 0.5f;
            m.vertices.push_back(v);
        }
        for (int i : {0, 1, 2, 0, 2, 3}) m.indices.push_back(static_cast<Index>(base + i));
    }
}

void Quad(MeshData& m) {
    // In the XY plane facing -Z, towards a camera that looks along +Z at it.
    for (int corner = 0; corner < 4; ++corner) {
        const float su = (corner == 1 || corner == 2) ? 0.5f : -0.5f;
        const float sv = corner >= 2 ? 0.5f : -0.5f;
        m.vertices.push_back({su, sv, 0, 0, 0, -1, su + 0.5f, sv + 0.5f});
    }
    // These indices count from 0 rather than from Next, so the mesh must come in empty. The
    // cylinder's wall and the sphere depend on that too.
    for (int i : {0, 1, 2, 0, 2, 3}) m.indices.push_back(static_cast<Index>(i));
}

void Cylinder(MeshData& m) {
    constexpr int kSides = 20;
    // The wall: a column of vertex pairs, the seam doubled so the texture wraps once.
    for (int i = 0; i <= kSides; ++i) {
        const float a = static_cast<float>(i) / kSides * 2 * plat::kPi;
        const float c = std::cos(a), s = std::sin(a);
        m.vertices.push_back({c * 0.5f, -0.5f, s * 0.5f, c, 0, s, static_cast<float>(i) / kSides, 0});
        m.vertices.push_back({c * 0.5f, 0.5f, s * 0.5f, c, 0, s, static_cast<float>(i) / kSides, 1});
    }
    for (int i = 0; i < kSides; ++i) {
        // Pair i holds its bottom vertex at 2i and its top one at 2i + 1, so b + 2 and b + 3
        // belong to the next pair.
        const auto b = static_cast<Index>(i * 2);
        for (int k : {0, 1, 3, 0, 3, 2}) m.indices.push_back(static_cast<Index>(b + k));
    }
    for (float y : {0.5f, -0.5f}) {
        // The wall's 21 pairs fill indices 0 to 41, so the top's centre is 42 and, after its 21
        // rim vertices, the bottom's is 64.
        const Index centre = Next(m);
        // Doubling the height of 0.5 or -0.5 gives the cap's unit normal, 1 or -1 along y.
        m.vertices.push_back({0, y, 0, 0, y * 2, 0, 0.5f, 0.5f});
        for (int i = 0; i <= kSides; ++i) {
            const float a = static_cast<float>(i) / kSides * 2 * plat::kPi;
            const float c = std::cos(a), s = std::sin(a);
            m.vertices.push_back({c * 0.5f, y, s * 0.5f, 0, y * 2, 0, c * 0.5f + 0.5f, s * 0.5f + 0.5f});
        }
        for (int i = 0; i < kSides; ++i) {
            // The rim repeats its first vertex at the end, so no modulo is needed. Both caps use
            // the same order, and BuildMesh swaps the bottom one's triangles.
            const auto a = static_cast<Index>(centre + 1 + i), b = static_cast<Index>(centre + 2 + i);
            m.indices.insert(m.indices.end(), {centre, a, b});
        }
    }
}

void Sphere(MeshData& m) {
    constexpr int kRings = 12, kSegments = 20;
    for (int r = 0; r <= kRings; ++r) {
        const float phi = static_cast<float>(r) / kRings * plat::kPi;
        // 21 vertices to a row for 20 segments: the first and last share a place but carry u 0 and
        // 1. With one shared vertex the last segment would squeeze the whole picture in backwards.
        for (int s = 0; s <= kSegments; ++s) {
            const float theta = static_cast<float>(s) / kSegments * 2 * plat::kPi;
            const float x = std::sin(phi) * std::cos(theta), y = std::cos(phi), z = std::sin(phi) * std::sin(theta);
            // The point on the unit sphere serves as the normal and, halved, as the position.
            m.vertices.push_back({x * 0.5f, y * 0.5f, z * 0.5f, x, y, z, static_cast<float>(s) / kSegments,
                                  1 - static_cast<float>(r) / kRings});
        }
    }
    for (int r = 0; r < kRings; ++r)
        for (int s = 0; s < kSegments; ++s) {
            const auto a = static_cast<Index>(r * (kSegments + 1) + s);
            const auto b = static_cast<Index>(a + kSegments + 1);
            m.indices.insert(m.indices.end(), {a, static_cast<Index>(a + 1), b, static_cast<Index>(a + 1),
                                               static_cast<Index>(b + 1), b});
        }
}

}  // namespace

// The match is exact, including case, and the position found becomes the enum value: "gun_pistol"
// at 6 is MeshKind::GunPistol. A new kind therefore has to go into the same place in both lists,
// and kMeshKinds must grow with them.
std::optional<MeshKind> FindMeshKind(std::string_view name) {
    for (int k = 0; k < kMeshKinds; ++k)
        if (kMeshNames[static_cast<std::size_t>(k)] == name) return static_cast<MeshKind>(k);
    return std::nullopt;
}

// An unknown name can't be told from "box" here; use FindMeshKind where the difference matters.
MeshKind MeshKindFromName(std::string_view name) { return FindMeshKind(name).value_or(MeshKind::Box); }

// A value outside the enum matches no case and gives an empty mesh, which the winding loop passes
// over.
MeshData BuildMesh(MeshKind kind) {
    MeshData m;
    switch (kind) {
        case MeshKind::Box:
            Box(m);
            break;
        case MeshKind::Quad:
            Quad(m);
            break;
        case MeshKind::Cylinder:
            Cylinder(m);
            break;
        case MeshKind::Sphere:
            Sphere(m);
            break;
        case MeshKind::BevelBox: BuildBevelBox(m); break;
        case MeshKind::AmmoCrate: BuildAmmoCrate(m); break;
        case MeshKind::GunPistol: BuildGun(m, 0); break;
        case MeshKind::GunDualPistol: BuildGun(m, 1); break;
        case MeshKind::GunShotGun: BuildGun(m, 2); break;
        case MeshKind::GunRifle: BuildGun(m, 3); break;
        case MeshKind::GunSMG: BuildGun(m, 4); break;
        case MeshKind::GunMachineGun: BuildGun(m, 5); break;
        case MeshKind::CopCar: BuildCopCar(m); break;
        case MeshKind::Torso: BuildTorso(m, true); break;
        case MeshKind::TorsoCop: BuildTorso(m, false); break;
        case MeshKind::Legs: BuildLegs(m, false); break;
        case MeshKind::LegsKneeling: BuildLegs(m, true); break;
        case MeshKind::Helmet: BuildHelmet(m); break;
        case MeshKind::Cap: BuildCap(m); break;
        case MeshKind::SoldierRifle: BuildSoldierRifle(m); break;
        case MeshKind::Head: BuildHead(m); break;
        case MeshKind::Visor: BuildVisor(m); break;
        case MeshKind::HeliHull: BuildHeliHull(m); break;
        case MeshKind::HeliCanopy: BuildHeliCanopy(m); break;
        case MeshKind::HeliTail: BuildHeliTail(m); break;
        case MeshKind::HeliSkids: BuildHeliSkids(m); break;
        case MeshKind::RotorBlade: BuildRotorBlade(m); break;
        case MeshKind::RoadBarrier: BuildRoadBarrier(m, false); break;
        case MeshKind::FlipperHoop: BuildFlipperHoop(m); break;
        case MeshKind::RoadBarrierLeft: BuildRoadBarrier(m, true); break;
        case MeshKind::Balcony: BuildBalcony(m, false); break;
        case MeshKind::BalconyLeft: BuildBalcony(m, true); break;
        case MeshKind::FireEscape: BuildFireEscape(m, 3.0f); break;
        case MeshKind::FireEscapeTight: BuildFireEscape(m, 0.5f); break;
        case MeshKind::Train: BuildTrain(m); break;
        case MeshKind::Radio: BuildRadio(m); break;
        case MeshKind::Billboard: BuildBillboard(m); break;
        case MeshKind::BillboardPost: BuildBillboardPost(m); break;
        case MeshKind::Pillar: BuildPillar(m); break;
        case MeshKind::LampPost: BuildLampPost(m); break;
        case MeshKind::TrainTrack: BuildTrainTrack(m, 0); break;
        case MeshKind::TrainTrackBehind15: BuildTrainTrack(m, -15); break;
        case MeshKind::TrainTrackBehind20: BuildTrainTrack(m, -20); break;
    }
    // Every triangle is turned to face outwards here, whatever order the builder chose.
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const MeshVertex& a = m.vertices[m.indices[t]];
        const MeshVertex& b = m.vertices[m.indices[t + 1]];
        const MeshVertex& c = m.vertices[m.indices[t + 2]];
        const plat::Vec3 ab{b.px - a.px, b.py - a.py, b.pz - a.pz}, ac{c.px - a.px, c.py - a.py, c.pz - a.pz};
        // The sum stands for the triangle's outward side; its length doesn't matter, as only the
        // sign of the dot product is used.
        const plat::Vec3 n{a.nx + b.nx + c.nx, a.ny + b.ny + c.ny, a.nz + b.nz + c.nz};
        // The cross product has to point into the shape, so a positive result means the wrong
        // winding. The quad's first triangle has cross (0, 0, 1) against normals summing to (0, 0,
        // -3), which gives -3, and stays as it is. A zero-area triangle gives 0 and isn't touched.
        if (plat::Vec3::Dot(plat::Vec3::Cross(ab, ac), n) > 0) std::swap(m.indices[t + 1], m.indices[t + 2]);
    }
    return m;
}

MeshData BuildCoarseMesh(MeshKind kind) {
    // Must be a named object: an unnamed temporary would end at the semicolon and BuildMesh would
    // run at full detail. The plain shapes above never read the flag, so they come out the same
    // either way.
    const meshkit::CoarseShapes coarse;
    return BuildMesh(kind);
}

namespace {
// What is kept of a kind once its meshes have been measured and thrown away.
struct ShapeFacts {
    float radius = 0;
    bool coarser = false;
};
// The first call builds all 43 kinds twice, 86 meshes, so it costs far more than later ones. It
// must not come while a CoarseShapes lives on the thread, or `full` would be built coarse too. Nor
// may a mesh builder call it, since a static can't be entered again during its own initialisation.
const ShapeFacts& FactsOf(MeshKind kind) {
    static const std::array<ShapeFacts, kMeshKinds> facts = [] {
        std::array<ShapeFacts, kMeshKinds> all{};
        for (int k = 0; k < kMeshKinds; ++k) {
            const MeshData full = BuildMesh(static_cast<MeshKind>(k));
            const MeshData coarse = BuildCoarseMesh(static_cast<MeshKind>(k));
            // Holds the squared distance, so one square root per kind is enough. The box's corners
            // give 0.75 and a radius of 0.866. Both copies are measured, so the radius holds
            // whichever is drawn.
            float most = 0;
            for (const MeshData* d : {&full, &coarse})
                for (const MeshVertex& v : d->vertices) most = std::max(most, v.px * v.px + v.py * v.py + v.pz * v.pz);
            all[static_cast<std::size_t>(k)] = {std::sqrt(most), coarse.indices.size() < full.indices.size()};
        }
        return all;
    }();
    // Static because a reference to it is returned. A kind beyond the table gets radius 0 and no
    // coarse copy.
    static const ShapeFacts none;
    const auto k = static_cast<std::size_t>(kind);
    return k < facts.size() ? facts[k] : none;
}
}  // namespace

// Measured in the mesh's own units, so a caller drawing it scaled has to scale the radius as well.
float MeshRadius(MeshKind kind) { return FactsOf(kind).radius; }

// False when the coarse build saves no indices, as with the plain box, quad, cylinder and sphere.
bool HasCoarseMesh(MeshKind kind) { return FactsOf(kind).coarser; }

}  // namespace fe
