#pragma once
// The equipped gun and skin as every part of the game reads them. The store only ever
// gets 0..5 and 0..2 from the armoury, but a damaged or hand-edited store can hold
// anything; every reader must agree on what that means, so they all come through here.
#include "platform/core/prefs_api.h"

namespace game {

// "PresentGun" when it is a gun (0..5), else gun 0. A missing key reads gun 0.
int EquippedGun(const plat::Prefs& prefs);
// "SkinNum" when it is a skin (0..2), else skin 0. A missing key reads skin 0.
int EquippedSkin(const plat::Prefs& prefs);

}  // namespace game
