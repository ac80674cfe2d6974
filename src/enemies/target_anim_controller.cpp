/*
 * Plays a gunman's aiming animation and settles the outcome when angleCompleted is called.
 * StartTargeting begins the aim, and EnemyRayCast keeps canShootNow up to date meanwhile. The end
 * of an aim then replays it, wounds the hero, or ends the run if the hero is already wounded.
 */
#include "enemies/target_anim_controller.h"

#include "platform/core/log.h"
#include "platform/core/object_path.h"
#include "run/game_play.h"
#include "state/game_manager.h"

namespace game {

plat::MethodTable TargetAnimController::DeclareMethods() {
    return plat::MethodTable().Add("angleCompleted", &TargetAnimController::angleCompleted);
}

void TargetAnimController::Start() {
    anim = GetComponent<plat::Animator>();
    if (const GamePlay* gp = GamePlay::instance.Get(); gp && anim) {
        // Farther into the run the gunmen aim faster.
        const float s = gp->distanceTravelled >= 1500 ? 1.0f : 0.65f;
        // With a cursurTime of 2 the speed is 0.325 before a distance of 1500 and 0.5 from there
        // on.
        anim->speed = s / gp->cursurTime;
    }
    thisIsActive = true;
    canShootNow = false;
    isPlayingNow = false;
}

void TargetAnimController::Update() {
    const GamePlay* gp = GamePlay::instance.Get();
    if (auto* a = anim.Get()) a->SetEnabled(gp && gp->gameOngoing);
}

void TargetAnimController::StartTargeting() {
    // A repeated start leaves the running aim alone; StopTargeting must come first for it to play
    // from this call again.
    if (isPlayingNow) return;
    if (auto* a = anim.Get()) a->Play(kTargetsState);
    isPlayingNow = true;
}

void TargetAnimController::StopTargeting() { isPlayingNow = false; }

void TargetAnimController::angleCompleted() {
    GamePlay* gp = GamePlay::instance.Get();
    if (!canShootNow) {
        if (auto* a = anim.Get()) a->Play(kTargetsState);
        return;
    }
    if (!gp) return;
    // The wound is kept in GamePlay, so it counts whichever gunman caused it.
    if (gp->bulletHitted) {
        ShootSound();
        if (gp->gameOngoing) plat::log::Info("TargetAnimController", "{} shot the wounded hero", plat::PathOf{gameObject()});
        gp->GameEnd();
        return;
    }
    if (auto* gunman = gameObject().parent())
        if (auto* a = gunman->GetComponent<plat::Animator>()) a->SetTrigger(kFiringTrigger);
    ShootSound();
    if (auto* flash = copFire.Get())
        if (auto* a = flash->GetComponent<plat::Animator>()) a->SetTrigger(kFireTrigger);
    gp->bulletHitted = true;
    // EnemyRayCast sees this, stops casting and has the zone hide the cursor.
    thisIsActive = false;
    plat::log::Info("TargetAnimController", "{} wounded the hero", plat::PathOf{gameObject()});
}

void TargetAnimController::ShootSound() {
    if (!MusicAllowed()) return;
    if (const GamePlay* gp = GamePlay::instance.Get())
        if (auto* src = gp->audioScr.Get()) src->PlayOneShot(audioClp, 1.0f);
}

}  // namespace game
