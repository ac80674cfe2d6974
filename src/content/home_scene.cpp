// The home scene: its state objects first (the "Guns" record is parsed before the home
// controller reads it), then the screen file that holds the rest: the two cameras, the
// menu music and everything the player sees.
#include "content/home_scene.h"

#include "ads/ads_manager.h"
#include "content/screen_components.h"

namespace game {
namespace {

void BuildHomeScene(plat::Scene& scene) {
    AddStateObjects(scene);
    scene.CreateObject("AdsManager").AddComponent<AdsManager>();
    LoadSceneScreen(scene, kHomeScreenFile);
}

}  // namespace

void RegisterHomeScenes(plat::SceneRegistry& registry) {
    registry.Add(kHomeScene, BuildHomeScene);
}

std::vector<std::string> HomeScreenLookups() {
    return {"Canvas/Play",          "Canvas/Menu/Loadout",  "Canvas/EnergyPanel/EnergyPlus",
            "Canvas/Menu/AdsBlock", "Canvas/Side/Support",  "Canvas/Side/RateUs",
            "Canvas/Side/Settings", "Canvas/Menu/DailyBlock", "Canvas/EnergyAdsWindow/WatchAd",
            "Canvas/EnergyPlusWindow/WatchAd", "Canvas/SettingsWindow/Close_Window",
            "Canvas/AdsCongratsWindow/AdsClose_Window", "Canvas/RewardsWindow/RewardsClose",
            "Canvas/RewardsWindow/Board/Cards", "Canvas/RewardsWindow/Play", "Canvas/RewardsWindow/ClaimBtn/Claim",
            "Canvas/RewardsWindow/GiftBox", "Canvas/RewardsWindow/Inventory",
            "Canvas/RewardsWindow/Inventory/Ok", "Canvas/RewardsWindow/Inventory/GiftRewardsClose"};
}

}  // namespace game
