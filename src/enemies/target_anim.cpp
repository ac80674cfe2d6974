#include "enemies/target_anim.h"

#include "platform/core/log.h"
#include "run/game_play.h"

namespace game {

void TargetAnim::Start() { animval = 1.0f; }

void TargetAnim::Update() {
    GamePlay* gp = GamePlay::instance.Get();
    if (!gp) return;
    if (gp->heroTargeted && gp->gameOngoing) {
        transform().SetLocalScale({animval, animval, animval});
        animval *= 0.99f;
    }
    if (animval <= 0.5f && gp->heroTargeted) {
        gp->heroTargeted = false;
        if (gp->gameOngoing) plat::log::Info("TargetAnim", "the cops' countdown ran out");
        gp->GameEnd();
    }
    if (!gp->heroTargeted) animval = 1.0f;
}

}  // namespace game
