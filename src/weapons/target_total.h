#pragma once
// A target marker that flickers round: every frame it turns about its own z axis by a
// fresh random whole number of degrees.
#include "platform/core/object.h"

namespace game {

class TargetTotal : public plat::Component {
public:
    void Update() override;
};

}  // namespace game
