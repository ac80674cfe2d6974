#pragma once
// Where on their pictures the street models take each part (meshes_street.cpp maps them,
// pictures_street.cpp paints them), in texture coordinates: u to the right, v up.
namespace fe::atlas {

struct Area {
    float u0, v0, u1, v1;
    float U(float t) const { return u0 + (u1 - u0) * t; }
    float V(float t) const { return v0 + (v1 - v0) * t; }
};

// "balcony": the balconies' and the fire escapes' picture.
inline constexpr Area kPavers{0.0f, 0.5f, 0.5f, 1.0f};     // a balcony's floor, seen from above
inline constexpr Area kGrating{0.5f, 0.5f, 1.0f, 1.0f};    // a fire escape's floor
inline constexpr Area kConcrete{0.0f, 0.125f, 1.0f, 0.5f}; // slab edges and brackets, bottom to top
inline constexpr Area kRailSteel{0.0f, 0.0f, 0.5f, 0.125f};
inline constexpr Area kRust{0.5f, 0.0f, 1.0f, 0.125f};

// "train": half a side from the car's middle (u 0) to its cab end (u 1), the floor at the
// bottom and the roof's edge at the top; a cab's front as seen from ahead; the roof, from
// its middle (v 0) to its end (v 1), across from side to side; the underframe's grime.
inline constexpr Area kTrainSide{0.0f, 0.5f, 1.0f, 1.0f};
inline constexpr Area kTrainFront{0.0f, 0.0f, 0.5f, 0.5f};
inline constexpr Area kTrainRoof{0.5f, 0.125f, 1.0f, 0.5f};
inline constexpr Area kTrainUnder{0.5f, 0.0f, 1.0f, 0.125f};
// The body's floor and roof edge as kTrainSide's bottom and top, in metres of a 3 m tall car.
inline constexpr float kTrainFloor = -1.0f, kTrainRoofEdge = 1.3f;

// "billboard": the lit advert (the panel's face, read from the street); below it the frame's
// painted steel and the galvanised sheet of the panel's back.
inline constexpr Area kAdvert{0.0f, 1.0f / 6, 1.0f, 1.0f};
inline constexpr Area kFrameSteel{0.0f, 0.0f, 0.5f, 1.0f / 6};
inline constexpr Area kPanelBack{0.5f, 0.0f, 1.0f, 1.0f / 6};
// A floodlight's glass, in the frame's strip.
inline constexpr float kLampU = 0.45f, kLampV = 1.0f / 12;

// "pillar": a concrete column from its foot (v 0) to its top (v 1), once around (u).

// "radio": the face with its speaker and display inside a frame of its case's colour.
inline constexpr Area kRadioFace{0.0f, 0.0f, 1.0f, 1.0f};

}  // namespace fe::atlas
