// The armoury scene: its state objects first (the "Guns" record is parsed before the
// controller reads prices and statistics), then the screen file with everything else.
#include "content/armoury_scene.h"

#include "armoury/buy_buttons.h"
#include "armoury/buy_window.h"
#include "armoury/congrats_gun.h"
#include "armoury/displaying_gun.h"
#include "armoury/gun_skins_btns.h"
#include "armoury/gun_store_buttons.h"
#include "armoury/guns_icons.h"
#include "armoury/upgrade_guns_disp.h"
#include "content/screen_components.h"
#include "platform/ui/component_types.h"

namespace game {
namespace {

void BuildArmouryScene(plat::Scene& scene) {
    AddStateObjects(scene);
    LoadSceneScreen(scene, kArmouryScreenFile);
}

}  // namespace

// Both names share one builder, so a change to the builder or to the screen file shows in both
// scenes.
void RegisterArmouryScenes(plat::SceneRegistry& registry) {
    registry.Add(kArmouryScene, BuildArmouryScene);
    registry.Add(kGunsSelectionScene, BuildArmouryScene);
}

// The strings, not the C++ class names, are what a screen file gives as a component's "type": a
// class can be renamed freely, but a changed string must be changed in the screen file too.
void AddArmouryComponents(plat::ComponentTypes& t) {
    t.Add<DisplayingGun>("DisplayingGun");
    t.Add<BuyButtons>("BuyButtons");
    t.Add<CongratsGun>("CongratsGun");
    t.Add<BuyWindow>("BuyWindow");
    t.Add<GunsIcons>("GunsIcons");
    t.Add<GunSkinsBtns>("GunSkinsBtns");
    t.Add<GunStoreButtons>("GunStoreButtons");
    t.Add<UpgradeGunsDisp>("UpgradeGunsDisp");
}

// The last part of a path can matter as much as the path. "P 90" is GunsIcons::kLastIcon: under
// another name no icon would lower buttonChanged or chkGunLock. "CloseWindow" and "UnlockOk" are
// the names GunStoreButtons compares before it closes a window. Rename an object in the screen
// file, here and in the comparing code together.
std::vector<std::string> ArmouryScreenLookups() {
    return {"Canvas",
            "Canvas/Purchase/BuyHolder/BuyBtn",
            "Canvas/Purchase/BuyHolder/BuyBtn/Label",
            "Canvas/Purchase/Price",
            "Canvas/Purchase/Coin",
            "Canvas/Showcase/Gun",
            "Canvas/Showcase/LockCover",
            "Canvas/Showcase/GunName",
            "Canvas/Skins/Skin1/Button",
            "Canvas/Skins/Skin2/Button",
            "Canvas/Skins/Skin3/Button",
            "Canvas/GunRow/Pistol",
            "Canvas/GunRow/Dual Pistols",
            "Canvas/GunRow/Shotgun",
            "Canvas/GunRow/Rifle",
            "Canvas/GunRow/SMG",
            "Canvas/GunRow/P 90",
            "Canvas/Stats/Damage/Bar/Fill",
            "Canvas/Stats/Range/Bar/Fill",
            "Canvas/Stats/Ammo/Bar/Fill",
            "Canvas/GoldPanel/Gold",
            "Canvas/InsufficientWindow/CloseWindow",
            "Canvas/UnlockWindow",
            "Canvas/UnlockWindow/UnlockOk",
            "Canvas/BackBtn"};
}

}  // namespace game
