#include "run/blood_screen.h"

#include "platform/anim/animator.h"
#include "run/effect_names.h"
#include "run/game_play.h"

namespace game {

plat::MethodTable BloodScreen::DeclareMethods() {
    return plat::MethodTable().Add(std::string(fx::kHitBulletOff), &BloodScreen::HitBulletOff);
}

void BloodScreen::Start() {
    hitBulletEffectOn = true;
    GamePlay* gp = GamePlay::instance.Get();
    auto* anim = GetComponent<plat::Animator>();
    if (gp && anim) anim->speed = 1.0f / gp->bulletReleaseTime;
}

void BloodScreen::HitBulletOff() {
    hitBulletEffectOn = false;
    // The run controller hides the overlay once the flag is down.
    if (GamePlay* gp = GamePlay::instance.Get()) gp->bulletHitted = false;
}

}  // namespace game
