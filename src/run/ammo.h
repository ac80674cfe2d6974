#pragma once
// An ammunition pick-up's own sound when the hero takes it (the bullets are the hero's
// business, see PlayerCollideCheck).
#include "platform/core/audio.h"
#include "platform/core/collider.h"
#include "platform/core/object.h"

namespace game {

class Ammo : public plat::Component {
public:
    static constexpr float kPickUpVolume = 1.2f;

    plat::Handle<plat::AudioSource> audioScr;
    plat::AudioClip pickUpClip;

    void Start() override;
    void OnTriggerEnter(plat::Collider& other) override;
};

}  // namespace game
