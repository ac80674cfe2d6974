#pragma once
// A cop's zone: the hero is targeted while inside it.
#include "platform/core/collider.h"
#include "platform/core/object.h"

namespace game {

class CopShooter : public plat::Component {
public:
    void OnTriggerEnter(plat::Collider& other) override;
    void OnTriggerExit(plat::Collider& other) override;
};

}  // namespace game
