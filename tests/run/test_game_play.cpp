// The run controller on its own: start-up, the chain of sets, speed and distance, the
// resume countdown, game end and the continue, and the first-run control windows.
#include "platform/core/log.h"
#include "platform/core/ui.h"
#include "platform/engine/engine.h"
#include "run/game_play.h"
#include "state/game_manager.h"
#include "state/guns_ranges.h"
#include "state/pref_keys.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

using game::GamePlay;
namespace keys = game::keys;

// Handles to the placeholder windows, kept by the test so it can check what is shown without going
// through the controller.
struct Windows {
    plat::Handle<plat::GameObject> results, resume, pause, countdown, pauseButton, cw1, cw2, cw3;
};

// A run scene with plain placeholder windows and sets that do nothing but exist.
class RunScene {
public:
    // Declared before the engine that is built from it, so it is destroyed after the engine.
    plat::SceneRegistry registry;
    std::unique_ptr<plat::Engine> engine;
    Windows w;

    // `prefs` runs after the engine exists but before the scene loads, which lets a test plant
    // values that start-up code reads. The scene builder captures `this`, so a RunScene has to
    // stay where it was constructed.
    explicit RunScene(std::function<void(plat::Prefs&)> prefs = {}, std::uint64_t seed = 5) {
        registry.Add("Run", [this](plat::Scene& s) {
            auto& state = s.CreateObject("State");
            state.AddComponent<game::GunsRanges>();
            state.AddComponent<game::GameManager>();
            auto& ctrl = s.CreateObject("GamePlay");
            ctrl.AddComponent<plat::AudioSource>().clip = {"run_music", 60};
            auto& gp = ctrl.AddComponent<GamePlay>();
            // 30 less 10 gives the starting speed of 20 that the motion test expects.
            gp.gameSpeed = 30;
            gp.reduceSpeed = 10;
            // Nineteen templates, numbered 0 to 18. The number is part of the name so that LayNext
            // can read back which one was chosen.
            for (int i = 0; i < 19; ++i)
                gp.sets.push_back({"Set" + std::to_string(i), [](plat::GameObject&) {}});
            // Each window carries a text component; the countdown test reads the shown digit from
            // it.
            auto window = [&](const char* name) {
                auto& o = s.CreateObject(name);
                o.AddComponent<plat::UIText>();
                return plat::Handle<plat::GameObject>(&o);
            };
            gp.gameEndScreen = w.results = window("Results");
            gp.GameResume = w.resume = window("Continue");
            gp.pauseWindow = w.pause = window("Pause");
            gp.countDownWindow = w.countdown = window("Countdown");
            gp.pauseButton = w.pauseButton = window("PauseButton");
            gp.controlWindow1 = w.cw1 = window("Control1");
            gp.controlWindow2 = w.cw2 = window("Control2");
            gp.controlWindow3 = w.cw3 = window("Control3");
        });
        plat::EngineOptions opt;
        opt.seed = seed;
        opt.assetsDir = RV_ASSET_DIR;
        engine = std::make_unique<plat::Engine>(registry, opt);
        if (prefs) prefs(engine->prefs());
        engine->LoadSceneNow("Run");
        engine->Step();
    }
    GamePlay& gp() { return *GamePlay::instance; }
    plat::Prefs& prefs() { return engine->prefs(); }
    void Frames(int n) { engine->Run(static_cast<std::uint64_t>(n)); }
    // An empty handle counts as not shown.
    bool Shown(const plat::Handle<plat::GameObject>& h) { return h && h->activeSelf(); }
    // Lays one set after a fresh present set at z and returns its template number.
    int LayNext() {
        // The marker is created before the roots are counted, so a higher count afterwards can
        // come only from AddNewSet. If the count stays the same, no set was laid and the result is
        // -1.
        auto& marker = engine->scene()->CreateObject("Present");
        gp().presentSet = &marker;
        const std::size_t before = engine->scene()->roots().size();
        gp().AddNewSet();
        const auto& roots = engine->scene()->roots();
        if (roots.size() == before) return -1;
        // The new set is the last root; dropping the three letters of "Set17" leaves 17.
        return std::stoi(roots.back()->name().substr(3));
    }
};

