#include "armoury/guns_icons.h"

#include "armoury/armoury_util.h"
#include "armoury/displaying_gun.h"
#include "platform/core/ui.h"
#include "state/game_manager.h"

namespace game {

bool GunsIcons::owned() const { return armoury::Owned(*ctx().prefs, gunVal); }

void GunsIcons::Picture(int i) { armoury::SetSprite(GetComponent<plat::UIImage>(), unLockGun, i); }

void GunsIcons::Start() {
    audioScr = GetComponent<plat::AudioSource>();
    if (gunVal == 0)
        Picture(2);
    else if (owned())
        Picture(3);
}

void GunsIcons::OnPressReleased() {
    if (auto* e = GetComponent<plat::UIElement>(); e && !plat::ReleasedInside(*this, *e)) return;
    if (MusicAllowed())
        if (auto* a = audioScr.Get()) a->PlayOneShot(audioClp, 1.0f);
    DisplayingGun* dg = DisplayingGun::gunsInstance.Get();
    if (!dg || !dg->gunSelectMode) return;
    dg->GunNum = gunVal;
    dg->UpdateDisplayGun(gunVal);
    Picture(owned() ? 2 : 1);
    dg->ButtonChangedNow();
}

// The last icon lowers the flags, so it must update after every other icon and skin
// button: "P 90" is created last and these components sit in the default update group,
// which keeps creation order (content/update_order.cpp).
void GunsIcons::Update() {
    DisplayingGun* dg = DisplayingGun::gunsInstance.Get();
    if (!dg) return;
    if (dg->buttonChanged) ChangedGunMode();
    if (dg->chkGunLock) CheckGunsLocks();
}

void GunsIcons::ChangedGunMode() {
    DisplayingGun* dg = DisplayingGun::gunsInstance.Get();
    if (!dg || gunVal == dg->GunNum) return;
    Picture(owned() ? 3 : 0);
    if (gameObject().name() == kLastIcon) dg->buttonChanged = false;
}

void GunsIcons::CheckGunsLocks() {
    DisplayingGun* dg = DisplayingGun::gunsInstance.Get();
    if (!dg) return;
    if (gunVal == dg->pressGun) Picture(owned() ? 2 : 0);
    if (gameObject().name() == kLastIcon) dg->chkGunLock = false;
}

}  // namespace game
