/*
 * Turns boxes, slabs, tubes, domes, lofts and rings into vertices and 16-bit indices appended to
 * one MeshData. Flat parts go through Facet, which gives each facet its own vertices and a single
 * normal; round parts lay out rows of vertices with smooth normals and index them directly. Both
 * end in Vertex, with texture coordinates from the builder's mapping or from the shape itself.
 * Triangle order is left loose because BuildMesh later turns triangles by their normals, so the
 * normals are what must be right. A CoarseShapes object has to exist before a Builder is made, as
 * the constructor reads the thread's flag once.
 */
#include "frontend/mesh_kit.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

namespace fe::meshkit {

namespace {

using Index = std::uint16_t;

// Shoelace sum, positive for a counter-clockwise outline: (0,0), (1,0), (1,1), (0,1) gives 1, the
// reverse order -1. With no points `j` wraps to a huge value, but the loop doesn't run and the
// result is 0.
float Area(const std::vector<P2>& o) {
    float s = 0;
    for (std::size_t i = 0, j = o.size() - 1; i < o.size(); j = i++) s += o[j].a * o[i].b - o[i].a * o[j].b;
    return s * 0.5f;
}

// Twice the signed area of the triangle o, p, q; positive when the path turns left at p.
float Cross(P2 o, P2 p, P2 q) { return (p.a - o.a) * (q.b - o.b) - (p.b - o.b) * (q.a - o.a); }

// Needs a, b, c counter-clockwise. A point on an edge counts as inside, so a corner that merely
// touches a candidate ear still blocks it.
bool Inside(P2 p, P2 a, P2 b, P2 c) {
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// Two unit vectors across an axis, for rings around it.
void Across(Vec3 axis, Vec3& u, Vec3& w) {
    // The helper must not run along the axis, or the cross product would vanish. Once |y| reaches
    // 0.9, about 26 degrees from vertical, x takes over; that threshold assumes a unit axis.
    const Vec3 helper = std::fabs(axis.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
    u = Vec3::Cross(axis, helper).Normalized();
    w = Vec3::Cross(axis, u).Normalized();
}

}  // namespace

// A simple outline of n points gives n - 2 triangles, counter-clockwise whichever way the outline
// ran. Fewer than three points give an empty result.
std::vector<int> Triangulate(const std::vector<P2>& outline) {
    std::vector<P2> o = outline;
    std::vector<int> ids(o.size());
    for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = static_cast<int>(i);
    if (Area(o) < 0) {  // work counter-clockwise
        std::reverse(o.begin(), o.end());
        // The ids are turned and later erased together with the points, so ids[i] keeps naming the
        // caller's index of o[i].
        std::reverse(ids.begin(), ids.end());
    }
    std::vector<int> out;
    std::size_t guard = 0;
    // Each pass cuts off one ear or leaves the loop: a hexagon takes three passes, and its last
    // three points make the closing triangle.
    while (o.size() > 3 && guard++ < 4 * outline.size() * outline.size()) {
        bool clipped = false;
        for (std::size_t i = 0; i < o.size(); ++i) {
            const std::size_t prev = (i + o.size() - 1) % o.size(), next = (i + 1) % o.size();
            if (Cross(o[prev], o[i], o[next]) <= 1e-9f) continue;  // a reflex or flat corner
            // With another corner inside it, the triangle could cover ground outside a concave
            // outline, so that ear has to wait.
            bool empty = true;
            for (std::size_t k = 0; k < o.size() && empty; ++k)
                if (k != prev && k != i && k != next && Inside(o[k], o[prev], o[i], o[next])) empty = false;
            if (!empty) continue;
            out.insert(out.end(), {ids[prev], ids[i], ids[next]});
            o.erase(o.begin() + static_cast<std::ptrdiff_t>(i));
            ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            // The erase has shifted the positions, so the search starts again from the first
            // corner.
            break;
        }
        if (!clipped) break;  // not a simple polygon: what is left is dropped, not guessed at
    }
    if (o.size() == 3) out.insert(out.end(), {ids[0], ids[1], ids[2]});
    return out;
}

// The normal's largest component picks the face, ties going to x, then y. On the +x face u follows
// z and v follows y, so (0.5, 0.25, -0.5) gives (0, 0.75). The directions match the right and up
// vectors of Box in meshes.cpp, so change both together.
Uv FaceUv(Vec3 p, Vec3 n) {
    const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    Uv uv;
    if (ax >= ay && ax >= az)
        uv = {n.x > 0 ? p.z + 0.5f : 0.5f - p.z, p.y + 0.5f};
    else if (ay >= az)
        uv = {n.y > 0 ? p.x + 0.5f : 0.5f - p.x, p.z + 0.5f};
    else
        uv = {n.z > 0 ? 0.5f - p.x : p.x + 0.5f, p.y + 0.5f};
    return {Clamp01(uv.u), Clamp01(uv.v)};
}

namespace {
// Kept per thread, so a coarse build on one thread leaves builders made on another at full detail.
thread_local bool coarseShapes = false;
}  // namespace

// The earlier value is remembered rather than assumed false, so a nested guard leaves the outer
// one's coarse mode in force when it ends.
CoarseShapes::CoarseShapes() : was_(coarseShapes) { coarseShapes = true; }
CoarseShapes::~CoarseShapes() { coarseShapes = was_; }

// Holds a reference to the mesh, which must outlive the builder, and appends to whatever is
// already in it.
Builder::Builder(MeshData& mesh, UvOf uv) : m_(mesh), uv_(std::move(uv)), coarse_(coarseShapes) {}

int Builder::Fewer(int n, int least) const {
    if (!coarse_ || n <= least) return n;
    // Dividing by 4 before doubling keeps the result of the halving even: 20 gives 10, 14 gives 6.
    // `least` limits only this reduction; a smaller count asked for by the caller passes
    // unchanged.
    return std::max(least, n / 4 * 2);
}

void IntoUnitBox(MeshData& m, Vec3 size) {
    for (MeshVertex& v : m.vertices) {
        v.px /= size.x, v.py /= size.y, v.pz /= size.z;
        // Positions are divided by the size, so normals are multiplied by it to stay square to the
        // surface: with size (2, 1, 1), (0.707, 0.707, 0) becomes (0.894, 0.447, 0). No component
        // of the size may be zero.
        const Vec3 n = Vec3{v.nx * size.x, v.ny * size.y, v.nz * size.z}.Normalized();
        v.nx = n.x, v.ny = n.y, v.nz = n.z;
    }
}

void Builder::Vertex(Vec3 p, Vec3 n) { Vertex(p, n, uv_(p, n)); }

void Builder::Vertex(Vec3 p, Vec3 n, Uv t) {
    m_.vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z, Clamp01(t.u), Clamp01(t.v)});
}

// The first three corners fix the normal, so they must not lie in one line. `outward` needs no
// unit length, as only the sign of its dot product with the normal counts.
void Builder::Facet(const std::vector<Vec3>& c, Vec3 outward) {
    Vec3 n = Vec3::Cross(c[1] - c[0], c[2] - c[0]).Normalized();
    if (n.Length() < 0.5f) return;  // a sliver
    if (Vec3::Dot(n, outward) < 0) n = -n;  // BuildMesh turns the winding to match
    // Indices hold 16 bits, so the whole mesh has to stay within 65,536 vertices.
    const auto base = static_cast<Index>(m_.vertices.size());
    for (Vec3 p : c) Vertex(p, n);
    // A fan from the first corner: four corners give (0, 1, 2) and (0, 2, 3). It covers the facet
    // correctly only if that is convex.
    for (std::size_t k = 1; k + 1 < c.size(); ++k)
        m_.indices.insert(m_.indices.end(), {base, static_cast<Index>(base + k), static_cast<Index>(base + k + 1)});
}

void Builder::Box(Vec3 c, Vec3 h) { BevelBox(c, h, 0); }

void Builder::BevelBox(Vec3 c, Vec3 h, float bevel) {
    if (coarse_) bevel = 0;
    // Each face shrunk by the bevel, a strip along every edge and a triangle at every corner.
    const Vec3 in{h.x - bevel, h.y - bevel, h.z - bevel};
    // For a box at the origin with half sizes 1 and bevel 0.1, corner (1, 1, 1) with cut 0 is (1,
    // 0.9, 0.9). Faces, strips and corner triangles share these points, so they meet without gaps.
    // The bevel must stay below the smallest half size, or `in` turns negative.
    auto at = [&](float sx, float sy, float sz, int cut) {
        // The corner (sx, sy, sz) pulled in on every axis but `cut`.
        return Vec3{c.x + sx * (cut == 0 ? h.x : in.x), c.y + sy * (cut == 1 ? h.y : in.y),
                    c.z + sz * (cut == 2 ? h.z : in.z)};
    };
    // The box is convex around `c`, so the direction from there to a facet's middle always has an
    // outward part.
    auto outward = [&](std::vector<Vec3> q) {
        Vec3 mid;
        for (Vec3 p : q) mid += p;
        mid = mid / static_cast<float>(q.size());
        Facet(q, mid - c);
    };
    for (int axis = 0; axis < 3; ++axis)
        for (float s : {-1.0f, 1.0f}) {
            std::vector<Vec3> q;
            for (auto [a, b] : {std::pair{-1.f, -1.f}, std::pair{1.f, -1.f}, std::pair{1.f, 1.f}, std::pair{-1.f, 1.f}}) {
                // Puts `s` on the face's own axis and a, b on the other two in x, y, z order: for
                // axis 1 the corner is (a, s, b).
                const float v[3] = {axis == 0 ? s : a, axis == 1 ? s : (axis == 0 ? a : b), axis == 2 ? s : b};
                q.push_back(at(v[0], v[1], v[2], axis));
            }
            outward(q);
        }
    // Without a bevel the strips and corner triangles would have no area, and the six faces
    // already close the box.
    if (bevel <= 0) return;
    for (int axis = 0; axis < 3; ++axis) {  // the edges running along `axis`
        const int p = (axis + 1) % 3, q = (axis + 2) % 3;
        for (float sp : {-1.0f, 1.0f})
            for (float sq : {-1.0f, 1.0f}) {
                std::vector<Vec3> strip;
                for (float sa : {-1.0f, 1.0f})
                    for (int cut : {p, q}) {
                        float v[3];
                        v[axis] = sa, v[p] = sp, v[q] = sq;
                        strip.push_back(at(v[0], v[1], v[2], cut));
                    }
                // The points were gathered as (-1, p), (-1, q), (1, p), (1, q). Swapping the last
                // two walks round the strip instead of crossing it.
                outward({strip[0], strip[1], strip[3], strip[2]});
            }
    }
    for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f}) outward({at(sx, sy, sz, 0), at(sx, sy, sz, 1), at(sx, sy, sz, 2)});
}

