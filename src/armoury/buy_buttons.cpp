/*
 * Handles a release on one of the armoury's buttons and picks the picture that fits the buy
 * button's label. The object's name decides the action, and DisplayingGun does the buying and
 * equipping on the shared stored preferences. The label text is the link back: DisplayingGun
 * writes it, and changeButtonMode reads it to choose the picture.
 */
#include "armoury/buy_buttons.h"

#include "armoury/armoury_util.h"
#include "armoury/displaying_gun.h"
#include "platform/core/prefs_api.h"
#include "platform/core/ui.h"
#include "state/game_manager.h"
#include "state/pref_keys.h"

namespace game {

namespace {
constexpr int kDeveloperGold = 10000;
}

void BuyButtons::Start() { audioScr = GetComponent<plat::AudioSource>(); }

void BuyButtons::changeButtonMode() {
    InnerText = armoury::TextOf(buyText.Get());
    auto* img = GetComponent<plat::UIImage>();
    // The order of imgs must match these cases; any other label leaves the picture as it is.
    if (InnerText == "EQUIPPED") armoury::SetSprite(img, imgs, 0);
    else if (InnerText == "EQUIP") armoury::SetSprite(img, imgs, 1);
    else if (InnerText == "UNLOCK") armoury::SetSprite(img, imgs, 2);
}

void BuyButtons::OnPressReleased() {
    // Sliding off the button before letting go cancels the press.
    if (auto* e = GetComponent<plat::UIElement>(); e && !plat::ReleasedInside(*this, *e)) return;
    if (MusicAllowed())
        if (auto* a = audioScr.Get()) a->PlayOneShot(audioClp, 1.0f);
    DisplayingGun* dg = DisplayingGun::gunsInstance.Get();
    if (!dg) return;
    plat::Prefs& prefs = *ctx().prefs;
    const std::string& name = gameObject().name();
    if (name == "BuyBtn") {
        // Purchase does not check the gold itself, so this comparison must come first.
        if (dg->unlock) {
            // Exactly enough gold buys; the purse never goes below zero.
            if (dg->Gold() >= dg->Price())
                dg->Purchase();
            else
                dg->CurrencyPopUpWindow();
        } else {
            dg->Equip();
        }
        changeButtonMode();
    } else if (name == "Pluss") {
        // Developer tool: not in the shipped screen.
        prefs.SetInt(keys::IngameCurrency, dg->Gold() + kDeveloperGold);
        dg->ChangeCurrency();
    } else if (name == "Reset") {
        // Developer tool: not in the shipped screen.
        for (int p = 0; p < armoury::kItemCount; ++p) prefs.DeleteKey(keys::Gun(p));
        prefs.SetInt(keys::Gun(0), 1);
    }
    // "BuyNo" takes no action here.
}

}  // namespace game
