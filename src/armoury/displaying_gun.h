#pragma once
// The armoury's controller: which gun and skin is on show, what the buy button says,
// buying and equipping, the statistics bars and the pop-up windows.
#include "platform/anim/animator.h"
#include "platform/core/object.h"
#include "platform/core/render.h"
#include "platform/core/ui.h"
#include "platform/ui/component_types.h"
#include "state/game_data.h"

#include <optional>
#include <string>
#include <vector>

namespace game {

class BuyButtons;

class DisplayingGun : public plat::Behaviour<DisplayingGun> {
public:
    static plat::Handle<DisplayingGun> gunsInstance;
    static plat::MethodTable DeclareMethods();

    // ---- state ----
    int GunNum = 0;    // the gun on show, 0..5
    int skinNum = 0;   // its skin, 0..2
    int pressGun = 0;  // ownership index of what is on show
    std::vector<int> gunSkins = std::vector<int>(3);
    bool unlock = false;  // the buy button buys rather than equips
    bool buttonChanged = false, chkGunLock = false, skinChanged = false;
    bool gunSelectMode = true;

    // ---- scene set-up ----
    std::vector<std::string> guns;  // picture of each ownership index
    plat::Handle<plat::UIImage> rend;
    plat::Handle<plat::Animator> animator;
    plat::Handle<plat::GameObject> gunBtn, gunBtnText, gunCost, gunCostImg, lockScreen, buyingGunName, currency;
    plat::Handle<BuyButtons> tempBuyBtn;
    std::vector<plat::Handle<plat::GameObject>> highlights;
    std::vector<plat::Handle<plat::GameObject>> dispContent;  // 0-2 figures, 3-5 bars, 6-8 captions
    plat::Handle<plat::Camera> cam, secCam;
    plat::Handle<plat::GameObject> shadowlayer, insufficientWindow, UnlockWindow;

    static void Fields(plat::FieldTable<DisplayingGun>& f);

    void Awake() override;
    void Start() override;
    void Update() override;
    void Describe(Description& out) const override;

    void UpdateDisplayGun(int g);
    void ChangeSkinGun();
    void CheckGunSkin(int g);
    void ChangeGunsValues(int g);
    void ChangeCurrency();
    void OffGunImgText();
    void Purchase();
    void Equip();
    void RefreshButtonPicture();

    // ---- windows ----
    void ShowUnlockWindow();
    void CurrencyPopUpWindow();
    void ClosePopUp();
    void ButtonChangedNow();
    void ButtonChangedAgain();
    void UpgradeButton();
    void UpgradeClose();
    void BuyWindowOpen();
    void BuyWindowClose();

    int Gold() const;
    // The price of what is on show, never negative.
    int Price() const;
    // Where a statistics bar sits for a figure that is `ratio` of the last gun's.
    static float BarX(float ratio) { return 4.0f * ratio - 6.7f; }

private:
    void PlayDisp();
    void ShowPicture(int i);
    void ShowName(int i);
    void SetBlur(bool on);
    void OpenPopUp(plat::GameObject* window);
    std::optional<JsonGameAssets> assets_;
};

}  // namespace game
