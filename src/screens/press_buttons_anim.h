#pragma once
// A pressable object that shrinks a little while held. The transform shrinks; when the
// object is also an interface element, its drawing scale follows by the same amount,
// since interface elements are drawn from their rectangle rather than their transform.
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace game {

class PressButtonsAnim : public plat::Behaviour<PressButtonsAnim> {
public:
    static constexpr float kShrink = 0.1f;  // taken off each axis while held

    plat::Vec3 btnSize{1, 1, 1};  // the resting scale, taken on start

    void Start() override;
    void OnPressBegan() override;
    void OnPressReleased() override;

    // The interface scale matching a shrunk transform of width `restingX`.
    static float ElementScale(float restingX);
};

}  // namespace game
