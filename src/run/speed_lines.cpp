/*
 * Copies the run's gameOngoing flag onto the animator's enabled state each frame, once both exist.
 */
#include "run/speed_lines.h"

#include "run/game_play.h"

namespace game {

void SpeedLines::Start() {
    if (!anim) anim = GetComponent<plat::Animator>();
}

void SpeedLines::Update() {
    GamePlay* gp = GamePlay::instance.Get();
    plat::Animator* a = anim.Get();
    if (gp && a) a->SetEnabled(gp->gameOngoing);
}

}  // namespace game
