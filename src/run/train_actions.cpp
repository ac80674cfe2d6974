/*
 * Start chooses the animation variant by a coin flip, and Update then keeps the animator enabled
 * only while gameOngoing is set.
 */
#include "run/train_actions.h"

#include "run/game_play.h"
#include "run/world_names.h"

namespace game {

plat::MethodTable TrainActions::DeclareMethods() {
    return plat::MethodTable().Add("PlaySound", &TrainActions::PlaySound);
}

void TrainActions::Start() {
    if (!anim) anim = GetComponent<plat::Animator>();
    if (plat::Animator* a = anim.Get()) a->SetBool(world::InnerBool, ctx().random->Range(0, 2) == 1);
}

void TrainActions::Update() {
    GamePlay* gp = GamePlay::instance.Get();
    plat::Animator* a = anim.Get();
    if (gp && a) a->SetEnabled(gp->gameOngoing);
}

// Registered by name so that the animation events find a target.
void TrainActions::PlaySound(const std::string&) {}

}  // namespace game
