// The run's other windows as authored: the continue offer's draining bar, the pause
// window, the first-run control windows, the heads-up figures, and the armoury's price
// text on a bare screen.
#include "screens/buttons.h"
#include "screens/run_results_scene.h"
#include "screens/window_text.h"
#include "state/game_data.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace {

using namespace runresults;

TEST(ContinueOffer, TheBarDrainsInItsTimeThenTheResultsShowOverTheOffer) {
    RunScreen run;
    run.End(300, 4, true);
    game::AdsBar& bar = run.bar();
    EXPECT_FALSE(run.gp().adWatching);
    const int expected = run.Frames(bar.barTime);
    int frames = 0;
    float last = bar.fillVal;
    bool falling = true;
    while (!run.Shown(kResults) && frames < 2 * expected) {
        run.engine->Step();
        ++frames;
        falling = falling && bar.fillVal <= last;
        last = bar.fillVal;
    }
    EXPECT_TRUE(falling);
    EXPECT_NEAR(frames, expected, 2);
    EXPECT_TRUE(run.Shown(kResults));
    EXPECT_TRUE(run.Shown(kOffer)) << "the results cover the offer";
    EXPECT_FALSE(run.Shown("/Canvas/PauseWindow"));
    EXPECT_FALSE(bar.animThis);
    EXPECT_LE(run.Find(kBarFill)->GetComponent<plat::UIImage>()->fillAmount, 0.0f);
    EXPECT_EQ(run.Paid(), 0);
}

