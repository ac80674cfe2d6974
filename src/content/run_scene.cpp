// The run scene: state objects first (so the gun values are parsed before the run
// controller starts), the light, the run controller with its templates, the helmet's
// interface (screens/RunInterface), the opening street block and the first clouds.
#include "content/run_scene.h"

#include "ads/ads_manager.h"
#include "content/enemy_content.h"
#include "content/flow_scenes.h"
#include "content/glass_pane.h"
#include "content/scenes.h"
#include "content/screen_components.h"
#include "content/track_sets.h"
#include "platform/anim/animator.h"
#include "platform/core/audio.h"
#include "platform/core/log.h"
#include "platform/core/ui.h"
#include "run/clouds_passing.h"
#include "run/game_play.h"
#include "state/game_manager.h"
#include "state/guns_ranges.h"

namespace game {
namespace {

// What the run controller holds of the interface, by path in the screen file.
struct InterfaceBinding {
    const char* path;
    // A pointer to a member, so one loop can fill differently named fields; each field listed must
    // be a GameObject handle.
    plat::Handle<plat::GameObject> GamePlay::*member;
};
// This table drives both the binding in BuildInterface and the list from RunInterfaceLookups, so a
// new row reaches both.
constexpr InterfaceBinding kInterfaceBindings[] = {
    {"Canvas/TargetedScreen", &GamePlay::TargetedScreen},
    {"Canvas/Crosshair", &GamePlay::cursur},
    {"Canvas/Helmet", &GamePlay::Helmet},
    {"Canvas/HUD/EnergyTimer", &GamePlay::energyTimer},
    {"Canvas/PauseButton", &GamePlay::pauseButton},
    {"Canvas/PauseWindow", &GamePlay::pauseWindow},
    {"Canvas/CountDown", &GamePlay::countDownWindow},
    {"Canvas/ControlWindow1", &GamePlay::controlWindow1},
    {"Canvas/ControlWindow2", &GamePlay::controlWindow2},
    {"Canvas/ControlWindow3", &GamePlay::controlWindow3},
    {"Canvas/GameEndScreen", &GamePlay::gameEndScreen},
    {"Canvas/GameEndScreen/Frame/Rows/GoldRow/Gold", &GamePlay::endGold},
    {"Canvas/GameEndScreen/Frame/Rows/TotalRow/InGameCurr", &GamePlay::endGameCurr},
    {"Canvas/GameEndScreen/Buttons/2X", &GamePlay::btn2X},
    {"Canvas/GameResume", &GamePlay::GameResume},
    {"Canvas/ReEnergy", &GamePlay::reEnergy},
    {"Canvas/AdsCongrats", &GamePlay::adsCongrats},
};
// Kept apart from the table above because these go into an array: the position here is the index
// in the controller's energyBar.
constexpr const char* kEnergyBars[] = {"Canvas/HUD/EnergyBar", "Canvas/EnergyBarWindow"};

// Loads the interface screen and points the controller's fields at its objects. With no assets it
// returns silently; when loading fails it logs. Either way the fields keep the values they had,
// and the rest of the scene is still built.
void BuildInterface(plat::Scene& scene, GamePlay& gp, GraphCache& graphs) {
    if (!scene.ctx().assets) return;
    plat::ScreenLoad load =
        plat::LoadScreen(scene, nullptr, *scene.ctx().assets, kRunInterfaceScreen, ScreenEnvWith(graphs));
    if (!load.ok()) {
        plat::log::Error("content", "{}; the run has no interface", load.error);
        return;
    }
    for (const InterfaceBinding& b : kInterfaceBindings) gp.*b.member = load.screen.Find(b.path);
    // Bounded by both arrays, so if their lengths differ only the shared positions are filled.
    for (std::size_t i = 0; i < gp.energyBar.size() && i < std::size(kEnergyBars); ++i)
        gp.energyBar[i] = load.screen.Find(kEnergyBars[i]);
}

}  // namespace

void BuildRunScene(plat::Scene& scene) {
    // Shared ownership, because the hero template and the set decorators capture the cache and may
    // use it when objects are instantiated after this function has returned.
    auto graphs = std::make_shared<GraphCache>(scene.ctx().assets);

    auto& state = scene.CreateObject("GameState");
    state.AddComponent<GunsRanges>();
    state.AddComponent<GameManager>();
    scene.CreateObject("AdsManager").AddComponent<AdsManager>();

    auto& lightObj = scene.CreateObject("Directional Light");
    lightObj.transform().SetRotation(plat::Quat::Euler(50, -30, 0));
    auto& light = lightObj.AddComponent<plat::Light>();
    light.intensity = 0.5f;

    auto& ctrlObj = scene.CreateObject("GamePlay");
    auto& music = ctrlObj.AddComponent<plat::AudioSource>();
    music.clip = {"music_run", 48.0f};
    music.volume = 0.6f;
    auto& gp = ctrlObj.AddComponent<GamePlay>();
    gp.gameSpeed = RunTuning::kGameSpeed;
    gp.reduceSpeed = RunTuning::kReduceSpeed;
    // Only the recipe is stored here; the hero's objects are created when the template is
    // instantiated.
    gp.player = HeroTemplate(graphs);
    gp.clouds = CloudTemplate();
    gp.mainLight = &light;
    if (scene.ctx().assets)
        gp.sets = BuildSetTemplates(
            *scene.ctx().assets,
            {[graphs](plat::GameObject& pane) { DecorateGlassPane(pane, *graphs); },
             [graphs](plat::GameObject& spot) { DecorateEnemySpot(spot, *graphs); }});
    // Too few sets is logged but does not stop the build. The opening street is index 18, so with
    // fewer than 19 sets it is left out and presentSet is not assigned.
    if (gp.sets.size() < 19)
        plat::log::Error("content", "the run needs 19 track sets and has {}", gp.sets.size());

    BuildInterface(scene, gp, *graphs);

    // The street the hero starts in; it asks for the opening set at once.
    if (gp.sets.size() > 18) gp.presentSet = &scene.Instantiate(gp.sets[18], {0, 0, 0}, plat::Quat::Identity());

    // Clouds alternate sides, each 70 further ahead, while offset and height repeat every three.
    // Cloud 0 stands at (-30, 55, 80), cloud 1 at (42, 61, 150), cloud 2 at (-54, 67, 220), and
    // cloud 3 would be back to 30 aside and 55 high, at 290 ahead. These positions replace the
    // template's own; its rotation is kept.
    for (int i = 0; i < RunTuning::kStartClouds; ++i) {
        plat::Template cloud = gp.clouds;
        const float ahead = 80.0f + 70.0f * static_cast<float>(i);
        const float side = (i % 2 ? 1.0f : -1.0f) * (30.0f + 12.0f * static_cast<float>(i % 3));
        scene.Instantiate(cloud, {side, 55.0f + 6.0f * static_cast<float>(i % 3), ahead}, cloud.rotation);
    }

    AddJumpVideo(scene);
}

plat::Template CloudTemplate() {
    // Turned so that its own y axis points at the hero: the clouds drift along it.
    return {"Cloud",
            [](plat::GameObject& cloud) {
                auto& sprite = cloud.AddComponent<plat::SpriteRenderer>();
                sprite.size = {60, 24};
                // Alpha 0 makes a new cloud invisible until its alpha is raised. CloudsPassing
                // gets this sprite through rend below.
                sprite.color = {255, 255, 255, 0};
                auto& passing = cloud.AddComponent<CloudsPassing>();
                passing.cloudImg = {"cloud_1", "cloud_2", "cloud_3", "cloud_4"};
                passing.rend = &sprite;
            },
            {0, 62, 420},
            plat::Quat::Euler(-90, 0, 0)};
}

// Makes a new material on each call, with a colour and no texture set. Callers who want objects to
// share one must keep the returned pointer.
std::shared_ptr<const plat::Material> FlatMaterial(plat::Color color) {
    auto m = std::make_shared<plat::Material>();
    m->color = color;
    return m;
}

void RegisterRunScene(plat::SceneRegistry& registry) { registry.Add(kRunScene, BuildRunScene); }

// The run's buttons and results carry their own components now (screen_components.cpp);
// a stand-in the screen file names goes here.
void AddRunSceneComponents(plat::ComponentTypes&) {}

// Collects the paths BuildInterface looks up, in table order and then the energy bars: 17 and 2,
// so 19 in all. It reads the same arrays as the binding, so the two cannot drift apart.
std::vector<std::string> RunInterfaceLookups() {
    std::vector<std::string> paths;
    for (const InterfaceBinding& b : kInterfaceBindings) paths.emplace_back(b.path);
    for (const char* p : kEnergyBars) paths.emplace_back(p);
    return paths;
}

}  // namespace game
