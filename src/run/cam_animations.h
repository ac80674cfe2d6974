#pragma once
// The camera rig's reactions: the crash shake and the slow-motion roll after a flipper
// box, with the time scale eased back to normal afterwards.
#include "platform/core/object.h"

namespace game {

class CamAnimations : public plat::Component {
public:
    plat::Handle<plat::GameObject> tempCam;  // its animator plays "Shake" and "Settle"
    bool scaleDown = false;                  // the roll is running
    float rotationVal = 0.05f;               // current roll, radians
    bool rotationMode = false;               // the time scale is being brought back to 1
    float tempScaleval = 1.01f;              // per-frame factor of that recovery

    void Update() override;
    // The shake's animation is scaled down here with reduced motion on.
    void OnPreRender() override;

private:
    void Trigger(std::string_view name);
    float rollDegrees_ = 0;  // the roll the animation has reached, before any scaling down
};

}  // namespace game
