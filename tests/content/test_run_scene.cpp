// The run scene as authored: it builds, starts moving and chains its sets; a run held
// straight never crashes but the cops or gunmen end it; the bot's runs kill, are shot at
// and end stored; the same seed plays the same run.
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

// Returns an engine with the run scene loaded and no frame stepped yet; the caller owns it. The
// registry belongs to the caller too, who declares it first so that it outlives the engine. The
// prefs are written before the load, so the scene finds them when it starts.
std::unique_ptr<plat::Engine> StartRun(plat::SceneRegistry& registry, std::uint64_t seed = 3) {
    game::RegisterScenes(registry);
    plat::EngineOptions opt;
    opt.seed = seed;
    opt.assetsDir = RV_ASSET_DIR;
    auto engine = std::make_unique<plat::Engine>(registry, opt);
    engine->prefs().SetInt(game::keys::FirstTime, 1);
    engine->prefs().SetInt(game::keys::RetryMode, 1);  // no jump video: the world moves at once
    engine->LoadSceneNow(game::kRunScene);
    return engine;
}

TEST(RunScene, BuildsMovesAndLaysTheOpeningSets) {
    plat::SceneRegistry registry;
    // Captures from before the engine exists, so errors logged while the scene is built count too.
    plat::log::Capture logs;
    auto engine = StartRun(registry);
    engine->Run(8);  // each set asks for the next on the frame after it is laid
    GamePlay& gp = *GamePlay::instance;
    ASSERT_TRUE(gp.newPlayer);
    EXPECT_EQ(gp.newPlayer->transform().position(), (plat::Vec3{0, 17.5f, 0}));
    EXPECT_TRUE(gp.gameOngoing);
    EXPECT_TRUE(gp.BuildingsPan) << "a retry skips the jump video: the world moves at once";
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
    // The opening street and the three sets that follow it.
    EXPECT_EQ(sets, 4u);
}

// A headless run of the executable, with what it logged and stored.
struct ProbeRun {
    nlohmann::json dump;
    std::string out;
    std::uint64_t endFrame = 0;  // the frame of "run over", 0 if the run went on
    std::string endCause;        // the tag of the last cause line before it
    int endKills = -1;           // the kills the run-over line reports
    int endDistance = -1;        // and the distance
    // Errors and vibrations are counted over the whole dump, wounds only up to the end of the run.
    int errors = 0;
    int wounds = 0;
    int vibrations35 = 0;
};

