#pragma once
// The building blocks the prop models are made of: boxes, bevelled boxes, outlines pushed
// out into slabs and cylinders, each facet flat-shaded, with texture coordinates from a
// function of the point and its facet's normal, so a model can wear a picture painted
// from the side (guns, the car) or one picture per face (crates).
#include "frontend/meshes.h"
#include "platform/core/math.h"

#include <functional>
#include <vector>

namespace fe::meshkit {

using plat::Vec3;

struct Uv {
    float u = 0, v = 0;
};

// Where on its picture a point of a facet facing `normal` takes its colour.
using UvOf = std::function<Uv(Vec3 point, Vec3 normal)>;

// A point of an outline drawn in a side view: `a` runs along the model, `b` up.
struct P2 {
    float a = 0, b = 0;
};

// While one of these lives on a thread, the builders made there build a coarse copy of
// their shape for drawing far away: round parts with half their sides and rings, boxes
// without their bevels.
class CoarseShapes {
public:
    CoarseShapes();
    ~CoarseShapes();
    CoarseShapes(const CoarseShapes&) = delete;
    CoarseShapes& operator=(const CoarseShapes&) = delete;

private:
    bool was_;
};

class Builder {
public:
    Builder(MeshData& mesh, UvOf uv);
    void SetUv(UvOf uv) { uv_ = std::move(uv); }
    // Whether this is a far copy, so a model can leave out what is too small to see there.
    bool coarse() const { return coarse_; }

    // A flat facet of three or more corners (convex, in order), lit from the side `outward` points to.
    void Facet(const std::vector<Vec3>& corners, Vec3 outward);
    void Box(Vec3 centre, Vec3 half);
    // A box whose twelve edges are cut at 45 degrees, `bevel` deep, so its edges catch light.
    void BevelBox(Vec3 centre, Vec3 half, float bevel);
    // An outline in the (z, y) plane (any simple polygon) pushed out from x0 to x1.
    void SlabX(const std::vector<P2>& outline, float x0, float x1);
    // The same with the outline in the (x, y) plane, pushed out along z (a car seen from its side).
    void SlabZ(const std::vector<P2>& outline, float z0, float z1);
    // A closed cylinder around the axis through `a` and `b`.
    void Cylinder(Vec3 a, Vec3 b, float radius, int sides);
    // A cylinder whose radius goes from ra at `a` to rb at `b` (a cone when rb is 0).
    void Tube(Vec3 a, Vec3 b, float ra, float rb, int sides, bool capped = true);
    // A dome over the circle of `radius` at `base` (the upper half of an ellipsoid).
    void Dome(Vec3 base, Vec3 radii, int rings, int sides);
    // A whole ellipsoid, smooth-shaded, wearing its picture once around (u from the back
    // through the front at 0.5, v from the bottom up) whatever the builder's mapping.
    void Ellipsoid(Vec3 centre, Vec3 radii, int rings, int sides);
    // A body through cross-sections along z, each a rounded rectangle (a superellipse of
    // `roundness` 2 is an ellipse, larger is boxier), closed at both ends.
    struct Section {
        float z = 0, halfWidth = 0, halfHeight = 0, y = 0;
    };
    void Loft(const std::vector<Section>& sections, int sides, float roundness);
    // A ring around the z axis through `centre` (a hoop facing along z), wearing its picture
    // once round the ring (u) and once round the tube (v).
    void Torus(Vec3 centre, float radius, float tube, int segments, int sides);

private:
    void Vertex(Vec3 p, Vec3 n);
    void Vertex(Vec3 p, Vec3 n, Uv uv);
    // Sides or rings as asked, or half as many (and even) for a coarse copy.
    int Fewer(int n, int least) const;
    MeshData& m_;
    UvOf uv_;
    bool coarse_ = false;
};

// From metres of an object of `size` to its unit box; normals follow the inverse scale.
void IntoUnitBox(MeshData& m, Vec3 size);

// Triangles covering a simple polygon, as index triples into it (ear clipping).
std::vector<int> Triangulate(const std::vector<P2>& outline);

// Texture coordinates for a box's faces: the whole picture on every face, read the right
// way round from outside (as the unit box has them), for a model inside [-0.5, 0.5]^3.
Uv FaceUv(Vec3 point, Vec3 normal);

inline float Clamp01(float v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

}  // namespace fe::meshkit
