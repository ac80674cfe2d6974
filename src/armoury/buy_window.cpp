/*
 * Shows the picture of the gun being bought; gun 3 uses spriteImg[2], and gun 0 changes nothing.
 */
#include "armoury/buy_window.h"

#include "armoury/armoury_util.h"

namespace game {

void BuyWindow::ChangeDispGun(int g) {
    if (!img) img = GetComponent<plat::UIImage>();
    if (g > 0) armoury::SetSprite(img.Get(), spriteImg, g - 1);
}

}  // namespace game
