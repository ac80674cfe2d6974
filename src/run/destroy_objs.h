#pragma once
// Holds a value and its animator for the props that carry it; it has no behaviour.
#include "platform/anim/animator.h"
#include "platform/core/object.h"

namespace game {

class DestroyObjs : public plat::Component {
public:
    float destroyVal = 0;
    plat::Handle<plat::Animator> anim;

    void Start() override;
};

}  // namespace game
