#pragma once
// A simpler held-fire controller for a gatling-style gun: a press fires at once, and while
// the press is held in the firing state every bullet schedules the next. Its sound ignores
// the sound switch.
#include "platform/anim/animator.h"
#include "platform/core/audio.h"
#include "platform/core/object.h"
#include "platform/core/render.h"

#include <string_view>

namespace game {

class GunActions : public plat::Behaviour<GunActions> {
public:
    static constexpr std::string_view kFiringState = "GatlingGun_Firing";
    static constexpr float kShotInterval = 0.075f;
    static plat::MethodTable DeclareMethods();

    plat::Handle<plat::AudioSource> audioSource;
    plat::AudioClip audioClip;
    plat::Handle<plat::Animator> anim;
    plat::Handle<plat::ParticleSystem> particleAnim;
    bool shootingNow = false;

    void Start() override;
    void Update() override;
    void ShootingBullet();
    void ContinousShooting();
};

}  // namespace game
