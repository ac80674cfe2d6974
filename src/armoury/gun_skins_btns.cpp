/*
 * Follows the gun on show by polling the shared DisplayingGun: a newly shown gun swaps this
 * button's picture, and a release inside the button hands its skin back by setting skinNum and
 * raising skinChanged.
 */
#include "armoury/gun_skins_btns.h"

#include "armoury/armoury_util.h"
#include "armoury/displaying_gun.h"
#include "platform/core/ui.h"
#include "state/game_manager.h"

namespace game {

void GunSkinsBtns::Start() { audioScr = GetComponent<plat::AudioSource>(); }

void GunSkinsBtns::Update() {
    DisplayingGun* dg = DisplayingGun::gunsInstance.Get();
    // gunVal starts at 0, so gun 0 is drawn here only after another gun has been.
    if (!dg || !dg->buttonChanged || dg->GunNum == gunVal) return;
    gunVal = dg->GunNum;
    armoury::SetSprite(GetComponent<plat::UIImage>(), guns, gunVal);
}

void GunSkinsBtns::OnPressReleased() {
    if (auto* e = GetComponent<plat::UIElement>(); e && !plat::ReleasedInside(*this, *e)) return;
    if (DisplayingGun* dg = DisplayingGun::gunsInstance.Get()) {
        dg->skinChanged = true;
        dg->skinNum = armoury::ClampedSkin(skinNum);
    }
    if (MusicAllowed())
        if (auto* a = audioScr.Get()) a->PlayOneShot(audioClp, 1.0f);
}

}  // namespace game