// Runs the executable to its end in a scratch folder, then reads the story of the run out of the
// events in its dump. A dump that cannot be parsed comes back as a discarded value, which callers
// check before reading any field.
ProbeRun RunProbe(const std::string& args, const std::string& input = "") {
    // The process id keeps test processes running side by side apart. Calls within one process
    // share the folder, so it is emptied first.
    const fs::path dir = fs::temp_directory_path() / ("rv-run-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string cmd = std::string(RV_GAME_EXE) + " --headless --scene GamePlay " + args +
                      " --pref FirstTime=1 --pref MusicOn=1 --pref VibrationOn=1 --data-dir " +
                      (dir / "data").string() + " --dump " + (dir / "dump.json").string();
    if (!input.empty()) {
        // The temporary stream closes at the end of this statement, so the script is on disk
        // before the executable starts.
        std::ofstream(dir / "input.txt") << input;
        cmd += " --input " + (dir / "input.txt").string();
    }
    ProbeRun r;
    // Standard error is joined to the output, so a failed check can print both.
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
    // Waits for the process to exit, so the dump is finished before it is read.
    const int status = pclose(p);
    EXPECT_EQ(WEXITSTATUS(status), 0) << r.out;
    // The false turns parse exceptions off: a missing or broken dump gives a discarded value
    // instead of a throw.
    r.dump = nlohmann::json::parse(std::ifstream(dir / "dump.json"), nullptr, false);
    fs::remove_all(dir);
    if (r.dump.is_discarded()) return r;
    std::string cause;
    for (auto& e : r.dump["events"]) {
        if (e["kind"] == "vibration" && e["ms"] == "35") ++r.vibrations35;
        // Must come before the reads of tag and message below, which are made for log events only.
        if (e["kind"] != "log") continue;
        if (e["level"] == "error") ++r.errors;
        const std::string tag = e["tag"], message = e["message"];
        // Only the first run-over line counts; later lines can change neither the cause nor the
        // wounds.
        if (r.endFrame) continue;
        if (tag == "TargetAnimController" && message.find("wounded the hero") != std::string::npos) ++r.wounds;
        // Any line from the first two tags is a cause, but a gunman's line is one only when he
        // shoots a hero already wounded; the first wound does not end the run. Each cause replaces
        // the one before, so the last before the end stands.
        if (tag == "PlayerCollideCheck" || tag == "TargetAnim" ||
            (tag == "TargetAnimController" && message.find("shot the wounded") != std::string::npos))
            cause = tag;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        if (tag == "GamePlay" && message.rfind("run over", 0) == 0) {
            r.endFrame = e["frame"];
            r.endCause = cause;
            // "run over at 412 units with 5 kills" gives a distance of 412 and 5 kills. A number
            // that does not match leaves its field at -1.
            std::sscanf(message.c_str(), "run over at %d units with %d kills", &r.endDistance, &r.endKills);
        }
    }
    return r;
}

TEST(RunScene, HeldStraightTheMiddleNeverCrashesButTheCopsAndGunmenEndTheRun) {
    const ProbeRun r = RunProbe("--frames 3000 --seed 9", "1 tilt 0\n");
    ASSERT_FALSE(r.dump.is_discarded()) << r.out;
    EXPECT_EQ(r.errors, 0) << r.out;
    ASSERT_GT(r.endFrame, 0u) << "nobody stopped a hero who never shoots";
    // PlayerCollideCheck, the remaining cause tag, would mean a crash.
    EXPECT_TRUE(r.endCause == "TargetAnim" || r.endCause == "TargetAnimController") << r.endCause;
    EXPECT_EQ(r.dump["prefs"]["distTravelled"], r.endDistance);
    EXPECT_GT(r.endDistance, 300);
    // Despite its name, deathCnt holds the kills of the run, as the bot's test below shows; a hero
    // who never shoots has none.
    EXPECT_EQ(r.dump["prefs"]["deathCnt"], 0);
}

TEST(RunScene, TheBotShootsSoldiersGetsShotAtAndItsRunEndsStored) {
    // Summed over both guns, since a single run may pass without a wound.
    int wounds = 0;
    for (const char* gun : {"0", "5"}) {
        SCOPED_TRACE(std::string("gun ") + gun);
        const ProbeRun r = RunProbe(std::string("--frames 6000 --seed 11 --autoplay --pref PresentGun=") + gun);
        ASSERT_FALSE(r.dump.is_discarded()) << r.out;
        EXPECT_EQ(r.errors, 0) << r.out;
        ASSERT_GT(r.endFrame, 0u) << "the run went on for 6000 frames";
        EXPECT_FALSE(r.endCause.empty()) << "a run ends for a reason";
        EXPECT_GE(r.endKills, 3);
        EXPECT_EQ(r.dump["prefs"]["deathCnt"], r.endKills);
        EXPECT_EQ(r.dump["prefs"]["distTravelled"], r.endDistance);
        EXPECT_EQ(r.vibrations35, r.endKills) << "each kill buzzes once";
        wounds += r.wounds;
    }
    EXPECT_GE(wounds, 1) << "gunmen shoot back";
}

TEST(RunScene, SameSeedSameRun) {
    // One seed drives both the engine and the bot. The objects and prefs are copied out of the
    // dump, so they outlive the engine, and the events are not compared.
    auto run = [](std::uint64_t seed) {
        plat::SceneRegistry registry;
        auto engine = StartRun(registry, seed);
        engine->SetInputSource(game::MakeAutoplay(seed));
        engine->Run(900);
        auto dump = plat::DumpState(*engine);
        return std::make_pair(dump["objects"], dump["prefs"]);
    };
    // Both runs share one process, so static state left over from the first that changed the
    // second would fail this too.
    EXPECT_EQ(run(4), run(4));
}

}  // namespace