namespace {

// Points of a side-view outline put into 3D: `depth` is the coordinate along the push.
using Lift = Vec3 (*)(P2, float depth);
Vec3 LiftX(P2 p, float x) { return {x, p.b, p.a}; }
Vec3 LiftZ(P2 p, float z) { return {p.a, p.b, z}; }

// d0 must be the lower depth, since its cap faces back along the push and the one at d1 forward.
// Caps go out as single triangles because the outline may be concave, which Facet's fan can't
// cover.
void Slab(Builder& b, const std::vector<P2>& o, float d0, float d1, Lift lift) {
    if (o.size() < 3) return;
    const std::vector<int> tris = Triangulate(o);
    const Vec3 along = lift({0, 0}, 1) - lift({0, 0}, 0);
    for (float d : {d0, d1}) {
        const Vec3 out = d == d0 ? -along : along;
        for (std::size_t t = 0; t + 2 < tris.size(); t += 3)
            b.Facet({lift(o[static_cast<std::size_t>(tris[t])], d), lift(o[static_cast<std::size_t>(tris[t + 1])], d),
                     lift(o[static_cast<std::size_t>(tris[t + 2])], d)},
                    out);
    }
    const float turn = Area(o) > 0 ? 1.0f : -1.0f;
    for (std::size_t i = 0, j = o.size() - 1; i < o.size(); j = i++) {
        const P2 edge{o[i].a - o[j].a, o[i].b - o[j].b};
        // (edge.b, -edge.a) is the edge turned a quarter clockwise, which leaves a
        // counter-clockwise outline: the bottom edge (1, 0) gives (0, -1). `turn` flips it for
        // clockwise outlines.
        const Vec3 out = lift({edge.b * turn, -edge.a * turn}, 0) - lift({0, 0}, 0);
        b.Facet({lift(o[j], d0), lift(o[i], d0), lift(o[i], d1), lift(o[j], d1)}, out);
    }
}

}  // namespace

