#pragma once
// The unit shapes meshes are made of, centred on their origin and one unit across, as
// triangle lists with normals and texture coordinates. The game's world is left-handed
// (x right, y up, z forward), so a triangle seen from outside winds counter-clockwise on
// screen while cross(b - a, c - a) points into the shape.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace fe {

// The props' models (guns, crate, car, figure parts) fill the same unit box, so an object
// keeps its size whichever it wears.
enum class MeshKind : std::uint8_t {
    Box,
    Quad,
    Cylinder,
    Sphere,
    BevelBox,
    AmmoCrate,
    GunPistol,
    GunDualPistol,
    GunShotGun,
    GunRifle,
    GunSMG,
    GunMachineGun,
    CopCar,
    Torso,
    TorsoCop,
    Legs,
    LegsKneeling,
    Helmet,
    Cap,
    SoldierRifle,
    Head,
    Visor,
    HeliHull,
    HeliCanopy,
    HeliTail,
    HeliSkids,
    RotorBlade,
    RoadBarrier,
    FlipperHoop,
    RoadBarrierLeft,
    Balcony,
    BalconyLeft,
    FireEscape,
    Train,
    Radio,
    Billboard,
    BillboardPost,
    Pillar,
    LampPost,
    TrainTrack,
    TrainTrackBehind15,
    TrainTrackBehind20,
    FireEscapeTight,
};
inline constexpr int kMeshKinds = 43;

// The names the game's content uses, in MeshKind order.
inline constexpr std::array<std::string_view, kMeshKinds> kMeshNames = {
    "box",     "quad",     "cylinder", "sphere",   "bevel_box",  "ammo_crate",  "gun_pistol",
    "gun_dual_pistol", "gun_shotgun", "gun_rifle", "gun_smg", "gun_machine_gun", "cop_car",
    "torso",   "torso_cop", "legs",    "legs_kneeling", "helmet", "cap",
    "soldier_rifle", "head", "visor", "heli_hull", "heli_canopy", "heli_tail", "heli_skids", "rotor_blade",
    "road_barrier", "flipper_hoop", "road_barrier_left", "balcony", "balcony_left", "fire_escape", "train", "radio",
    "billboard", "billboard_post", "pillar", "lamp_post", "train_track",
    "train_track_behind_15", "train_track_behind_20", "fire_escape_tight",
};

std::optional<MeshKind> FindMeshKind(std::string_view name);
// Anything not named above draws as a box.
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
// The same shape with fewer triangles, for drawing where it is a few pixels high.
MeshData BuildCoarseMesh(MeshKind kind);

// How far a shape's farthest vertex lies from its origin, so a drawing can tell at once
// that an instance is out of sight.
float MeshRadius(MeshKind kind);
// Whether BuildCoarseMesh gives fewer triangles than BuildMesh.
bool HasCoarseMesh(MeshKind kind);

}  // namespace fe
