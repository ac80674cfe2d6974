#pragma once
// The cop countdown: shrinks by 1 % a frame while the hero is targeted and ends the run
// at half size.
#include "platform/core/object.h"

namespace game {

class TargetAnim : public plat::Component {
public:
    static constexpr float kShrinkPerFrame = 0.99f;
    static constexpr float kEndScale = 0.5f;

    float animval = 1.0f;

    void Start() override;
    void Update() override;

    // Targeted frames the hero has left from `value`, by the same float steps Update takes
    // (69 from a full countdown), so what the dial shows is what the countdown will do.
    static int FramesLeft(float value);
    int FramesLeft() const { return FramesLeft(animval); }
};

}  // namespace game
