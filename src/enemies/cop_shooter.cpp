#include "enemies/cop_shooter.h"

#include "run/game_play.h"

namespace game {

void CopShooter::OnTriggerEnter(plat::Collider& other) {
    if (!other.gameObject().CompareTag("Hero")) return;
    if (GamePlay* gp = GamePlay::instance.Get()) gp->heroTargeted = true;
}

void CopShooter::OnTriggerExit(plat::Collider& other) {
    if (!other.gameObject().CompareTag("Hero")) return;
    if (GamePlay* gp = GamePlay::instance.Get()) gp->heroTargeted = false;
}

}  // namespace game
