#pragma once
// The hero's rig: tilt steering along its own x axis, the side limits, the shooter volume
// stretched to the gun's range, and the blur and second camera shown while the run is off.
#include "platform/core/object.h"
#include "platform/core/render.h"

namespace game {

class PlayerMovements : public plat::Component {
public:
    // Sideways limit of the hero; past it the hero is put back on the rail.
    static constexpr float kSideLimit = 23.0f;
    static constexpr float kRailHeight = 17.5f;

    plat::Handle<plat::Camera> cam;
    plat::Handle<plat::BlurEffect> camBlur;
    plat::Handle<plat::Camera> cam2;
    float camPosi = 0;
    plat::Handle<plat::GameObject> shooterCollider;
    plat::Handle<plat::GameObject> bloodScreen;

    // Steering gain at world speed s: strongest at 20, none at 40.
    static float SteeringFactor(float s) { return s * (40.0f - s) / 10.0f; }

    void Start() override;
    void Update() override;
};

}  // namespace game
