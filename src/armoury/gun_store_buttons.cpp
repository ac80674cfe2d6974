/*
 * Plays a click for a release inside the button, then decides by the object's name alone whether
 * to ask the shared DisplayingGun to close its pop-up.
 */
#include "armoury/gun_store_buttons.h"

#include "armoury/displaying_gun.h"
#include "platform/core/ui.h"
#include "state/game_manager.h"

namespace game {

void GunStoreButtons::Start() { audioScr = GetComponent<plat::AudioSource>(); }

void GunStoreButtons::OnPressReleased() {
    if (auto* e = GetComponent<plat::UIElement>(); e && !plat::ReleasedInside(*this, *e)) return;
    if (MusicAllowed())
        if (auto* a = audioScr.Get()) a->PlayOneShot(audioClp, 1.0f);
    const std::string& name = gameObject().name();
    // Under another name the button only makes its sound.
    if (name == "CloseWindow" || name == "UnlockOk")
        if (DisplayingGun* dg = DisplayingGun::gunsInstance.Get()) dg->ClosePopUp();
}

}  // namespace game
