/*
 * Turns press input into shots, animation and particles for one gun, taking bullets from the
 * shared GamePlay count. A press fires directly; a held press then schedules ContinousShooting,
 * whose bullet sets shootingNow and so lets Update schedule the one after. Without a GamePlay or
 * an animator, Update does nothing.
 */
#include "weapons/gun_actions.h"

#include "run/game_play.h"
#include "weapons/gun_family.h"
#include "weapons/shooting_area.h"

namespace game {

plat::MethodTable GunActions::DeclareMethods() {
    return plat::MethodTable().Add("ContinousShooting", &GunActions::ContinousShooting);
}

void GunActions::Start() {
    // Handles already set are kept; only empty ones are looked up on this object.
    if (!audioSource) audioSource = GetComponent<plat::AudioSource>();
    if (!anim) anim = GetComponent<plat::Animator>();
}

void GunActions::Update() {
    GamePlay* gp = GamePlay::instance.Get();
    plat::Animator* a = anim.Get();
    if (!gp || !a) return;
    const plat::Input& input = *ctx().input;
    auto inArea = [&] { return InShootingArea(input.PressPosition(), *gp, *ctx().screen); };
    plat::ParticleSystem* fx = particleAnim.Get();

    // Runs before the held branch, so that branch sees the count after this shot has been taken
    // off.
    if (input.PressBegan() && gp->bulletsCount > 0 && gp->gameOngoing && inArea()) {
        ShootingBullet();
        a->SetTrigger(gunanim::kFireTrigger);
        if (fx) fx->Play();
    }
    if (input.PressHeld() && shootingNow && a->GetCurrentStateName() == kFiringState && gp->gameOngoing && inArea()) {
        if (gp->bulletsCount <= 0) {
            a->SetBool(gunanim::kShooting, false);
            if (fx) fx->Stop();
            gp->continousShooting = false;
        } else {
            // Each bullet re-arms the next through shootingNow, one schedule per bullet.
            a->SetBool(gunanim::kShooting, true);
            Invoke("ContinousShooting", kShotInterval);
            // Blocks further scheduling until the delayed bullet fires; otherwise each held frame
            // within the 0.075 seconds would add another shot.
            shootingNow = false;
            gp->continousShooting = true;
        }
    }
    if (input.PressReleased() && gp->gameOngoing) {
        a->SetBool(gunanim::kShooting, false);
        if (fx) fx->Stop();
        gp->continousShooting = false;
    }
}

void GunActions::ShootingBullet() {
    GamePlay* gp = GamePlay::instance.Get();
    if (!gp) return;
    if (plat::AudioSource* audio = audioSource.Get()) audio->PlayOneShot(audioClip, 1.0f);
    gp->bulletsCount -= 1;
    // Set by pressed and scheduled shots alike, which is how the first press starts the chain.
    shootingNow = true;
}

void GunActions::ContinousShooting() { ShootingBullet(); }

}  // namespace game
