// The home scene: its state objects first (the "Guns" record is parsed before the home
// controller reads it), then the screen file that holds the rest: the two cameras, the
// menu music and everything the player sees.
#include "content/home_scene.h"

#include "ads/ads_manager.h"
#include "content/graph_cache.h"
#include "content/run_scene.h"
#include "content/screen_components.h"
#include "platform/core/log.h"
#include "platform/core/render.h"
#include "platform/core/ui.h"
#include "screens/home_screen.h"
#include "state/game_manager.h"
#include "state/guns_ranges.h"
#include "state/pref_keys.h"

namespace game {
namespace {

void BuildHomeScene(plat::Scene& scene) {
    auto& state = scene.CreateObject("GameState");
    state.AddComponent<GunsRanges>();
    state.AddComponent<GameManager>();
    scene.CreateObject("AdsManager").AddComponent<AdsManager>();

    if (!scene.ctx().assets) return;
    GraphCache graphs(scene.ctx().assets);
    plat::ScreenLoad load =
        plat::LoadScreen(scene, nullptr, *scene.ctx().assets, kHomeScreenFile, ScreenEnvWith(graphs));
    if (!load.ok()) plat::log::Error("content", "{}; the home screen is empty", load.error);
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
            "Canvas/AdsCongratsWindow/AdsClose_Window", "Canvas/RewardsWindow/Close_Window"};
}

}  // namespace game
