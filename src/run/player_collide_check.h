#pragma once
// The hero body's contacts: crashing into buildings, taking ammunition, hitting flipper
// boxes. Sits on the object that carries the hero's collider, since contacts reach only
// the components of the collider's own object.
#include "platform/core/collider.h"
#include "platform/core/object.h"

#include <vector>

namespace game {

class PlayerCollideCheck : public plat::Component {
public:
    static constexpr int kPickUpVibrationMs = 45;
    static constexpr int kCrashVibrationMs = 100;

    void Update() override;
    void OnTriggerEnter(plat::Collider& other) override;
    void OnCollisionEnter(plat::Collider& other) override;

private:
    // Pick-ups taken during this frame's contacts. They are removed in this frame's
    // update rather than at once: a pick-up marked for removal hears no contacts, and the
    // pick-up's own handler (its sound) runs after the hero's for the same contact.
    std::vector<plat::Handle<plat::GameObject>> taken_;
};

}  // namespace game
