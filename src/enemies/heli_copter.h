#pragma once
// A helicopter: its rotor sound swells on approach and fades once passed or paused. It
// absorbs `hitCount` released shots; after that only a heavy gun downs it.
#include "platform/anim/animator.h"
#include "platform/core/audio.h"
#include "platform/core/collider.h"
#include "platform/core/object.h"

#include <string_view>

namespace game {

class HeliCopter : public plat::Component {
public:
    static constexpr std::string_view kDeathTrigger = "Death";
    static constexpr int kFirstHeavyGun = 4;

    plat::Handle<plat::AudioSource> audioSource;
    plat::AudioClip blastClip;
    plat::Handle<plat::GameObject> flipper;
    plat::Handle<plat::Animator> anim;
    float soundVolume = 0.01f;
    bool soundUp = true;
    bool copterAlive = true;
    int hitCount = 7;
    bool canShoot = false;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(plat::Collider& other) override;
    void Death();
};

}  // namespace game