TEST(GamePlayStart, CopiesTheEquippedGunAndStartsEmptyHanded) {
    // Stored numbers 9 and -2 lie outside the gun tables and fall back to gun 0, while 0, 3 and 5
    // are kept.
    struct Case {
        int storedGun, expectGun;
    };
    for (const Case c : {Case{0, 0}, Case{3, 3}, Case{5, 5}, Case{9, 0}, Case{-2, 0}}) {
        // Opened before the scene is built, because the message under test is logged during
        // start-up.
        plat::log::Capture logs;
        RunScene run([&](plat::Prefs& p) { p.SetInt(keys::PresentGun, c.storedGun); });
        auto& gp = run.gp();
        const auto& g = game::GunsRanges::instance->jsonGunsValues();
        const auto i = static_cast<std::size_t>(c.expectGun);
        EXPECT_EQ(gp.gunIndex(), c.expectGun);
        EXPECT_EQ(gp.ShootingColliderLength, g.gunRange[i]);
        EXPECT_EQ(gp.ammoCapacity, g.gunAmmo[i]);
        EXPECT_EQ(gp.ammoMaxCapacity, g.gunMaxAmmo[i]);
        EXPECT_EQ(gp.enemyStanding, g.enemyStanding[i]);
        EXPECT_EQ(gp.enemySheild, g.enemySheild[i]);
        EXPECT_EQ(gp.enemyKneel, g.enemyKneel[i]);
        EXPECT_EQ(gp.bulletsCount, 0);
        EXPECT_EQ(gp.playerPosi, (plat::Vec3{0, 17.5f, 0}));
        EXPECT_TRUE(gp.gameOngoing);
        EXPECT_FALSE(gp.BuildingsPan);
        // The message is due exactly when the stored number was replaced: 9 becomes 0 and logs, 0
        // stays 0 and does not.
        EXPECT_EQ(logs.Contains("is not a gun"), c.storedGun != c.expectGun) << c.storedGun;
        EXPECT_FALSE(run.Shown(run.w.results));
        EXPECT_FALSE(run.Shown(run.w.cw1));
        // The later tests turn seconds into frames with this rate.
        EXPECT_EQ(run.engine->time().targetFrameRate(), 45);
    }
}

TEST(GamePlayStart, TapMarginsAndResolutionFollowTheScreen) {
    struct Case {
        int w, h, storedW, storedH;
        float marginW, marginH;
    };
    // Margins come from the screen at start, before the resolution is set.
    const Case cases[] = {{2560, 1440, 1440, 800, 225, 280}, {1920, 1080, 1440, 810, 171, 200},
                          {1280, 720, 960, 540, 108, 140}, {1279, 720, 1279, 720, 108, 140}};
    for (const auto& c : cases) {
        plat::SceneRegistry registry;
        // The controller stands alone here, so its start-up also has to work without gun tables,
        // windows or sets.
        registry.Add("Run", [](plat::Scene& s) { s.CreateObject("GamePlay").AddComponent<GamePlay>(); });
        plat::EngineOptions opt;
        opt.assetsDir = RV_ASSET_DIR;
        opt.screenWidth = c.w;
        opt.screenHeight = c.h;
        plat::Engine engine(registry, opt);
        engine.LoadSceneNow("Run");
        engine.Step();
        EXPECT_EQ(engine.prefs().GetInt(keys::ScreenWidth), c.storedW) << c.w;
        EXPECT_EQ(engine.prefs().GetInt(keys::ScreenHeight), c.storedH) << c.w;
        EXPECT_EQ(engine.screen().width(), c.storedW);
        EXPECT_EQ(GamePlay::instance->ScreenWidthRestrict, c.marginW) << c.w;
        EXPECT_EQ(GamePlay::instance->ScreenHeightRestrict, c.marginH) << c.w;
    }
}