TEST(ContinueOffer, TheBarStopsForGoodOnceTheVideoIsAskedForOrTheOfferRefused) {
    struct Case {
        const char* what;
        const char* tap;
        plat::AdsMode ads;
        bool continues;  // the video plays and the run goes on
    };
    const std::vector<Case> cases = {
        {"the video plays", kVideo, plat::AdsMode::Ready, true},
        {"no network: the results at once", kVideo, plat::AdsMode::Offline, false},
        {"no thanks", kNoThanks, plat::AdsMode::Ready, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunScreen run(Player(), c.ads);
        run.End(300, 4, true);
        run.Seconds(1);
        run.Tap(c.tap);
        const float held = run.bar().fillVal;
        EXPECT_GT(held, 0.5f);
        EXPECT_TRUE(run.gp().adWatching);
        run.Seconds(2);
        EXPECT_EQ(run.bar().fillVal, held);
        EXPECT_EQ(run.Shown(kResults), !c.continues);
        EXPECT_EQ(run.Shown(kOffer), !c.continues);
        if (c.continues) {
            // The next death goes straight to the results; the offer never comes back.
            run.Seconds(4);
            run.End(500, 6, false);
            run.Seconds(run.bar().barTime + 1);
            EXPECT_FALSE(run.Shown(kOffer));
            EXPECT_EQ(run.bar().fillVal, held);
        }
        EXPECT_EQ(run.Paid(), 0);
    }
}

TEST(PauseWindow, PauseStopsTimeAndMusicResumeCountsDownAndGoesOn) {
    RunScreen run;
    run.engine->Run(30);
    ASSERT_TRUE(run.Shown("/Canvas/PauseButton"));
    run.Tap("/Canvas/PauseButton");
    EXPECT_TRUE(run.Shown("/Canvas/PauseWindow"));
    EXPECT_FALSE(run.Shown("/Canvas/PauseButton"));
    EXPECT_FALSE(run.gp().gameOngoing);
    EXPECT_EQ(run.engine->time().timeScale(), 0);
    EXPECT_TRUE(run.Find("/GamePlay")->GetComponent<plat::AudioSource>()->paused());
    const int distance = run.gp().distanceTravelled;
    run.Seconds(2);
    EXPECT_EQ(run.gp().distanceTravelled, distance) << "nothing moves while paused";
    run.Tap("/Canvas/PauseWindow/Buttons/Resume");
    EXPECT_FALSE(run.Shown("/Canvas/PauseWindow"));
    EXPECT_TRUE(run.Shown("/Canvas/CountDown"));
    run.Seconds(4);
    EXPECT_EQ(run.engine->time().timeScale(), 1);
    EXPECT_TRUE(run.gp().gameOngoing);
    EXPECT_GT(run.gp().distanceTravelled, distance);
    EXPECT_EQ(run.Paid(), 0);
}

TEST(ControlWindows, EachGotItClosesItsWindowAndTheThirdLearnsTheControls) {
    auto prefs = Player();
    prefs[0].second = 0;  // FirstTime: a new player
    ASSERT_EQ(prefs[0].first, keys::FirstTime);
    RunScreen run(prefs);
    // The first comes by itself two seconds into the run; the later ones are called up
    // here, as the run controller's own delays depend on the hero surviving that long.
    run.Seconds(2.2f);
    for (const char* window : {"/Canvas/ControlWindow1", "/Canvas/ControlWindow2", "/Canvas/ControlWindow3"}) {
        SCOPED_TRACE(window);
        if (!run.Shown(window)) run.gp().ControlWindowSpawn();
        ASSERT_TRUE(run.Shown(window));
        EXPECT_FALSE(run.gp().BuildingsPan) << "the world waits";
        run.Tap(std::string(window) + "/Close");
        EXPECT_FALSE(run.Shown(window));
        EXPECT_TRUE(run.gp().BuildingsPan);
    }
    EXPECT_EQ(run.Pref(keys::FirstTime), 1);
}

// The lessons speak of the phone unless the front end reports desktop devices; then they
// name the player's own keys, as bound now.
TEST(ControlWindows, TheLessonsNameTheDevicesThereAre) {
    auto prefs = Player();
    prefs[0].second = 0;  // FirstTime: a new player
    RunScreen run(prefs);
    run.Seconds(2.2f);
    const std::string body = "/Canvas/ControlWindow1/Body";
    ASSERT_TRUE(run.Shown("/Canvas/ControlWindow1"));
    EXPECT_EQ(run.Text(body), "Tilt the phone to steer between the buildings.") << "headless is a phone";
    EXPECT_TRUE(run.Shown("/Canvas/ControlWindow1/Picture"));

    plat::DeviceSettings& device = run.engine->device();
    device.SetInputDevices({.keyboard = true, .mouse = true});
    device.BindKey(plat::KeyAction::SteerLeft, "J");
    device.BindKey(plat::KeyAction::SteerRight, "L");
    run.engine->Step();
    EXPECT_EQ(run.Text(body), "Steer between the buildings with J and L or the arrow keys.");

    device.SetInputDevices({});
    run.engine->Step();
    EXPECT_EQ(run.Text(body), "Tilt the phone to steer between the buildings.") << "the authored text comes back";
}

TEST(RunHud, TheFiguresFollowTheRun) {
    RunScreen run;
    run.engine->Run(40);
    GamePlay& gp = run.gp();
    gp.deadCount = 7;
    gp.bulletsCount = 12;
    run.engine->Step();
    EXPECT_EQ(run.Text("/Canvas/HUD/Distance"), std::to_string(gp.distanceTravelled) + "m");
    EXPECT_GT(gp.distanceTravelled, 30);
    EXPECT_EQ(run.Text("/Canvas/HUD/Enemy"), "7");
    EXPECT_EQ(run.Text("/Canvas/HUD/Bullets"), std::to_string(gp.bulletsCount));
}

class PriceScreen : public ::testing::Test {
protected:
    // The price text on a bare canvas, for the equipped gun `gun`.
    std::string PriceFor(int gun) {
        plat::SceneRegistry registry;
        registry.Add("Price", [](plat::Scene& s) {
            auto& o = s.CreateObject("Price");
            o.AddComponent<plat::UIText>().text = "-";
            o.AddComponent<game::WindowText>();
        });
        plat::EngineOptions opt;
        opt.assetsDir = RV_ASSET_DIR;
        plat::Engine engine(registry, opt);
        engine.prefs().SetInt(keys::PresentGun, gun);
        engine.LoadSceneNow("Price");
        engine.Run(1);
        return engine.scene()->Find("Price")->GetComponent<plat::UIText>()->text;
    }
};

TEST_F(PriceScreen, TheArmouryTextShowsTheEquippedGunsPrice) {
    const auto assets = nlohmann::json::parse(std::ifstream(std::string(RV_ASSET_DIR) + "/GameAssets.json"));
    const std::vector<int> costs = assets["GunCost"];
    ASSERT_GE(costs.size(), 6u);
    for (int gun : {0, 3, 5}) EXPECT_EQ(PriceFor(gun), std::to_string(costs[static_cast<std::size_t>(gun)])) << gun;
    // A stored number that is not a gun is gun 0 here as everywhere else.
    for (int stored : {9, 6, -1}) {
        plat::log::Capture logs;
        EXPECT_EQ(PriceFor(stored), std::to_string(costs[0])) << stored;
        EXPECT_TRUE(logs.Contains("stored PresentGun " + std::to_string(stored) + " is not a gun")) << stored;
        EXPECT_FALSE(logs.Contains("no price")) << stored;
    }
}

}  // namespace
