/*
 * Only raises a flag when the hero enters; CamAnimations clears it and starts the roll.
 */
#include "run/flipper_box.h"

#include "run/game_play.h"
#include "run/world_names.h"

namespace game {

void FlipperBox::OnTriggerEnter(plat::Collider& other) {
    if (!other.gameObject().CompareTag(world::HeroTag)) return;
    if (GamePlay* gp = GamePlay::instance.Get()) gp->flippingCam = true;
}

}  // namespace game
