#pragma once
// Freezes a decorative animation while the run is not ongoing.
#include "platform/core/object.h"

namespace game {

class SecondaryAnimController : public plat::Component {
public:
    void Update() override;
};

}  // namespace game