void Builder::SlabX(const std::vector<P2>& o, float x0, float x1) { Slab(*this, o, x0, x1, LiftX); }
void Builder::SlabZ(const std::vector<P2>& o, float z0, float z1) { Slab(*this, o, z0, z1, LiftZ); }

void Builder::Cylinder(Vec3 a, Vec3 b, float r, int sides) { Tube(a, b, r, r, sides, true); }

void Builder::Tube(Vec3 a, Vec3 b, float ra, float rb, int sides, bool capped) {
    sides = Fewer(sides, 4);
    const Vec3 axis = (b - a).Normalized();
    const float length = (b - a).Length();
    Vec3 u, w;
    Across(axis, u, w);
    // Leans the normals towards the narrower end: with ra 1, rb 0 and length 1 the slope is 1 and
    // they tilt by 45 degrees.
    const float slope = length > 0 ? (ra - rb) / length : 0;
    const auto base = static_cast<Index>(m_.vertices.size());
    // One pair more than there are sides; the last repeats the first, so the wall can use k + 2
    // and k + 3 without wrapping round.
    for (int i = 0; i <= sides; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(sides) * 2 * plat::kPi;
        const Vec3 radial = u * std::cos(t) + w * std::sin(t);
        const Vec3 n = (radial + axis * slope).Normalized();
        Vertex(a + radial * ra, n);
        Vertex(b + radial * rb, n);
    }
    for (int i = 0; i < sides; ++i) {
        const auto k = static_cast<Index>(base + 2 * i);
        m_.indices.insert(m_.indices.end(), {k, static_cast<Index>(k + 1), static_cast<Index>(k + 3), k,
                                             static_cast<Index>(k + 3), static_cast<Index>(k + 2)});
    }
    if (!capped) return;
    // Caps need their own vertices because their normals run along the axis. An end without
    // radius, such as a cone's tip, gets no cap.
    for (auto [centre, r, n] : {std::tuple{a, ra, -axis}, std::tuple{b, rb, axis}}) {
        if (r <= 0) continue;
        const auto mid = static_cast<Index>(m_.vertices.size());
        Vertex(centre, n);
        for (int i = 0; i < sides; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(sides) * 2 * plat::kPi;
            Vertex(centre + (u * std::cos(t) + w * std::sin(t)) * r, n);
        }
        // This rim has no repeated vertex, so the modulo leads the last triangle back to the first
        // one.
        for (int i = 0; i < sides; ++i)
            m_.indices.insert(m_.indices.end(), {mid, static_cast<Index>(mid + 1 + i),
                                                 static_cast<Index>(mid + 1 + (i + 1) % sides)});
    }
}

