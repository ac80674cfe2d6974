#include "content/screen_components.h"

#include "content/run_scene.h"
#include "run/helmet_actions.h"
#include "run/ui_kill_mode.h"
#include "run/ui_kill_mode_wheel.h"
#include "weapons/korvu_curser.h"

namespace game {

const plat::ComponentTypes& ScreenComponentTypes() {
    static const plat::ComponentTypes types = [] {
        plat::ComponentTypes t;
        t.Add<HelmetActions>("HelmetActions");
        t.Add<UIKillMode>("UIKillMode");
        t.Add<UIKillModeWheel>("UIKillModeWheel");
        t.Add<KorvuCurser>("KorvuCurser");
        AddRunSceneComponents(t);
        return t;
    }();
    return types;
}

plat::ScreenEnv ScreenEnvWith(GraphCache& graphs) {
    return {&ScreenComponentTypes(), [&graphs](const std::string& name) { return graphs.Get(name); }};
}

const std::vector<ScreenNeeds>& ScreensTheGameLoads() {
    static const std::vector<ScreenNeeds> table = {
        {kRunInterfaceScreen, RunInterfaceLookups()},
    };
    return table;
}

std::vector<std::string> CheckScreens(const plat::TextAssets& assets) {
    std::vector<std::string> problems;
    GraphCache graphs(&assets);
    const plat::ScreenEnv env = ScreenEnvWith(graphs);
    for (const ScreenNeeds& s : ScreensTheGameLoads())
        for (auto& p : plat::CheckScreen(assets, s.screen, env, s.lookedUp)) problems.push_back(std::move(p));
    return problems;
}

}  // namespace game
