// The game manager's start-up keys and the end-of-run gold.
#include "platform/engine/engine.h"
#include "state/game_manager.h"
#include "state/guns_ranges.h"
#include "state/pref_keys.h"

#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace keys = game::keys;

// An engine with one scene that holds the two state components. Building it does not load the
// scene, so a test can fill the store first and then call Start.
struct StateScene {
    plat::SceneRegistry registry;
    // Declared after the registry it is built from, so it is destroyed before it.
    std::unique_ptr<plat::Engine> engine;
    explicit StateScene(std::uint64_t seed = 7) {
        registry.Add("S", [](plat::Scene& s) {
            auto& o = s.CreateObject("State");
            o.AddComponent<game::GunsRanges>();
            o.AddComponent<game::GameManager>();
        });
        plat::EngineOptions opt;
        opt.seed = seed;
        opt.assetsDir = RV_ASSET_DIR;
        engine = std::make_unique<plat::Engine>(registry, opt);
    }
    plat::Prefs& prefs() { return engine->prefs(); }
    // Loads the scene and steps once, after which the start-up keys are in the store. Values meant
    // to be found at start-up must be written before this call.
    game::GameManager& Start() {
        engine->LoadSceneNow("S");
        engine->Step();
        return *game::GameManager::GM_instance;
    }
};

// PlayedTerms may start as 3 or 4, so several seeds are tried and either number is accepted. The
// other starting keys must be the same for every seed.
TEST(GameManager, FirstLaunchCreatesTheStartingKeys) {
    for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        StateScene run(seed);
        auto& gm = run.Start();
        auto& p = run.prefs();
        EXPECT_EQ(p.GetInt(keys::Energy), 16);
        int terms = p.GetInt(keys::PlayedTerms);
        EXPECT_TRUE(terms == 3 || terms == 4) << terms;
        // Checked apart from the value, because the key has to be really stored and not just read
        // as 0.
        EXPECT_TRUE(p.HasKey(keys::PresentGun));
        EXPECT_EQ(p.GetInt(keys::PresentGun), 0);
        EXPECT_TRUE(p.HasKey(keys::DistTravelled));
        EXPECT_EQ(p.GetInt(keys::DistTravelled), 0);
        EXPECT_EQ(p.GetInt(keys::DeathCnt), 0);
        // With nothing stored both flags are off, since only a stored 1 counts as on. The manager
        // does not turn a missing switch key into on; the settings window does that when it
        // starts.
        EXPECT_FALSE(gm.MusicOn());
        EXPECT_FALSE(gm.VibrationOn());
        EXPECT_TRUE(gm.scoreUpdated);
    }
}

// Energy is refilled to 16 only from 0, while 5 and 11 stay as they are. The distance of 900 is
// reset at start-up, but the currency of 1234 must survive.
TEST(GameManager, StoredValuesAreRespected) {
    struct Case {
        int music, vibration, energy, terms;
        bool musicOn, vibrationOn;
        int energyAfter, termsAfter;
    };
    const Case cases[] = {
        {1, 1, 5, 2, true, true, 5, 2},       // 1 to 10 energy is left alone
        {2, 2, 11, 1, false, false, 11, 1},   // 2 is off
        {1, 2, 16, 4, true, false, 16, 4},
        {7, 0, 0, 3, false, false, 16, 3},    // only a stored 1 is on; 0 energy refills
    };
    for (const auto& c : cases) {
        StateScene run;
        auto& p = run.prefs();
        p.SetInt(keys::MusicOn, c.music);
        p.SetInt(keys::VibrationOn, c.vibration);
        p.SetInt(keys::Energy, c.energy);
        p.SetInt(keys::PlayedTerms, c.terms);
        p.SetInt(keys::DistTravelled, 900);
        p.SetInt(keys::IngameCurrency, 1234);
        auto& gm = run.Start();
        EXPECT_EQ(gm.MusicOn(), c.musicOn);
        EXPECT_EQ(gm.VibrationOn(), c.vibrationOn);
        EXPECT_EQ(p.GetInt(keys::Energy), c.energyAfter);
        EXPECT_EQ(p.GetInt(keys::PlayedTerms), c.termsAfter);
        EXPECT_EQ(p.GetInt(keys::DistTravelled), 0) << "the last run's scores are reset";
        EXPECT_EQ(gm.IngameCurrency(), 1234);
    }
}

