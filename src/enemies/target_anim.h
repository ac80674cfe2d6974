#pragma once
// The cop countdown: shrinks by 1 % a frame while the hero is targeted and ends the run
// at half size.
#include "platform/core/object.h"

namespace game {

class TargetAnim : public plat::Component {
public:
    float animval = 1.0f;

    void Start() override;
    void Update() override;
};

}  // namespace game
