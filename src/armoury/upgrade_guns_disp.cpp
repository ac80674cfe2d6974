/*
 * Shows picture g of allGuns, looking up its own image when none is bound.
 */
#include "armoury/upgrade_guns_disp.h"

#include "armoury/armoury_util.h"

namespace game {

void UpgradeGunsDisp::ChangeDispGun(int g) {
    if (!img) img = GetComponent<plat::UIImage>();
    armoury::SetSprite(img.Get(), allGuns, g);
}

}  // namespace game