// phi climbs from 0 at the rim to 90 degrees at the top. No floor is made, so the underside stays
// open.
void Builder::Dome(Vec3 base, Vec3 r, int rings, int sides) {
    rings = Fewer(rings, 2);
    sides = Fewer(sides, 6);
    const auto first = static_cast<Index>(m_.vertices.size());
    for (int k = 0; k <= rings; ++k) {
        const float phi = static_cast<float>(k) / static_cast<float>(rings) * plat::kPi * 0.5f;
        for (int i = 0; i <= sides; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(sides) * 2 * plat::kPi;
            const Vec3 unit{std::cos(phi) * std::cos(t), std::sin(phi), std::cos(phi) * std::sin(t)};
            const Vec3 p{base.x + unit.x * r.x, base.y + unit.y * r.y, base.z + unit.z * r.z};
            // Dividing by the radii gives the normal of a stretched sphere; the plain direction
            // fits only equal radii. No radius may be zero.
            Vertex(p, Vec3{unit.x / r.x, unit.y / r.y, unit.z / r.z}.Normalized());
        }
    }
    const int row = sides + 1;
    for (int k = 0; k < rings; ++k)
        for (int i = 0; i < sides; ++i) {
            const auto a = static_cast<Index>(first + k * row + i), b = static_cast<Index>(a + row);
            m_.indices.insert(m_.indices.end(),
                              {a, static_cast<Index>(a + 1), b, static_cast<Index>(a + 1), static_cast<Index>(b + 1), b});
        }
}

