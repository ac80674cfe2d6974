#include "run/buildings_movements.h"

#include "run/game_play.h"

namespace game {

void BuildingsMovements::Start() { currPosi = transform().position().z; }

void BuildingsMovements::Update() {
    GamePlay* gp = GamePlay::instance.Get();
    if (gp && gp->gameOngoing && gp->BuildingsPan) {
        transform().Translate({0, 0, -gp->speed * ctx().time->deltaTime()}, plat::Space::Self);
        currPosi = transform().position().z;
    }
    const float z = transform().position().z;
    if (gp && z <= spwanPosi && newSpwan) {
        gp->newSet = true;
        gp->presentSet = &gameObject();
        newSpwan = false;
    }
    // Checked while frozen too: a continue clears the track before the world moves again.
    if (z <= lastPosi || (gp && gp->delAllSets)) scene().Destroy(gameObject());
}

}  // namespace game
