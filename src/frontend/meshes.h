#pragma once
// The unit shapes meshes are made of, centred on their origin and one unit across, as
// triangle lists with normals and texture coordinates. The game's world is left-handed
// (x right, y up, z forward), so a triangle seen from outside winds counter-clockwise on
// screen while cross(b - a, c - a) points into the shape.
#include <cstdint>
#include <string_view>
#include <vector>

namespace fe {

enum class MeshKind : std::uint8_t { Box, Quad, Cylinder, Sphere };
inline constexpr int kMeshKinds = 4;

// "box", "quad", "cylinder", "sphere"; anything else draws as a box.
MeshKind MeshKindFromName(std::string_view name);

struct MeshVertex {
    float px, py, pz;
    float nx, ny, nz;
    float u, v;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint16_t> indices;
};

MeshData BuildMesh(MeshKind kind);

}  // namespace fe
