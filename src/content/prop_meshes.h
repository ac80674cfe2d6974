#pragma once
// The names of the models the content puts on its objects. The desktop builds one model per
// name (src/frontend/meshes.h); a headless run only carries the names along.
#include <array>
#include <string_view>

namespace game::mesh {

inline constexpr std::string_view kBox = "box";
inline constexpr std::string_view kQuad = "quad";
inline constexpr std::string_view kCylinder = "cylinder";
inline constexpr std::string_view kSphere = "sphere";
inline constexpr std::string_view kBevelBox = "bevel_box";  // edges cut, one picture per face
inline constexpr std::string_view kAmmoCrate = "ammo_crate";
inline constexpr std::string_view kCopCar = "cop_car";
inline constexpr std::string_view kTorso = "torso";  // arms on a rifle
inline constexpr std::string_view kTorsoCop = "torso_cop";  // arms out with a pistol
inline constexpr std::string_view kLegs = "legs";
inline constexpr std::string_view kLegsKneeling = "legs_kneeling";
inline constexpr std::string_view kHelmet = "helmet";
inline constexpr std::string_view kCap = "cap";
inline constexpr std::string_view kSoldierRifle = "soldier_rifle";
inline constexpr std::string_view kHead = "head";    // face to +z, wearing a face picture
inline constexpr std::string_view kVisor = "visor";  // curved to the face
inline constexpr std::string_view kHeliHull = "heli_hull";
inline constexpr std::string_view kHeliCanopy = "heli_canopy";
inline constexpr std::string_view kHeliTail = "heli_tail";
inline constexpr std::string_view kHeliSkids = "heli_skids";
inline constexpr std::string_view kRotorBlade = "rotor_blade";  // long along whichever axis its box is
// A barrier's chevrons point to the open lane: road_barrier's to -x, for one on the street's
// right; road_barrier_left is the same barrier for the left, pointing to +x.
inline constexpr std::string_view kRoadBarrier = "road_barrier";
inline constexpr std::string_view kFlipperHoop = "flipper_hoop";
inline constexpr std::string_view kRoadBarrierLeft = "road_barrier_left";
// A concrete balcony on brackets, its wall at +x (a building on the street's right);
// balcony_left is the same against a wall at -x.
inline constexpr std::string_view kBalcony = "balcony";
inline constexpr std::string_view kBalconyLeft = "balcony_left";
// A steel landing with railings, its wall at +x; its beams reach a unit box beyond its side.
inline constexpr std::string_view kFireEscape = "fire_escape";
// The same landing against a wall half a metre behind its middle (an annex's), its back cut
// at the wall.
inline constexpr std::string_view kFireEscapeTight = "fire_escape_tight";
inline constexpr std::string_view kTrain = "train";  // a car with a cab at each end, long along z
inline constexpr std::string_view kRadio = "radio";  // its speaker faces +z
inline constexpr std::string_view kBillboard = "billboard";  // its advert faces -z, towards the hero
inline constexpr std::string_view kBillboardPost = "billboard_post";
inline constexpr std::string_view kPillar = "pillar";  // a concrete column with a foot and a cap
inline constexpr std::string_view kLampPost = "lamp_post";  // wears the billboard's picture: its steel and lamp glass
// The elevated tracks under a train, in the set's metres: drawn unscaled, on the train's root,
// the length of its set. train_track is for a train at the set's middle; the others for one
// whose set's middle lies 15 or 20 m behind it (towards its -z), as the twin trains do.
inline constexpr std::string_view kTrainTrack = "train_track";
inline constexpr std::string_view kTrainTrackBehind15 = "train_track_behind_15";
inline constexpr std::string_view kTrainTrackBehind20 = "train_track_behind_20";
// The hero's guns, in the order of the gun family.
inline constexpr std::array<std::string_view, 6> kGuns = {"gun_pistol", "gun_dual_pistol", "gun_shotgun",
                                                          "gun_rifle",  "gun_smg",         "gun_machine_gun"};

inline constexpr std::array<std::string_view, 43> kAll = {
    kBox,      kQuad,  kCylinder, kSphere,   kBevelBox, kAmmoCrate, kGuns[0], kGuns[1], kGuns[2], kGuns[3],
    kGuns[4],  kGuns[5], kCopCar, kTorso,   kTorsoCop, kLegs,      kLegsKneeling, kHelmet, kCap,
    kSoldierRifle, kHead, kVisor, kHeliHull, kHeliCanopy, kHeliTail, kHeliSkids, kRotorBlade, kRoadBarrier,
    kFlipperHoop, kRoadBarrierLeft, kBalcony, kBalconyLeft, kFireEscape, kTrain, kRadio,
    kBillboard, kBillboardPost, kPillar, kLampPost, kTrainTrack, kTrainTrackBehind15, kTrainTrackBehind20,
    kFireEscapeTight,
};

}  // namespace game::mesh
