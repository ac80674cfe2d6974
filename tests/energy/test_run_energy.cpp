// The run scene as authored carries the energy components: the HUD's countdown and both
// bars, and the windows' buttons reach them through the screen file.
#include "content/run_scene.h"
#include "content/scenes.h"
#include "energy/energy_scene.h"
#include "run/game_play.h"

#include <gtest/gtest.h>

namespace {

using namespace energytest;
using game::GamePlay;

// Loads the real run scene with a chosen energy and checks that the timer, both bars and the
// window buttons are wired together. A payment travels from a button to the stored energy and the
// energyChange flag, and on the next frame the run controller hands it to the bars. The prefs must
// be set before the scene loads, and GamePlay::instance is read only after that. The stored start
// equals the clock's start, so no refill is owed.
struct RunScene {
    plat::SceneRegistry registry;
    std::unique_ptr<plat::Engine> engine;
    explicit RunScene(int energy) {
        game::RegisterScenes(registry);
        plat::EngineOptions opt;
        opt.assetsDir = RV_ASSET_DIR;
        opt.clockStart = kStart;
        engine = std::make_unique<plat::Engine>(registry, opt);
        plat::Prefs& p = engine->prefs();
        p.SetInt(keys::FirstTime, 1);
        p.SetInt(keys::Energy, energy);
        StoreMoment(p, kStart);
        p.SetInt(keys::TimeCaluculate, 1);
        p.SetInt(keys::RetryMode, 1);  // no jump video: the interface is up at once
        engine->LoadSceneNow(game::kRunScene);
        engine->Run(8);
    }
    int energy() { return engine->prefs().GetInt(keys::Energy); }
};

// Gives false when the child or its button component is absent, so a wiring mistake in the screen
// file fails the test's assertion instead of dereferencing null.
bool Press(plat::GameObject& window, std::string_view button) {
    plat::GameObject* b = window.FindChild(button);
    return b && b->GetComponent<plat::UIButton>() && b->GetComponent<plat::UIButton>()->click.Send("test");
}

TEST(RunEnergy, TheHudCarriesTheCountdownAndBothBars) {
    plat::log::Capture logs;
    RunScene run(12);
    GamePlay& gp = *GamePlay::instance;
    ASSERT_TRUE(gp.energyTimer);
    EXPECT_TRUE(gp.energyTimer->GetComponent<game::InGameTimer>());
    EXPECT_TRUE(gp.energyTimer->activeSelf()) << "shown while energy is not full";
    EXPECT_EQ(gp.energyTimer->GetComponent<plat::UIText>()->text, "10 : 00");
    ASSERT_EQ(gp.energyBar.size(), 2u);
    for (const auto& o : gp.energyBar) {
        ASSERT_TRUE(o);
        game::EnergyBar* bar = o->GetComponent<game::EnergyBar>();
        ASSERT_TRUE(bar) << o->Path();
        for (const auto& p : bar->barPoints) EXPECT_TRUE(p) << o->Path();
    }
    game::EnergyBar& hud = *gp.energyBar[0]->GetComponent<game::EnergyBar>();
    EXPECT_EQ(hud.posiVal, 12);
    // Energy 12 lights the points for 11 and 12, at indexes 0 and 1; index 2 belongs to 13 and
    // stays dark.
    EXPECT_TRUE(hud.barPoints[1]->GetBool("EnergyEnd"));
    EXPECT_FALSE(hud.barPoints[2]->GetBool("EnergyEnd"));
    EXPECT_FALSE(logs.Contains("error ")) << logs.text();
}

TEST(RunEnergy, TheCongratulationWindowsOkPaysAUnitAndTheHudStepsUp) {
    RunScene run(12);
    GamePlay& gp = *GamePlay::instance;
    gp.adsCongrats->SetActive(true);
    ASSERT_TRUE(Press(*gp.adsCongrats, "Ok"));
    EXPECT_FALSE(gp.adsCongrats->activeSelf());
    EXPECT_EQ(run.energy(), 13);
    // The press only raises the flag; the bars have to wait for the next frame, hence the single
    // Step before they are checked.
    EXPECT_TRUE(gp.energyChange);
    run.engine->Step();
    EXPECT_FALSE(gp.energyChange) << "the run controller passed it to the bars";
    game::EnergyBar& hud = *gp.energyBar[0]->GetComponent<game::EnergyBar>();
    EXPECT_EQ(hud.posiVal, 13);
    EXPECT_TRUE(hud.barPoints[2]->GetBool("EnergyEnd"));
    // anim names the point moved by the step from 12 to 13, index 2.
    EXPECT_EQ(hud.anim.Get(), hud.barPoints[2].Get());
}

TEST(RunEnergy, TheOutOfEnergyWindowOpensClosesAndAsksForTheVideo) {
    plat::log::Capture logs;
    RunScene run(3);
    GamePlay& gp = *GamePlay::instance;
    gp.reEnergy->GetComponent<game::ReEnergy>()->EnergyPopWindow();
    EXPECT_TRUE(gp.reEnergy->activeSelf());
    ASSERT_TRUE(Press(*gp.reEnergy, "WatchAd"));
    const auto ads = run.engine->events().OfKind("ad");
    ASSERT_FALSE(ads.empty()) << logs.text();
    // The last event is the one checked, so ad events logged before the press do not matter.
    EXPECT_EQ(ads.back()->Field("action"), "show") << "the scene's ad manager took the request";
    ASSERT_TRUE(Press(*gp.reEnergy, "Close"));
    EXPECT_FALSE(gp.reEnergy->activeSelf());
}

// The counterpart of the HUD test at 12: at 16 there is nothing to wait for, so the whole
// countdown object is inactive.
TEST(RunEnergy, TheCountdownHidesAtFullEnergy) {
    RunScene run(16);
    EXPECT_FALSE(GamePlay::instance->energyTimer->activeSelf());
}

}  // namespace