void Builder::Ellipsoid(Vec3 c, Vec3 r, int rings, int sides) {
    rings = Fewer(rings, 4);
    sides = Fewer(sides, 6);
    const auto first = static_cast<Index>(m_.vertices.size());
    for (int k = 0; k <= rings; ++k) {
        const float phi = static_cast<float>(k) / static_cast<float>(rings) * plat::kPi;
        for (int i = 0; i <= sides; ++i) {
            // Around from the back through the front (+z at the middle) to the back again.
            const float t = static_cast<float>(i) / static_cast<float>(sides) * 2 * plat::kPi;
            // Angle 0 points to -z, so u 0.25 falls on -x, 0.5 on +z and 0.75 on +x.
            const Vec3 unit{-std::sin(phi) * std::sin(t), std::cos(phi), -std::sin(phi) * std::cos(t)};
            Vertex({c.x + unit.x * r.x, c.y + unit.y * r.y, c.z + unit.z * r.z},
                   Vec3{unit.x / r.x, unit.y / r.y, unit.z / r.z}.Normalized(),
                   {static_cast<float>(i) / static_cast<float>(sides), 1 - static_cast<float>(k) / static_cast<float>(rings)});
        }
    }
    const int row = sides + 1;
    for (int k = 0; k < rings; ++k)
        for (int i = 0; i < sides; ++i) {
            const auto a = static_cast<Index>(first + k * row + i), b = static_cast<Index>(a + row);
            // A pole's whole row lies at one point, so the first ring leaves out the triangle with
            // two corners on the top row, and the last ring the one with two on the bottom row.
            if (k > 0) m_.indices.insert(m_.indices.end(), {a, static_cast<Index>(a + 1), b});
            if (k + 1 < rings) m_.indices.insert(m_.indices.end(), {static_cast<Index>(a + 1), static_cast<Index>(b + 1), b});
        }
}

