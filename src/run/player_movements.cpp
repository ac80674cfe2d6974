/*
 * Steers the hero by device tilt and keeps him within the side limits. Start sizes the shooter
 * volume from ShootingColliderLength, which GamePlay::Start sets before it creates the hero.
 */
#include "run/player_movements.h"

#include "run/game_play.h"

namespace game {

void PlayerMovements::Start() {
    plat::Camera* c = cam.Get();
    if (c) camBlur = c->GetComponent<plat::BlurEffect>();
    plat::GameObject* shooter = shooterCollider.Get();
    if (GamePlay* gp = GamePlay::instance.Get(); gp && shooter)
        shooter->transform().SetLocalScale({0.35f, 1.0f, gp->ShootingColliderLength});
    if (c) {
        // The camera moves over the hero's x and z but keeps its own height.
        const plat::Vec3 hero = transform().position();
        camPosi = c->transform().position().y - hero.y;
        c->transform().SetPosition({hero.x, hero.y + camPosi, hero.z});
    }
}

void PlayerMovements::Update() {
    if (GamePlay* gp = GamePlay::instance.Get()) {
        if (gp->gameOngoing && gp->BuildingsPan) {
            const float tilt = ctx().input->Acceleration().x;
            const float dt = ctx().time->deltaTime();
            // Steering softens as the run speeds up: the factor is 40 at speed 20 and 30 at speed
            // 30.
            transform().Translate({tilt * dt * SteeringFactor(gp->speed), 0, 0}, plat::Space::Self);
        }
        const bool runOff = !gp->gameOngoing;
        if (plat::BlurEffect* blur = camBlur.Get()) blur->SetEnabled(runOff);
        if (plat::Camera* second = cam2.Get()) second->gameObject().SetActive(runOff);
    }
    const float x = transform().position().x;
    // An x of 23.4 is put back to 23, with height and z reset too.
    if (x > kSideLimit)
        transform().SetPosition({kSideLimit, kRailHeight, 0});
    else if (x < -kSideLimit)
        transform().SetPosition({-kSideLimit, kRailHeight, 0});
}

}  // namespace game
