/*
 * Looks up the object's own animator once and keeps it.
 */
#include "run/destroy_objs.h"

namespace game {

void DestroyObjs::Start() { anim = GetComponent<plat::Animator>(); }

}  // namespace game
