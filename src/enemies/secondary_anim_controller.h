#pragma once
// Freezes a decorative animation while the run is not ongoing.
#include "platform/anim/animator.h"
#include "platform/core/component_cache.h"
#include "platform/core/object.h"

namespace game {

class SecondaryAnimController : public plat::Component {
public:
    void Update() override;

private:
    plat::ComponentCache<plat::Animator> anim_;
};

}  // namespace game
