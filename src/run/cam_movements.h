#pragma once
// Rolls the camera with the phone's sideways tilt while the world moves.
#include "platform/core/object.h"

namespace game {

class CamMovements : public plat::Component {
public:
    float accVal = 0.0f;  // degrees of roll per unit of device acceleration

    void Update() override;
};

}  // namespace game
