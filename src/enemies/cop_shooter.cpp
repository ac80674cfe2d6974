#include "enemies/cop_shooter.h"

#include "platform/core/log.h"
#include "platform/core/object_path.h"
#include "run/game_play.h"

namespace game {

void CopShooter::OnTriggerEnter(plat::Collider& other) {
    if (!other.gameObject().CompareTag("Hero")) return;
    // Which cop started the countdown: the countdown's own line cannot say.
    plat::log::Debug("CopShooter", "{} has the hero in its sights", plat::PathOf{gameObject()});
    if (GamePlay* gp = GamePlay::instance.Get()) gp->heroTargeted = true;
}

void CopShooter::OnTriggerExit(plat::Collider& other) {
    if (!other.gameObject().CompareTag("Hero")) return;
    if (GamePlay* gp = GamePlay::instance.Get()) gp->heroTargeted = false;
}

}  // namespace game
