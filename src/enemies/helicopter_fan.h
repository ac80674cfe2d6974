#pragma once
// A rotor: turns by a fixed step every frame.
#include "platform/core/object.h"

namespace game {

class helicopterFan : public plat::Component {  // NOLINT: the scene's class name
public:
    plat::Vec3 rotationAngle;

    void Update() override { transform().Rotate(rotationAngle); }
};

}  // namespace game