TEST(GameManager, EndOfRunGold) {
    struct Case {
        int distance, kills;
        bool doubled;
        int gold;
    };
    const Case cases[] = {
        {300, 4, false, 35}, {300, 4, true, 70}, {50, 0, false, 2},  // 2.5 rounds to even
        {30, 0, false, 2},                                           // 1.5 rounds to even
        {70, 0, false, 4},                                           // 3.5 rounds to even
        {0, 0, false, 0}, {0, 0, true, 0}, {10, 1, false, 5},        // 0.5 rounds to 0
        {3000, 20, false, 250},
    };
    for (const auto& c : cases)
        EXPECT_EQ(game::GameManager::EndScore(c.distance, c.kills, c.doubled), c.gold)
            << c.distance << " units, " << c.kills << " kills";

    StateScene run;
    auto& gm = run.Start();
    // Written after Start, which resets the distance to 0 and would wipe a value stored earlier.
    run.prefs().SetInt(keys::DistTravelled, 300);
    run.prefs().SetInt(keys::DeathCnt, 4);
    gm.SetGameEndScores();
    EXPECT_EQ(gm.GameScore(), 35);
    gm.SetDoubleScore(true);
    // The score is worked out again from the stored distance and kills. The test sets the doubling
    // first and then makes this call, which takes the result from 35 to 70.
    gm.SetGameEndScores();
    EXPECT_EQ(gm.GameScore(), 70);
    EXPECT_EQ(run.prefs().GetInt(keys::IngameCurrency), 0) << "the caller pays, not the manager";
}

TEST(GunsRanges, ParsesTheShippedGunsBeforeAnyStart) {
    StateScene run;
    // Loads without stepping, so the values must already be there when the component has been
    // created.
    run.engine->LoadSceneNow("S");
    ASSERT_TRUE(game::GunsRanges::instance);
    EXPECT_TRUE(game::GunsRanges::instance->loaded()) << "parsed when created, before any Start";
    EXPECT_EQ(game::GunsRanges::instance->jsonGunsValues().gunRange.size(), 6u);
}

// Tries no file at all, a number of the wrong type and text that is not JSON. Each must leave an
// instance that is not loaded and log exactly one error, with the engine still running its frames.
TEST(GunsRanges, MissingOrMalformedGunsStopsWithAnErrorNamingTheFile) {
    // The process number in the name keeps test runs going on at the same time out of each other's
    // directory.
    auto dir = std::filesystem::temp_directory_path() / ("rv-guns-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The cast gives every element the type const char*. A bare nullptr beside string literals
    // would leave the list without a common type.
    for (const char* content : {static_cast<const char*>(nullptr), "{ \"gunAmmo\": [1, 2.5] }", "{ nope"}) {
        // Clears the file of the previous round. On the first round there is nothing to remove,
        // which is not an error.
        std::filesystem::remove(dir / "Guns.json");
        if (content) {
            // The temporary stream closes at the end of the statement, so the text is on disk
            // before the engine loads it.
            std::ofstream(dir / "Guns.json") << content;
        }
        plat::SceneRegistry registry;
        registry.Add("S", [](plat::Scene& s) { s.CreateObject("State").AddComponent<game::GunsRanges>(); });
        plat::EngineOptions opt;
        opt.assetsDir = dir;
        plat::Engine engine(registry, opt);
        // Opened before the scene loads, because the asset is parsed when the component is created
        // and the error comes then.
        plat::log::Capture logs;
        engine.LoadSceneNow("S");
        engine.Run(3);
        ASSERT_TRUE(game::GunsRanges::instance);
        EXPECT_FALSE(game::GunsRanges::instance->loaded());
        // In the second case the first entry, 1, is a valid number, yet nothing of a half-read
        // array may be kept.
        EXPECT_TRUE(game::GunsRanges::instance->jsonGunsValues().gunAmmo.empty());
        EXPECT_EQ(logs.Count("error [GunsRanges]"), 1) << logs.text();
        // With no file to point at, the error names the asset in quotes. With a bad file it names
        // the file.
        EXPECT_TRUE(logs.Contains(content ? "Guns.json" : "\"Guns\"")) << logs.text();
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
