/*
 * Shows the item last chosen in DisplayingGun, taking its ownership index afresh at each refresh.
 */
#include "armoury/congrats_gun.h"

#include "armoury/armoury_util.h"
#include "armoury/displaying_gun.h"

namespace game {

void CongratsGun::Start() {
    if (!img) img = GetComponent<plat::UIImage>();
    if (DisplayingGun* dg = DisplayingGun::gunsInstance.Get()) pressGun = dg->pressGun;
    ChangeDisplay();
}

void CongratsGun::ChangeDisplay() {
    if (DisplayingGun* dg = DisplayingGun::gunsInstance.Get()) pressGun = dg->pressGun;
    const int p = pressGun;
    if (p < 0 || p >= armoury::kItemCount) return;
    armoury::SetSprite(img.Get(), sprites, p);
    // Indices below kGunCount are guns in their first skin; the ones above are further skins.
    armoury::SetText(textObj.Get(), p < kGunCount ? "Weapon Unlocked!" : "Skin Unlocked!");
}

}  // namespace game
