#pragma once
// The speed-line effect, animated only while the run is on.
#include "platform/anim/animator.h"
#include "platform/core/object.h"

namespace game {

class SpeedLines : public plat::Component {
public:
    plat::Handle<plat::Animator> anim;  // its own animator when none is set

    void Start() override;
    void Update() override;
};

}  // namespace game
