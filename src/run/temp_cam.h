#pragma once
// A camera that only helps while the scene is edited; it switches itself off in play.
#include "platform/core/object.h"

namespace game {

class TempCam : public plat::Component {
public:
    void Start() override;
};

}  // namespace game
