#pragma once
// The prop models' builders, one per model, each into an empty mesh (meshes.cpp lists them).
#include "frontend/meshes.h"

namespace fe {

// gun 0 .. 5: pistol, one of the pair, shotgun, rifle, SMG, machine gun.
void BuildGun(MeshData& m, int gun);
void BuildBevelBox(MeshData& m);
void BuildAmmoCrate(MeshData& m);
void BuildCopCar(MeshData& m);
void BuildTorso(MeshData& m, bool rifle);
void BuildLegs(MeshData& m, bool kneeling);
void BuildHelmet(MeshData& m);
void BuildCap(MeshData& m);
void BuildRoadBarrier(MeshData& m, bool left);
void BuildFlipperHoop(MeshData& m);
// meshes_enemies.cpp
void BuildHead(MeshData& m);
void BuildVisor(MeshData& m);
void BuildSoldierRifle(MeshData& m);
void BuildHeliHull(MeshData& m);
void BuildHeliCanopy(MeshData& m);
void BuildHeliTail(MeshData& m);
void BuildHeliSkids(MeshData& m);
void BuildRotorBlade(MeshData& m);
// meshes_street.cpp
void BuildBalcony(MeshData& m, bool left);
// `wall`: how far the wall stands from the landing's middle, in metres (3 for the usual).
void BuildFireEscape(MeshData& m, float wall);
void BuildTrain(MeshData& m);
// `middle`: where the set's middle lies along the train's z (its root's), in metres.
void BuildTrainTrack(MeshData& m, float middle);
// The tracks' columns, along z from the set's middle, and their half width: four to a set,
// none at its ends, so two sets' columns never stand side by side.
inline constexpr float kTrackPiersAt[] = {-37.5f, -12.5f, 12.5f, 37.5f};
inline constexpr float kPierHalf = 0.45f;
void BuildRadio(MeshData& m);
// meshes_roadside.cpp
void BuildBillboard(MeshData& m);
void BuildBillboardPost(MeshData& m);
void BuildPillar(MeshData& m);
void BuildLampPost(MeshData& m);

}  // namespace fe
