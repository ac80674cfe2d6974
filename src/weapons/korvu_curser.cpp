/*
 * Sets off the crosshair's animation in a frame where a press begins inside the shooting area,
 * provided the run is on and a bullet is left.
 */
#include "weapons/korvu_curser.h"

#include "run/game_play.h"
#include "weapons/shooting_area.h"

namespace game {

void KorvuCurser::Start() { anim = GetComponent<plat::Animator>(); }

void KorvuCurser::Update() {
    const plat::Input& input = *ctx().input;
    const GamePlay* gp = GamePlay::instance.Get();
    if (!gp || !input.PressBegan()) return;
    if (gp->bulletsCount > 0 && gp->gameOngoing && InShootingArea(input.PressPosition(), *gp, *ctx().screen))
        if (plat::Animator* a = anim.Get()) a->SetTrigger(kShootingTrigger);
}

}  // namespace game
