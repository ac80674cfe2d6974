/*
 * Turns the hero's contacts into changes on the run controller: ammunition adds bullets, a flipper
 * box raises a flag and a building ends the run. Taken pick-ups wait in taken_ until Update
 * destroys them.
 */
#include "run/player_collide_check.h"

#include "platform/core/log.h"
#include "platform/core/object_path.h"
#include "run/game_play.h"
#include "run/world_names.h"
#include "state/game_manager.h"

#include <algorithm>

namespace game {

namespace {
void VibrateIfAllowed(plat::Context& ctx, int ms) {
    if (VibrationAllowed() && ctx.vibration) ctx.vibration->Vibrate(ms);
}
}  // namespace

void PlayerCollideCheck::Update() {
    for (auto& h : taken_)
        if (plat::GameObject* pickUp = h.Get()) scene().Destroy(*pickUp);
    taken_.clear();
}

void PlayerCollideCheck::OnTriggerEnter(plat::Collider& other) {
    GamePlay* gp = GamePlay::instance.Get();
    if (!gp) return;
    plat::GameObject& obj = other.gameObject();
    if (obj.CompareTag(world::AmmoTag)) {
        // One pick-up counts once, even when several of the body's boxes reach it together.
        const plat::Handle<plat::GameObject> pickUp(&obj);
        if (std::find(taken_.begin(), taken_.end(), pickUp) == taken_.end()) {
            // The total may pass the maximum here; GamePlay::Update trims it.
            gp->bulletsCount += gp->ammoCapacity;
            gp->picupAmmo = true;
            taken_.push_back(pickUp);
            VibrateIfAllowed(ctx(), kPickUpVibrationMs);
        }
    }
    if (obj.CompareTag(world::FlipperTag)) gp->flippingCam = true;
    if (obj.CompareTag(world::BuildingsTag) && !gp->gameStartAgain) {
        VibrateIfAllowed(ctx(), kCrashVibrationMs);
        gp->camShake = true;
        // Logged before GameEnd clears gameOngoing, so further buildings touched in the same crash
        // add no line.
        if (gp->gameOngoing) plat::log::Info("PlayerCollideCheck", "crashed into {}", plat::PathOf{obj});
        gp->GameEnd();
    }
}

// Solid contacts lead to the same end as triggers; if a trigger already ended the run, GameEnd
// returns at once.
void PlayerCollideCheck::OnCollisionEnter(plat::Collider& other) {
    if (!other.gameObject().CompareTag(world::BuildingsTag)) return;
    if (GamePlay* gp = GamePlay::instance.Get()) gp->GameEnd();
}

}  // namespace game
