/*
 * Registers by name the method that destroys the glow's object, so an animation can call it.
 */
#include "weapons/enemy_highlight.h"

#include "platform/core/scene.h"

namespace game {

plat::MethodTable EnemyHighlight::DeclareMethods() {
    return plat::MethodTable().Add("DestroyThisObj", &EnemyHighlight::DestroyThisObj);
}

void EnemyHighlight::DestroyThisObj() { scene().Destroy(gameObject()); }

}  // namespace game
