#pragma once
// The glow around an enemy. Its own animation plays out and then removes the glow by
// calling DestroyThisObj; no code calls it.
#include "platform/core/object.h"

namespace game {

class EnemyHighlight : public plat::Behaviour<EnemyHighlight> {
public:
    static plat::MethodTable DeclareMethods();

    void DestroyThisObj();
};

}  // namespace game
