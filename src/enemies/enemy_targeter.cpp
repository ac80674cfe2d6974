/*
 * Drives the cursor from the hero's presence in the zone: the triggers set canShoot and start or
 * stop the aim, and Update shows the cursor while canShoot and thisIsActive both hold.
 */
#include "enemies/enemy_targeter.h"

#include "enemies/target_anim_controller.h"
#include "run/game_play.h"

namespace game {

void EnemyTargeter::Start() {
    thisIsActive = true;
    if (auto* c = cursur.Get()) tarAnimCntrl = c->GetComponent<TargetAnimController>();
}

void EnemyTargeter::Update() {
    if (auto* c = cursur.Get()) c->SetActive(canShoot && thisIsActive);
}

void EnemyTargeter::OnTriggerEnter(plat::Collider& other) {
    if (!other.gameObject().CompareTag("Hero")) return;
    const GamePlay* gp = GamePlay::instance.Get();
    // While gameStartAgain is set an entry is ignored, and canShoot keeps its value.
    if (!gp || gp->gameStartAgain) return;
    canShoot = true;
    if (auto* t = tarAnimCntrl.Get()) t->StartTargeting();
}

void EnemyTargeter::OnTriggerExit(plat::Collider& other) {
    if (!other.gameObject().CompareTag("Hero")) return;
    canShoot = false;
    if (auto* t = tarAnimCntrl.Get()) t->StopTargeting();
}

}  // namespace game
