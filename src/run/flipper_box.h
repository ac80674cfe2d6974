#pragma once
// A flipper box: the hero running into it starts the slow-motion camera roll.
#include "platform/core/collider.h"
#include "platform/core/object.h"

namespace game {

class FlipperBox : public plat::Component {
public:
    void OnTriggerEnter(plat::Collider& other) override;
};

}  // namespace game