TEST(GamePlaySets, ChainStartsWith17Then0ThenPoolDrawsThatNeverRepeat) {
    for (std::uint64_t seed = 1; seed <= 5; ++seed) {
        RunScene run({}, seed);
        EXPECT_EQ(run.LayNext(), 17);
        EXPECT_EQ(run.LayNext(), 0);
        const auto& guns = game::GunsRanges::instance->jsonGunsValues();
        // No set has this number, so the first pool draw has nothing to differ from.
        int last = -1;
        for (int n = 1; n <= 40; ++n) {
            // The stage depends on how many pool draws have been made: draws 1 and 2 use stage 0,
            // draws 3 to 5 stage 1, and from draw 27 on it stays at 7.
            const int stage = n <= 2 ? 0 : n <= 5 ? 1 : n <= 8 ? 2 : n <= 12 ? 3 : n <= 16 ? 4 : n <= 20 ? 5 : n <= 26 ? 6 : 7;
            const auto& pool = guns.Pool(stage);
            int set = run.LayNext();
            EXPECT_NE(set, last) << "set " << n;
            // The search starts at the second entry because position 0 of a pool is not a set to
            // draw.
            EXPECT_NE(std::find(pool.begin() + 1, pool.end(), set), pool.end()) << "set " << n << " stage " << stage;
            last = set;
        }
        // 42 sets were laid, but the opening 17 does not count, which leaves 41.
        EXPECT_EQ(run.gp().SetsCount, 41);
    }
}

TEST(GamePlaySets, NewSetsGoOneHundredAheadOfThePresentOne) {
    RunScene run;
    auto& present = run.engine->scene()->CreateObject("Present");
    // Non-zero x and y show that only z is carried over: 42 + 100 = 142, with the new set back on
    // the centre line.
    present.transform().SetPosition({3, 2, 42});
    run.gp().presentSet = &present;
    run.gp().AddNewSet();
    EXPECT_EQ(run.engine->scene()->roots().back()->transform().position(), (plat::Vec3{0, 0, 142}));
}

