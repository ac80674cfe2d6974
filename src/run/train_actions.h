#pragma once
// A train prop: one of two animation variants, playing only while the run is on.
#include "platform/anim/animator.h"
#include "platform/core/object.h"

#include <string>

namespace game {

class TrainActions : public plat::Behaviour<TrainActions> {
public:
    static plat::MethodTable DeclareMethods();

    plat::Handle<plat::Animator> anim;  // its own animator when none is set

    void Start() override;
    void Update() override;

    // The train's animations call this at their sound points; trains stay silent.
    void PlaySound(const std::string& clip);
};

}  // namespace game