void Builder::Loft(const std::vector<Section>& s, int sides, float roundness) {
    sides = Fewer(sides, 8);
    if (s.size() < 2) return;
    // At 45 degrees roundness 2 puts both coordinates at 0.707 and roundness 4 at 0.841, nearer
    // the box's corner. Roundness must be above zero.
    const float e = 2.0f / roundness;
    auto corner = [&](int i, float& cx, float& cy) {
        const float t = static_cast<float>(i) / static_cast<float>(sides) * 2 * plat::kPi;
        const float c = std::cos(t), sn = std::sin(t);
        // The power is taken of the absolute value and the sign put back, because a negative base
        // with a fractional exponent gives NaN.
        cx = std::copysign(std::pow(std::fabs(c), e), c);
        cy = std::copysign(std::pow(std::fabs(sn), e), sn);
    };
    const auto first = static_cast<Index>(m_.vertices.size());
    for (std::size_t k = 0; k < s.size(); ++k) {
        const Section& here = s[k];
        // At either end the section stands in for its missing neighbour, so the slope there is
        // one-sided.
        const Section& prev = s[k ? k - 1 : k];
        const Section& next = s[k + 1 < s.size() ? k + 1 : k];
        const float dz = next.z - prev.z;
        for (int i = 0; i <= sides; ++i) {
            float cx, cy;
            corner(i, cx, cy);
            const Vec3 p{cx * here.halfWidth, here.y + cy * here.halfHeight, here.z};
            // The normal of the superellipse, leaned by how fast the body narrows here.
            const float nx = std::copysign(std::pow(std::fabs(cx), roundness - 1), cx) / std::max(here.halfWidth, 1e-4f);
            // The floor of 1e-4 keeps the division finite where a section shrinks to a point.
            const float ny = std::copysign(std::pow(std::fabs(cy), roundness - 1), cy) / std::max(here.halfHeight, 1e-4f);
            // A half width falling from 1 to 0.5 over one unit of z gives 0.5 where cx is 1,
            // tilting the normal towards +z. The signed dz keeps this right for sections listed in
            // falling z.
            const float grow = dz != 0 ? -((next.halfWidth - prev.halfWidth) * std::fabs(cx) +
                                           (next.halfHeight - prev.halfHeight) * std::fabs(cy)) / dz
                                       : 0.0f;
            const Vec3 flat = Vec3{nx, ny, 0}.Normalized();
            Vertex(p, (flat + Vec3{0, 0, grow}).Normalized());
        }
    }
    const int row = sides + 1;
    for (std::size_t k = 0; k + 1 < s.size(); ++k)
        for (int i = 0; i < sides; ++i) {
            const auto a = static_cast<Index>(first + static_cast<int>(k) * row + i), b = static_cast<Index>(a + row);
            m_.indices.insert(m_.indices.end(),
                              {a, static_cast<Index>(a + 1), b, static_cast<Index>(a + 1), static_cast<Index>(b + 1), b});
        }
    for (const Section* end : {&s.front(), &s.back()}) {
        if (end->halfWidth <= 0 || end->halfHeight <= 0) continue;
        std::vector<Vec3> cap;
        for (int i = 0; i < sides; ++i) {
            float cx, cy;
            corner(i, cx, cy);
            cap.push_back({cx * end->halfWidth, end->y + cy * end->halfHeight, end->z});
        }
        // Each cap faces away from the opposite end, whichever of the two has the lower z.
        Facet(cap, {0, 0, end == &s.front() ? (s.front().z < s.back().z ? -1.0f : 1.0f)
                                             : (s.front().z < s.back().z ? 1.0f : -1.0f)});
    }
}

void Builder::Torus(Vec3 c, float radius, float tube, int segments, int sides) {
    segments = Fewer(segments, 8);
    sides = Fewer(sides, 4);
    const auto first = static_cast<Index>(m_.vertices.size());
    // Both loops run one past their count, so the seams are doubled and u and v reach 1 there
    // instead of jumping back to 0.
    for (int k = 0; k <= segments; ++k) {
        const float a = static_cast<float>(k) / static_cast<float>(segments) * 2 * plat::kPi;
        const Vec3 out{std::cos(a), std::sin(a), 0};
        for (int i = 0; i <= sides; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(sides) * 2 * plat::kPi;
            // `out` is a unit vector square to z, so this mix already has length 1. Radius 1 and
            // tube 0.1 make a ring reaching from 0.9 to 1.1.
            const Vec3 n = out * std::cos(t) + Vec3{0, 0, std::sin(t)};
            Vertex(c + out * radius + n * tube, n,
                   {static_cast<float>(k) / static_cast<float>(segments), static_cast<float>(i) / static_cast<float>(sides)});
        }
    }
    const int row = sides + 1;
    for (int k = 0; k < segments; ++k)
        for (int i = 0; i < sides; ++i) {
            const auto a = static_cast<Index>(first + k * row + i), b = static_cast<Index>(a + row);
            m_.indices.insert(m_.indices.end(),
                              {a, static_cast<Index>(a + 1), b, static_cast<Index>(a + 1), static_cast<Index>(b + 1), b});
        }
}

}  // namespace fe::meshkit