TEST(GamePlaySets, APoolThatCannotDrawDoesNotHang) {
    // The process number keeps test processes running side by side from sharing a folder.
    auto dir = std::filesystem::temp_directory_path() / ("rv-pools-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The engine reads its assets from this one folder, so the unchanged file has to be there
    // beside the altered one.
    std::filesystem::copy_file(std::filesystem::path(RV_ASSET_DIR) / "GameAssets.json", dir / "GameAssets.json",
                               std::filesystem::copy_options::overwrite_existing);
    {
        auto guns = nlohmann::json::parse(std::ifstream(std::filesystem::path(RV_ASSET_DIR) / "Guns.json"));
        // After a first draw of 4, each further draw would repeat it, so a loop that redraws until
        // the number differs would never end.
        guns["level_0"] = {0, 4, 4, 4};  // only one number after position 0
        guns["level_1"] = {0};           // nothing to draw at all
        std::ofstream(dir / "Guns.json") << guns.dump();
    }
    plat::SceneRegistry registry;
    registry.Add("Run", [](plat::Scene& s) {
        s.CreateObject("State").AddComponent<game::GunsRanges>();
        auto& gp = s.CreateObject("GamePlay").AddComponent<GamePlay>();
        for (int i = 0; i < 19; ++i) gp.sets.push_back({"Set" + std::to_string(i), [](plat::GameObject&) {}});
    });
    plat::EngineOptions opt;
    opt.assetsDir = dir;
    plat::Engine engine(registry, opt);
    engine.LoadSceneNow("Run");
    engine.Step();
    auto& gp = *GamePlay::instance;
    auto& present = engine.scene()->CreateObject("Present");
    gp.presentSet = &present;
    plat::log::Capture logs;
    for (int i = 0; i < 6; ++i) gp.AddNewSet();  // 17, 0, level_0 x2, level_1 x2
    // The first call lays 17 without counting; the other five count, including the two that found
    // nothing to draw in level_1.
    EXPECT_EQ(gp.SetsCount, 5);
    EXPECT_TRUE(logs.Contains("level_1")) << logs.text();
    std::filesystem::remove_all(dir);
}

TEST(GamePlayMotion, SpeedRampsPerFrameAndDistanceCountsOnlyWhileMoving) {
    // With the first run marked as done, no control window stops the world during the frames
    // counted below.
    RunScene run([](plat::Prefs& p) { p.SetInt(keys::FirstTime, 1); });
    auto& gp = run.gp();
    // The constructor has already stepped one frame, hence one ramp: 20 x 1.0001 = 20.002.
    EXPECT_NEAR(gp.speed, 20.0f * 1.0001f, 1e-4) << "gameSpeed - reduceSpeed, ramped once";
    run.Frames(10);
    EXPECT_EQ(gp.distanceTravelled, 0) << "the world has not moved yet";
    gp.BuildingsPan = true;
    float before = gp.speed;
    run.Frames(100);
    EXPECT_NEAR(gp.speed, before * std::pow(1.0001f, 100.0f), 1e-3);
    // One unit a frame at normal time scale; at half scale the ten frames below add 5.
    EXPECT_EQ(gp.distanceTravelled, 100);
    run.engine->time().SetTimeScale(0.5f);
    run.Frames(10);
    EXPECT_EQ(gp.distanceTravelled, 105) << "slow motion slows the count";
    run.engine->time().SetTimeScale(1);
    gp.gameOngoing = false;
    run.Frames(10);
    EXPECT_EQ(gp.distanceTravelled, 105);
    gp.gameOngoing = true;
    // One ramp step gives 29.999 x 1.0001 = 30.002, just over gameSpeed, and then the ramp stops.
    // A second step would give about 30.005 and break the upper bound of 30.003.
    gp.speed = 29.999f;
    run.Frames(5);
    EXPECT_GE(gp.speed, 29.999f);
    EXPECT_LT(gp.speed, 30.0f * 1.0001f);
}

TEST(GamePlayCountdown, ShowsFourForOneFrameThenAboutThirtyThreeEachAndRunsFrozen) {
    RunScene run;
    auto& gp = run.gp();
    gp.gameOngoing = false;
    // With time stopped, the countdown can't depend on scaled time, or it would never move on.
    run.engine->time().SetTimeScale(0);
    gp.resumePaused = true;
    std::vector<std::string> shown;
    // The countdown needs about 100 frames (1 + 3 x 33); the cap of 200 turns one that never ends
    // into a failure instead of a hang.
    for (int i = 0; i < 200 && !gp.gameOngoing; ++i) {
        run.Frames(1);
        // Read after each frame, so the number of equal entries is the number of frames that text
        // was up.
        shown.push_back(run.w.countdown->GetComponent<plat::UIText>()->text);
    }
    ASSERT_TRUE(gp.gameOngoing);
    std::map<std::string, int> frames;
    for (auto& s : shown) ++frames[s];
    EXPECT_EQ(frames["4"], 1);
    for (const char* d : {"3", "2", "1"}) EXPECT_NEAR(frames[d], 33, 1) << d;
    EXPECT_TRUE(gp.BuildingsPan);
    EXPECT_EQ(run.engine->time().timeScale(), 1.0f);
    EXPECT_FALSE(run.Shown(run.w.countdown));
    EXPECT_TRUE(run.Shown(run.w.pauseButton));
}

TEST(GamePlayEnd, FirstDeathOffersTheContinueAndTheSecondShowsTheResults) {
    // A finished first run keeps the control windows from stopping the world within the 90 counted
    // frames.
    RunScene run([](plat::Prefs& p) { p.SetInt(keys::FirstTime, 1); });
    auto& gp = run.gp();
    gp.BuildingsPan = true;
    run.Frames(90);
    gp.deadCount = 3;
    gp.GameEnd();
    gp.GameEnd();  // a second crash on the same frame is the same death
    // Both stored numbers match a single call: 90 from the 90 moving frames and 3 from deadCount.
    EXPECT_EQ(run.prefs().GetInt(keys::DistTravelled), 90);
    EXPECT_EQ(run.prefs().GetInt(keys::DeathCnt), 3);
    EXPECT_FALSE(gp.gameOngoing);
    EXPECT_FALSE(gp.BuildingsPan);
    // 53 frames fall just short of the delay and the two after them go just past it, so the check
    // tolerates one frame of rounding.
    run.Frames(53);  // 1.2 s at 45 frames a second is 54 frames
    EXPECT_FALSE(run.Shown(run.w.resume));
    run.Frames(2);
    EXPECT_TRUE(run.Shown(run.w.resume));
    EXPECT_FALSE(run.Shown(run.w.results));

    gp.RestartGameAgainNow();
    EXPECT_EQ(gp.distanceTravelled, 75) << "shows 15 less";
    EXPECT_TRUE(gp.gameStartAgain) << "grace period while the track is rebuilt";
    // About 100 of these frames go to the countdown; distance counts in the rest.
    run.Frames(150);
    EXPECT_TRUE(gp.gameOngoing) << "the countdown has ended";
    EXPECT_GT(gp.distanceTravelled, 90) << "counting resumed from the accumulator";
    run.Frames(100);
    EXPECT_FALSE(gp.gameStartAgain) << "grace period over";

    // The continue has been used, so the same call now leads to the results once the 54 frames
    // have passed.
    gp.GameEnd();
    run.Frames(56);
    EXPECT_TRUE(run.Shown(run.w.results));
    EXPECT_FALSE(run.Shown(run.w.resume));
}

TEST(GamePlayControlWindows, ThreeWindowsStopTheWorldInTurnThenFirstTimeIsSet) {
    // FirstTime is not stored here, which is what makes the control windows appear.
    RunScene run;
    auto& gp = run.gp();
    gp.BuildingsPan = true;
    // 2 s at 45 frames a second is 90 frames, so 89 is just before the window and 91 just after.
    run.Frames(89);
    EXPECT_FALSE(run.Shown(run.w.cw1));
    run.Frames(2);  // 2 s after the world first moved
    EXPECT_TRUE(run.Shown(run.w.cw1));
    EXPECT_FALSE(gp.BuildingsPan);
    // A control window stops the world but leaves the run on, unlike a pause, which clears
    // gameOngoing.
    EXPECT_TRUE(gp.gameOngoing);

    // Pausing in a control window and resuming moves the world again.
    gp.gameOngoing = false;
    gp.resumePaused = true;
    // Enough for the whole countdown of about 100 frames.
    run.Frames(110);
    EXPECT_TRUE(gp.BuildingsPan);
    EXPECT_TRUE(run.Shown(run.w.cw1));

    gp.CloseControlWindow();
    // The second window comes 8 s after the first is closed: 360 frames, and two to spare.
    run.Frames(8 * 45 + 2);
    EXPECT_TRUE(run.Shown(run.w.cw2));
    gp.CloseControlWindow();
    // 7.5 x 45 is 337.5, cut to 337, so the two extra frames also cover the lost half.
    run.Frames(static_cast<int>(7.5 * 45) + 2);
    EXPECT_TRUE(run.Shown(run.w.cw3));
    gp.CloseControlWindow();
    EXPECT_EQ(run.prefs().GetInt(keys::FirstTime), 1);
    // 450 frames is longer than either gap between windows, so a timer left running would have
    // fired by now.
    run.Frames(10 * 45);
    EXPECT_TRUE(gp.BuildingsPan) << "a late second spawn must not stop the world without a window";
    EXPECT_FALSE(run.Shown(run.w.cw1) || run.Shown(run.w.cw2) || run.Shown(run.w.cw3));
}

TEST(GamePlayMusic, NoRunMusicWithMusicOff) {
    // 1 is the stored value for music on and 2 for off.
    for (int music : {1, 2}) {
        RunScene run([&](plat::Prefs& p) {
            p.SetInt(keys::MusicOn, music);
            p.SetInt(keys::FirstTime, 1);
        });
        run.engine->Step();
        run.gp().BuildingsPan = true;
        run.Frames(5);
        // One entry after several frames also shows that the music is started once and not again
        // on each frame.
        EXPECT_EQ(run.engine->events().OfKind("sound").size(), music == 1 ? 1u : 0u);
    }
}

}  // namespace
