/*
 * Runs the armoury screen: which gun and skin are on show, whether they are locked, owned or
 * equipped, and the purchase itself. GunNum and skinNum hold the choice, and ChangeSkinGun derives
 * pressGun, the label, the price and the lock from them and the stored preferences. A change of
 * gun goes through UpdateDisplayGun at once, while a change of skin raises skinChanged and is
 * handled in the next Update. Nothing is drawn from either path until Start has loaded the asset
 * record. The pop-up windows share one shadow layer, second camera and blur.
 */
#include "armoury/displaying_gun.h"

#include "armoury/armoury_util.h"
#include "armoury/buy_buttons.h"
#include "armoury/congrats_gun.h"
#include "platform/core/assets_api.h"
#include "platform/core/log.h"
#include "platform/core/prefs_api.h"
#include "platform/core/services.h"
#include "state/equipped.h"
#include "state/guns_ranges.h"
#include "state/pref_keys.h"

#include <algorithm>
#include <cmath>

namespace game {

plat::Handle<DisplayingGun> DisplayingGun::gunsInstance;

namespace {
constexpr const char* kTag = "DisplayingGun";
constexpr const char* kDispState = "GunDisp";
constexpr float kButtonChangedTime = 0.25f;

// Whole values lose their fraction, so 25 gives "25"; 2.5 first becomes "2.500000" and is then
// trimmed to "2.5".
std::string Figure(float v) {
    if (std::floor(v) == v) return std::to_string(static_cast<int>(v));
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    return s;
}
}  // namespace

// Makes these methods callable by name; ButtonChangedNow relies on it for its delayed call, so the
// strings must match.
plat::MethodTable DisplayingGun::DeclareMethods() {
    return plat::MethodTable()
        .Add("ButtonChangedAgain", &DisplayingGun::ButtonChangedAgain)
        .Add("ClosePopUp", &DisplayingGun::ClosePopUp)
        .Add("UpgradeButton", &DisplayingGun::UpgradeButton)
        .Add("UpgradeClose", &DisplayingGun::UpgradeClose)
        .Add("BuyWindowOpen", &DisplayingGun::BuyWindowOpen)
        .Add("BuyWindowClose", &DisplayingGun::BuyWindowClose);
}

void DisplayingGun::Fields(plat::FieldTable<DisplayingGun>& f) {
    f.Field("guns", &DisplayingGun::guns)
        .Field("rend", &DisplayingGun::rend)
        .Field("animator", &DisplayingGun::animator)
        .Field("gunBtn", &DisplayingGun::gunBtn)
        .Field("gunBtnText", &DisplayingGun::gunBtnText)
        .Field("gunCost", &DisplayingGun::gunCost)
        .Field("gunCostImg", &DisplayingGun::gunCostImg)
        .Field("lockScreen", &DisplayingGun::lockScreen)
        .Field("buyingGunName", &DisplayingGun::buyingGunName)
        .Field("currency", &DisplayingGun::currency)
        .Field("highlights", &DisplayingGun::highlights)
        .Field("dispContent", &DisplayingGun::dispContent)
        .Field("cam", &DisplayingGun::cam)
        .Field("secCam", &DisplayingGun::secCam)
        .Field("shadowlayer", &DisplayingGun::shadowlayer)
        .Field("insufficientWindow", &DisplayingGun::insufficientWindow)
        .Field("UnlockWindow", &DisplayingGun::UnlockWindow);
}

void DisplayingGun::Awake() {
    gunsInstance = this;
    unlock = buttonChanged = chkGunLock = skinChanged = false;
    skinNum = 0;
    pressGun = 0;
    ctx().prefs->SetInt(keys::Gun(0), 1);  // the first gun is always owned
    // Kept so that RefreshButtonPicture can reach the button's script without a lookup each time.
    if (auto* b = gunBtn.Get()) tempBuyBtn = b->GetComponent<BuyButtons>();
}

// On failure assets_ stays unset, and both Update and UpdateDisplayGun return early because of it.
void DisplayingGun::Start() {
    auto text = ctx().assets ? ctx().assets->LoadText(kGameAssetsAsset) : std::nullopt;
    if (!text) {
        plat::log::Error(kTag, "cannot load the text asset \"{}\"; the armoury shows nothing", kGameAssetsAsset);
        return;
    }
    auto record = ParseGameAssets(*text, kGameAssetsFile);
    if (!record.ok()) {
        plat::log::Error(kTag, "{}; the armoury shows nothing", record.error());
        return;
    }
    assets_ = record.value();
    UpdateDisplayGun(GunNum);
}

void DisplayingGun::Update() {
    if (!skinChanged || !assets_) return;
    // Must run first: it sets pressGun, which the picture and the name are then chosen by.
    ChangeSkinGun();
    ShowPicture(pressGun);
    PlayDisp();
    ShowName(pressGun);
    skinChanged = false;
}

void DisplayingGun::Describe(Description& out) const {
    out.emplace_back("GunNum", GunNum);
    out.emplace_back("skinNum", skinNum);
    out.emplace_back("pressGun", pressGun);
    out.emplace_back("unlock", unlock);
    out.emplace_back("gunSelectMode", gunSelectMode);
}

// ---- what is on show ----

void DisplayingGun::UpdateDisplayGun(int g) {
    if (!assets_) return;
    GunNum = armoury::ClampedGun(g);
    // A newly shown gun starts in its first skin. Its item index then equals the gun number, which
    // is why GunNum can pick the picture and the name below.
    skinNum = 0;
    ChangeSkinGun();
    PlayDisp();
    ShowPicture(GunNum);
    CheckGunSkin(GunNum);
    armoury::SetText(gunCost.Get(), std::to_string(gunSkins[static_cast<std::size_t>(skinNum)]));
    ShowName(GunNum);
    ChangeGunsValues(GunNum);
    armoury::SetText(currency.Get(), std::to_string(Gold()));
    RefreshButtonPicture();
}

// Brings the label, price, lock and highlight in line with GunNum and skinNum. Both are clamped
// first, so a wild value falls back to 0 and the indexing below stays in range.
void DisplayingGun::ChangeSkinGun() {
    GunNum = armoury::ClampedGun(GunNum);
    skinNum = armoury::ClampedSkin(skinNum);
    CheckGunSkin(GunNum);
    // Items are numbered skin by skin: with six guns, gun 2 in skin 1 is 2 + 6 * 1 = 8.
    const int g = GunNum, s = skinNum, p = armoury::ItemIndex(g, s);
    pressGun = p;
    for (std::size_t i = 0; i < highlights.size(); ++i) armoury::Show(highlights[i].Get(), static_cast<int>(i) == s);

    plat::Prefs& prefs = *ctx().prefs;
    // A gun's own number is also the index of its first skin, so this asks about the gun itself
    // and the next line about the chosen skin.
    const bool gunOwned = armoury::Owned(prefs, g);
    const bool itemOwned = armoury::Owned(prefs, p);
    const bool equipped = EquippedGun(prefs) == g;
    // The label's grandparent, shown or hidden as a whole along with the button inside it.
    plat::GameObject* holder = nullptr;
    if (auto* t = gunBtnText.Get())
        if (auto* b = t->parent()) holder = b->parent();
    const std::string price = std::to_string(gunSkins[static_cast<std::size_t>(s)]);
    // The picture is chosen from the label's text, so it must be refreshed after the text is set.
    auto setLabel = [&](const char* label) {
        armoury::SetText(gunBtnText.Get(), label);
        RefreshButtonPicture();
    };
    auto priceShown = [&](bool shown) {
        armoury::Show(gunCost.Get(), shown);
        armoury::Show(gunCostImg.Get(), shown);
    };

    // The first skin comes with the gun; any other skin needs its own purchase as well.
    if (gunOwned && (s == 0 || itemOwned)) {
        setLabel(equipped ? "EQUIPPED" : "EQUIP");
        unlock = false;
        priceShown(false);
        armoury::Show(lockScreen.Get(), false);
        armoury::Show(holder, true);
        // Viewing an owned skin of the equipped gun is enough to equip that skin; no press is
        // needed.
        if (equipped) prefs.SetInt(keys::SkinNum, s);
    } else if (!gunOwned && s >= 1) {
        // A skin of a gun not yet bought: the gun comes first.
        unlock = true;
        armoury::SetText(gunCost.Get(), price);
        priceShown(false);
        armoury::Show(lockScreen.Get(), true);
        armoury::Show(holder, false);
    } else {
        // What remains is a gun not owned, in its first skin, or an unowned skin of an owned gun.
        // Both can be bought now, so the price shows.
        setLabel("UNLOCK");
        unlock = true;
        armoury::SetText(gunCost.Get(), price);
        priceShown(true);
        armoury::Show(lockScreen.Get(), true);
        armoury::Show(holder, true);
    }
}

void DisplayingGun::CheckGunSkin(int g) {
    // Three zeros come first, so the list has its full length even when the ranges are not loaded
    // or hold fewer prices.
    gunSkins.assign(3, 0);
    const GunsRanges* gr = GunsRanges::instance.Get();
    if (!gr || !gr->loaded()) return;
    const std::vector<int>& prices = gr->jsonGunsValues().SkinPrices(armoury::ClampedGun(g));
    for (std::size_t s = 0; s < 3 && s < prices.size(); ++s) gunSkins[s] = prices[s];
}

// Fills three rows; entries 0 to 2 of dispContent are the figures and 3 to 5 the bars belonging to
// them.
void DisplayingGun::ChangeGunsValues(int g) {
    const GunsRanges* gr = GunsRanges::instance.Get();
    if (!gr || !gr->loaded()) return;
    const auto& v = gr->jsonGunsValues();
    auto row = [&](std::size_t i, auto const& values) {
        if (values.empty()) return;
        const auto at = static_cast<std::size_t>(g) < values.size() ? values[static_cast<std::size_t>(g)] : values.back();
        // The last gun's value counts as a full bar: with 10, 20, 40, gun 1 gets 20 / 40 = 0.5. A
        // gun past the end of the list uses the last value.
        const float full = static_cast<float>(values.back());
        const float ratio = full != 0 ? static_cast<float>(at) / full : 0.0f;
        if (i < dispContent.size()) armoury::SetText(dispContent[i].Get(), Figure(static_cast<float>(at)));
        if (i + 3 < dispContent.size())
            if (plat::GameObject* bar = dispContent[i + 3].Get()) {
                plat::Vec3 pos = bar->transform().localPosition();
                // Only x moves; y and z stay as they were laid out.
                pos.x = BarX(ratio);
                bar->transform().SetLocalPosition(pos);
                // The position is the bar's authored rule; the player reads the fill.
                if (auto* img = bar->GetComponent<plat::UIImage>()) img->fillAmount = std::clamp(ratio, 0.0f, 1.0f);
            }
    };
    row(0, v.gunDamage);
    row(1, v.gunRange);
    row(2, v.gunDispAmmo);
}

void DisplayingGun::RefreshButtonPicture() {
    if (BuyButtons* b = tempBuyBtn.Get()) b->changeButtonMode();
}

int DisplayingGun::Gold() const { return ctx().prefs->GetInt(keys::IngameCurrency); }

// Held at zero or above, so a negative price in the data cannot add gold in Purchase.
int DisplayingGun::Price() const {
    const int s = armoury::ClampedSkin(skinNum);
    return std::max(0, gunSkins.size() > static_cast<std::size_t>(s) ? gunSkins[static_cast<std::size_t>(s)] : 0);
}

// ---- buying and equipping ----

void DisplayingGun::ChangeCurrency() {
    // Also marks the gun on show as present and opens the unlock window, so Purchase must set
    // pressGun and lower the purse before calling it.
    armoury::SetText(currency.Get(), std::to_string(Gold()));
    armoury::SetText(gunBtnText.Get(), "EQUIPPED");
    armoury::Show(lockScreen.Get(), false);
    ctx().prefs->SetInt(keys::PresentGun, GunNum);
    ShowUnlockWindow();
}

void DisplayingGun::OffGunImgText() {
    unlock = false;
    armoury::Show(gunCost.Get(), false);
    armoury::Show(gunCostImg.Get(), false);
}

// Buys and equips the item on show in one step. The caller has already compared Gold with Price.
void DisplayingGun::Purchase() {
    plat::Prefs& prefs = *ctx().prefs;
    const int p = armoury::ItemIndex(armoury::ClampedGun(GunNum), armoury::ClampedSkin(skinNum));
    pressGun = p;
    // With 500 gold and a price of 300, 200 is stored, and ChangeCurrency then shows that figure.
    prefs.SetInt(keys::IngameCurrency, std::max(0, Gold() - Price()));
    ChangeCurrency();
    prefs.SetInt(keys::Gun(p), 1);
    // The reported number counts from 1, so item 8 is sent as "Guns_9".
    if (ctx().analytics) ctx().analytics->Progression(plat::ProgressionStatus::Start, "Guns_" + std::to_string(p + 1));
    prefs.SetInt(keys::PresentGun, GunNum);
    // Undoes ItemIndex: with six guns, item 8 gives 8 / 6 = 1, the skin.
    prefs.SetInt(keys::SkinNum, p / kGunCount);
    OffGunImgText();
    chkGunLock = true;
    RefreshButtonPicture();
}

// Stores the gun only. Raising skinChanged lets the next Update relabel the button as "EQUIPPED"
// and store the skin.
void DisplayingGun::Equip() {
    ctx().prefs->SetInt(keys::PresentGun, armoury::ClampedGun(GunNum));
    skinChanged = true;
    RefreshButtonPicture();
}

// ---- windows ----

void DisplayingGun::SetBlur(bool on) {
    if (auto* c = cam.Get())
        if (auto* blur = c->GetComponent<plat::BlurEffect>()) blur->SetEnabled(on);
}

// Shared by both pop-ups; whatever is switched on here must be switched off in ClosePopUp.
void DisplayingGun::OpenPopUp(plat::GameObject* window) {
    armoury::Show(shadowlayer.Get(), true);
    if (auto* c = secCam.Get()) armoury::Show(&c->gameObject(), true);
    SetBlur(true);
    armoury::Show(window, true);
}

void DisplayingGun::ShowUnlockWindow() {
    OpenPopUp(UnlockWindow.Get());
    // Refreshed at every opening, so a second purchase shows its own item rather than the one
    // before.
    if (plat::GameObject* w = UnlockWindow.Get())
        if (auto* congrats = w->GetComponent<CongratsGun>()) congrats->ChangeDisplay();
}

void DisplayingGun::CurrencyPopUpWindow() { OpenPopUp(insufficientWindow.Get()); }

// Hides both windows without asking which was open; Show skips objects already in the wanted
// state.
void DisplayingGun::ClosePopUp() {
    armoury::Show(shadowlayer.Get(), false);
    if (auto* c = secCam.Get()) armoury::Show(&c->gameObject(), false);
    SetBlur(false);
    armoury::Show(UnlockWindow.Get(), false);
    armoury::Show(insufficientWindow.Get(), false);
}

void DisplayingGun::ButtonChangedNow() {
    buttonChanged = true;
    // buttonChanged stays true for a quarter of a second, until the named method clears it.
    Invoke("ButtonChangedAgain", kButtonChangedTime);
}

void DisplayingGun::ButtonChangedAgain() { buttonChanged = false; }

void DisplayingGun::UpgradeButton() {
    SetBlur(true);
    // Gun selection mode is off while the upgrade view is open; UpgradeClose turns it back on.
    gunSelectMode = false;
}

void DisplayingGun::UpgradeClose() {
    SetBlur(false);
    gunSelectMode = true;
}

void DisplayingGun::BuyWindowOpen() { SetBlur(true); }
void DisplayingGun::BuyWindowClose() { SetBlur(false); }

// ---- the picture and the name ----

void DisplayingGun::PlayDisp() {
    if (auto* a = animator.Get()) a->Play(kDispState);
}

// Takes an ownership index, not a gun number; an index outside the list leaves the current
// picture.
void DisplayingGun::ShowPicture(int i) { armoury::SetSprite(rend.Get(), guns, i); }

void DisplayingGun::ShowName(int i) {
    // Names also go by ownership index, and one beyond the loaded list leaves the old name
    // standing.
    if (!assets_ || i < 0 || i >= static_cast<int>(assets_->GunName.size())) return;
    armoury::SetText(buyingGunName.Get(), assets_->GunName[static_cast<std::size_t>(i)]);
}

}  // namespace game
