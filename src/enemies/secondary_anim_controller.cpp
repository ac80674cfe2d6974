/*
 * Enables the animator on its object only while the run is ongoing, and disables it when there is
 * no GamePlay.
 */
#include "enemies/secondary_anim_controller.h"

#include "platform/anim/animator.h"
#include "run/game_play.h"

namespace game {

void SecondaryAnimController::Update() {
    const GamePlay* gp = GamePlay::instance.Get();
    if (auto* a = anim_.Get(gameObject())) a->SetEnabled(gp && gp->gameOngoing);
}

}  // namespace game
