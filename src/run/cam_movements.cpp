/*
 * Sets the roll afresh each frame from the current tilt, so nothing accumulates, and levels the
 * camera whenever the world stands still.
 */
#include "run/cam_movements.h"

#include "run/game_play.h"
#include "run/motion_comfort.h"

namespace game {

void CamMovements::Update() {
    GamePlay* gp = GamePlay::instance.Get();
    if (!gp) return;
    if (gp->gameOngoing && gp->BuildingsPan)
        transform().SetLocalRotation(plat::Quat::Euler(0, 0, ctx().input->Acceleration().x * accVal * MotionScale(ctx())));
    else
        transform().SetLocalRotation(plat::Quat::Identity());
}

}  // namespace game
