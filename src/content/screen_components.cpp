/*
 * Maps the component names that screen files use to the game's classes, and loads or checks those
 * files against that map. ScreenEnvWith pairs the one shared type table with a caller's graph
 * cache, and the resulting environment serves both LoadSceneScreen, which builds into a live
 * scene, and CheckScreens, which collects problems without one. Both therefore know the same
 * component names. CheckScreens walks the list from ScreensTheGameLoads, so a screen left out of
 * that list can still be loaded but is not checked here.
 */
#include "content/screen_components.h"

#include "content/armoury_scene.h"
#include "content/flow_scenes.h"
#include "content/home_scene.h"
#include "content/run_scene.h"
#include "energy/energy_bar.h"
#include "energy/in_game_timer.h"
#include "energy/reenergy.h"
#include "platform/core/log.h"
#include "run/control_hint.h"
#include "run/helmet_actions.h"
#include "run/ui_kill_mode.h"
#include "run/ui_kill_mode_wheel.h"
#include "rewards/all_cards.h"
#include "rewards/authentication_code_generator.h"
#include "rewards/card_buttons.h"
#include "rewards/poster_img.h"
#include "rewards/reveal_card.h"
#include "rewards/rewards_info.h"
#include "screens/ads_bar.h"
#include "screens/audio_editor.h"
#include "screens/buttons.h"
#include "screens/device_controls.h"
#include "screens/disp_text_test.h"
#include "screens/end_screen_anim.h"
#include "screens/game_over_screen.h"
#include "screens/game_over_text.h"
#include "screens/gold_animation.h"
#include "screens/home_screen.h"
#include "screens/music_settings.h"
#include "screens/press_buttons_anim.h"
#include "screens/sound_management.h"
#include "screens/vibration_settings.h"
#include "screens/window_text.h"
#include "state/game_manager.h"
#include "state/guns_ranges.h"
#include "weapons/korvu_curser.h"
#include "weapons/lock_on.h"

namespace game {

// The table is filled on the first call and kept for the rest of the program, so ScreenEnvWith can
// hand out its address.
const plat::ComponentTypes& ScreenComponentTypes() {
    static const plat::ComponentTypes types = [] {
        plat::ComponentTypes t;
        t.Add<HelmetActions>("HelmetActions");
        t.Add<UIKillMode>("UIKillMode");
        t.Add<UIKillModeWheel>("UIKillModeWheel");
        t.Add<KorvuCurser>("KorvuCurser");
        t.Add<LockOnMark>("LockOnMark");
        t.Add<ControlHint>("ControlHint");
        t.Add<InGameTimer>("InGameTimer");
        t.Add<EnergyBar>("EnergyBar");
        t.Add<ReEnergy>("ReEnergy");
        t.Add<HomeScreen>("HomeScreen");
        t.Add<HomeScreenButtons>("HomeScreenButtons");
        t.Add<MusicSettings>("MusicSettings");
        t.Add<VibrationSettings>("VibrationSettings");
        t.Add<DeviceSlider>("DeviceSlider");
        t.Add<DeviceToggle>("DeviceToggle");
        t.Add<KeyBindButton>("KeyBindButton");
        t.Add<SoundManagement>("SoundManagement");
        t.Add<AudioEditor>("AudioEditor");
        t.Add<PressButtonsAnim>("PressButtonsAnim");
        t.Add<Buttons>("Buttons");
        t.Add<AdsBar>("AdsBar");
        t.Add<GameOverText>("GameOverText");
        t.Add<GoldAnimation>("GoldAnimation");
        t.Add<EndScreenAnim>("EndScreenAnim");
        t.Add<GameOverScreen>("GameOverScreen");
        t.Add<WindowText>("WindowText");
        t.Add<DispText_test>("DispText_test");
        t.Add<AllCards>("AllCards");
        t.Add<CardButtons>("CardButtons");
        t.Add<RevealCard>("RevealCard");
        t.Add<RewardsInfo>("RewardsInfo");
        t.Add<AuthenticationCodeGenerator>("AuthenticationCodeGenerator");
        t.Add<PosterImg>("PosterImg");
        // These three add the component types of their own scenes to the same table, before it
        // becomes const.
        AddRunSceneComponents(t);
        AddFlowComponents(t);
        AddArmouryComponents(t);
        return t;
    }();
    return types;
}

// The lookup captures the cache by reference, so the cache must outlive the returned environment.
// Both callers in this file keep it as a local beside the environment.
plat::ScreenEnv ScreenEnvWith(GraphCache& graphs) {
    return {&ScreenComponentTypes(), [&graphs](const std::string& name) { return graphs.Get(name); }};
}

// Pairs a screen with the paths its builder binds. Three entries are fixed here and the flow
// screens are appended after them.
const std::vector<ScreenNeeds>& ScreensTheGameLoads() {
    static const std::vector<ScreenNeeds> table = [] {
        std::vector<ScreenNeeds> t = {
            {kRunInterfaceScreen, RunInterfaceLookups()},
            {kHomeScreenFile, HomeScreenLookups()},
            {kArmouryScreenFile, ArmouryScreenLookups()},
        };
        for (ScreenNeeds& s : FlowScreens()) t.push_back(std::move(s));
        return t;
    }();
    return table;
}

// A scene without text assets gets an empty LoadedScreen and no log line; a file that fails to
// load is logged as an error.
plat::LoadedScreen LoadSceneScreen(plat::Scene& scene, const char* file) {
    if (!scene.ctx().assets) return {};
    GraphCache graphs(scene.ctx().assets);
    plat::ScreenLoad load = plat::LoadScreen(scene, nullptr, *scene.ctx().assets, file, ScreenEnvWith(graphs));
    if (!load.ok()) plat::log::Error("content", "{}; the scene is empty", load.error);
    return load.screen;
}

// GunsRanges goes on before GameManager; keep that order, since the gun record has to be parsed
// before it is read.
void AddStateObjects(plat::Scene& scene) {
    auto& state = scene.CreateObject("GameState");
    state.AddComponent<GunsRanges>();
    state.AddComponent<GameManager>();
}

// One graph cache serves the whole pass, so the screens share it. An empty result means no problem
// was found.
std::vector<std::string> CheckScreens(const plat::TextAssets& assets) {
    std::vector<std::string> problems;
    GraphCache graphs(&assets);
    const plat::ScreenEnv env = ScreenEnvWith(graphs);
    for (const ScreenNeeds& s : ScreensTheGameLoads())
        for (auto& p : plat::CheckScreen(assets, s.screen, env, s.lookedUp)) problems.push_back(std::move(p));
    return problems;
}

}  // namespace game
