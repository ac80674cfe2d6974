// The run scene as authored: it builds, starts moving, chains its sets, and a run held
// straight for a while and then steered into the buildings ends in a stored crash.
#include "content/run_scene.h"
#include "content/scenes.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/probe.h"
#include "run/buildings_movements.h"
#include "run/game_play.h"
#include "run/helmet_actions.h"
#include "state/pref_keys.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using game::GamePlay;

std::unique_ptr<plat::Engine> StartRun(plat::SceneRegistry& registry, std::uint64_t seed = 3) {
    game::RegisterScenes(registry);
    plat::EngineOptions opt;
    opt.seed = seed;
    opt.assetsDir = RV_ASSET_DIR;
    auto engine = std::make_unique<plat::Engine>(registry, opt);
    engine->prefs().SetInt(game::keys::FirstTime, 1);
    engine->LoadSceneNow(game::kRunScene);
    return engine;
}

TEST(RunScene, BuildsMovesAndLaysTheOpeningSets) {
    plat::SceneRegistry registry;
    plat::log::Capture logs;
    auto engine = StartRun(registry);
    engine->Run(8);  // each set asks for the next on the frame after it is laid
    GamePlay& gp = *GamePlay::instance;
    ASSERT_TRUE(gp.newPlayer);
    EXPECT_EQ(gp.newPlayer->transform().position(), (plat::Vec3{0, 17.5f, 0}));
    EXPECT_TRUE(gp.gameOngoing);
    EXPECT_TRUE(gp.BuildingsPan) << "without the jump video the world moves at once";
    EXPECT_EQ(gp.SetsCount, 2) << "17, 0 and the first pool draw follow the opening street at once";
    EXPECT_EQ(gp.sets.size(), 19u);
    EXPECT_TRUE(gp.Helmet);
    EXPECT_EQ(gp.Helmet->GetComponent<plat::UIImage>()->sprite, "helmet_normal");
    EXPECT_TRUE(gp.pauseButton->activeSelf());
    EXPECT_FALSE(logs.Contains("error ")) << logs.text();
    std::size_t sets = 0;
    engine->scene()->ForEachObject([&](plat::GameObject& o) {
        if (o.GetComponent<game::BuildingsMovements>()) ++sets;
    });
    EXPECT_EQ(sets, 4u);
}

TEST(RunScene, AHeldStraightRunChainsSetsAndASteeredCrashIsStored) {
    const fs::path dir = fs::temp_directory_path() / ("rv-run-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "input.txt") << "1 tilt 0\n3000 tilt 1\n";
    const std::string cmd = std::string(RV_GAME_EXE) + " --headless --scene GamePlay --frames 6000 --seed 9" +
                            " --pref FirstTime=1 --pref MusicOn=1 --pref VibrationOn=1 --data-dir " +
                            (dir / "data").string() + " --input " + (dir / "input.txt").string() + " --dump " +
                            (dir / "dump.json").string() + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    ASSERT_EQ(WEXITSTATUS(pclose(p)), 0) << out;
    auto d = nlohmann::json::parse(std::ifstream(dir / "dump.json"), nullptr, false);
    ASSERT_FALSE(d.is_discarded());

    std::uint64_t endFrame = 0;
    int errors = 0, crashes = 0;
    for (auto& e : d["events"]) {
        if (e["kind"] == "log" && e["level"] == "error") ++errors;
        if (e["kind"] == "log" && e["tag"] == "GamePlay" &&
            e["message"].get<std::string>().rfind("run over", 0) == 0 && endFrame == 0)
            endFrame = e["frame"];
        if (e["kind"] == "vibration" && e["ms"] == "100") ++crashes;
    }
    EXPECT_EQ(errors, 0) << out;
    EXPECT_GE(endFrame, 3000u) << "held straight, the run survives";
    EXPECT_EQ(crashes, 1) << "the run ends in a building crash";
    const int stored = d["prefs"]["distTravelled"];
    EXPECT_GE(stored, 2900) << "distance counts one unit a frame while moving";
    EXPECT_EQ(d["prefs"]["deathCnt"], 0);
    fs::remove_all(dir);
}

TEST(RunScene, SameSeedSameRun) {
    auto run = [](std::uint64_t seed) {
        plat::SceneRegistry registry;
        auto engine = StartRun(registry, seed);
        engine->SetInputSource(game::MakeAutoplay(seed));
        engine->Run(900);
        auto dump = plat::DumpState(*engine);
        return std::make_pair(dump["objects"], dump["prefs"]);
    };
    EXPECT_EQ(run(4), run(4));
}

}  // namespace
