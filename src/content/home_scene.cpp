// The home scene: its state objects first (the "Guns" record is parsed before the home
// controller reads it), then the screen file that holds the rest: the two cameras, the
// menu music and everything the player sees.
#include "content/home_scene.h"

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

// Until the title animation exists, the music starts with the scene on every visit (the
// home controller itself starts it once the title has been seen).
class TitleStandIn : public plat::Component {
public:
    void Start() override {
        if (ctx().prefs->GetInt(keys::TitleAnimSeen) != 1)
            if (HomeScreen* home = HomeScreen::instance.Get()) home->StartSoundNow();
        scene().Destroy(gameObject());
    }
};

// Until the intro video exists: a dark screen that says what comes and leads on to the run
// a second later, or at once on a press.
class IntroStandIn : public plat::Behaviour<IntroStandIn> {
public:
    static plat::MethodTable DeclareMethods() { return plat::MethodTable().Add("Next", &IntroStandIn::Next); }
    void Start() override { Invoke("Next", 1.0f); }
    void Update() override {
        if (ctx().input->PressReleased()) Next();
    }
    void Next() {
        if (done_) return;
        done_ = true;
        ctx().scenes->LoadSceneAsync(kRunScene);
    }

private:
    bool done_ = false;
};

void BuildHomeScene(plat::Scene& scene) {
    auto& state = scene.CreateObject("GameState");
    state.AddComponent<GunsRanges>();
    state.AddComponent<GameManager>();

    if (!scene.ctx().assets) return;
    GraphCache graphs(scene.ctx().assets);
    plat::ScreenLoad load =
        plat::LoadScreen(scene, nullptr, *scene.ctx().assets, kHomeScreenFile, ScreenEnvWith(graphs));
    if (!load.ok()) plat::log::Error("content", "{}; the home screen is empty", load.error);
    scene.CreateObject("Title").AddComponent<TitleStandIn>();
}

void BuildVideoScene(plat::Scene& scene) {
    auto& cam = scene.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<plat::Camera>().background = {0, 0, 0, 255};
    auto& canvas = scene.CreateObject("Canvas");
    auto& logo = canvas.CreateChild("Logo");
    auto& img = logo.AddComponent<plat::UIImage>();
    img.sprite = "title_logo";
    img.preserveAspect = true;
    img.SetRelativeRect({0.3f, 0.4f, 0.4f, 0.3f});
    auto& text = canvas.CreateChild("Caption").AddComponent<plat::UIText>();
    text.text = "GET READY";
    text.SetRelativeRect({0.2f, 0.22f, 0.6f, 0.1f});
    scene.CreateObject("Intro").AddComponent<IntroStandIn>();
}

}  // namespace

void RegisterHomeScenes(plat::SceneRegistry& registry) {
    registry.Add(kHomeScene, BuildHomeScene);
    registry.Add(kVideoScene, BuildVideoScene);
}

std::vector<std::string> HomeScreenLookups() {
    return {"Canvas/Play",          "Canvas/Menu/Loadout",  "Canvas/EnergyPanel/EnergyPlus",
            "Canvas/Menu/AdsBlock", "Canvas/Side/Support",  "Canvas/Side/RateUs",
            "Canvas/Side/Settings", "Canvas/Menu/DailyBlock", "Canvas/EnergyAdsWindow/WatchAd",
            "Canvas/EnergyPlusWindow/WatchAd", "Canvas/SettingsWindow/Close_Window",
            "Canvas/AdsCongratsWindow/AdsClose_Window", "Canvas/RewardsWindow/Close_Window"};
}

}  // namespace game
