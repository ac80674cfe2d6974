// The home screen as authored: spending energy on play, its windows, the badges, the
// first start, the resolution and the frame rate; driven through the probe's input script.
#include "content/home_scene.h"
#include "content/run_scene.h"
#include "content/scenes.h"
#include "platform/core/log.h"
#include "platform/core/ui.h"
#include "platform/engine/engine.h"
#include "platform/engine/probe.h"
#include "screens/home_screen.h"
#include "state/pref_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace keys = game::keys;

// The engine is built on the registry, so the registry is declared first: members are destroyed in
// reverse order, and the engine goes while its registry still exists.
struct Home {
    plat::SceneRegistry registry;
    std::unique_ptr<plat::Engine> engine;
    // Everything the scene may read when it starts is put in place before LoadSceneNow: scenes,
    // screen size, clock, preferences and input. Storing a preference after the load would test a
    // home screen that had already started without it.
    explicit Home(const std::vector<std::pair<std::string, int>>& prefs, const std::string& script = {},
                  int w = 1280, int h = 720) {
        game::RegisterScenes(registry);
        plat::EngineOptions opt;
        opt.assetsDir = RV_ASSET_DIR;
        opt.screenWidth = w;
        opt.screenHeight = h;
        // The clock is pinned to the very moment that Returning() stores as the refill time, so a
        // returning player arrives with no time elapsed and no energy earned while away.
        opt.clockStart = plat::DateTime::Parse("2019-07-18T10:00:00");
        engine = std::make_unique<plat::Engine>(registry, opt);
        // Pairs are stored in order, so a key that appears twice keeps its last value. The badge
        // test relies on this when it lists gun 0 again.
        for (auto [k, v] : prefs) engine->prefs().SetInt(k, v);
        auto parsed = plat::ParseInputScript(script);
        // A constructor cannot use ASSERT_*, which returns from the function, so a script with a
        // typing error is reported here and the test carries on.
        EXPECT_TRUE(parsed.errors.empty());
        engine->SetInputSource(std::make_unique<plat::ScriptedInput>(parsed.actions));
        engine->LoadSceneNow(game::kHomeScene);
    }
    int Pref(std::string_view k) { return engine->prefs().GetInt(k); }
    // A path that finds nothing counts as not shown, just like an inactive object, so callers need
    // no null check of their own.
    bool Shown(const char* path) {
        plat::GameObject* o = engine->scene()->Find(path);
        return o && o->activeInHierarchy();
    }
    std::string Scene() { return engine->scene() ? engine->scene()->name() : ""; }
};

// A player who has played before, with a stored refill clock, so nothing is a first time.
std::vector<std::pair<std::string, int>> Returning(int energy, int gold = 500) {
    std::vector<std::pair<std::string, int>> out;
    for (auto [k, v] : std::initializer_list<std::pair<std::string_view, int>>{
             {keys::Energy, energy}, {keys::FirstTime, 1}, {keys::MusicOn, 1}, {keys::VibrationOn, 1},
             {keys::IngameCurrency, gold}, {keys::TimeCaluculate, 1}, {keys::PresentYear, 2019},
             {keys::PresentMonth, 7}, {keys::PresentDay, 18}, {keys::PresentHour, 10}, {keys::PresentMin, 0},
             {keys::PresentSec, 0}})
        out.emplace_back(std::string(k), v);
    // Gun 0 is owned by default in these tests; further guns and skins are added by the test that
    // needs them.
    out.emplace_back(keys::Gun(0), 1);
    return out;
}

// Eleven is the lowest energy that the tests here see accepted: 11 becomes 10, while the next test
// shows a press at 10 being refused.
TEST(HomeScreen, PlaySpendsOneUnitAndLeavesForTheIntroASecondLater) {
    Home h(Returning(11), "5 tap-on /Canvas/Play\n");
    // The home screen runs at 30 frames a second. Frame 20 is past the tap on frame 5 but only
    // about half a second after it, so the unit is already spent while the scene has yet to
    // change.
    h.engine->Run(20);
    EXPECT_EQ(h.Pref(keys::Energy), 10);
    EXPECT_EQ(h.Scene(), game::kHomeScene) << "still home within the second";
    // Frame 80 lies well beyond the one-second wait and the load that follows, yet well inside the
    // intro clip, so the video scene is still the current one.
    h.engine->Run(60);
    EXPECT_EQ(h.Scene(), game::kVideoScene);
    EXPECT_EQ(h.engine->time().targetFrameRate(), 30);
    h.engine->Run(200);  // the intro video and the loading screen lead on to the run
    EXPECT_EQ(h.Scene(), game::kRunScene);
    EXPECT_EQ(h.engine->time().targetFrameRate(), 45);
}

// The third case separates the two reasons for refusal. The first press takes 13 to 12, which
// would be enough for another play, so the window can only come from the press on frame 12 falling
// within the first one's second.
TEST(HomeScreen, ShortEnergyOrASecondPressOpensTheEnergyWindowAndSpendsNothing) {
    struct Case {
        const char* what;
        int energy;
        std::string script;
        int after;
    };
    const std::vector<Case> cases = {
        {"ten", 10, "5 tap-on /Canvas/Play\n", 10},
        {"five", 5, "5 tap-on /Canvas/Play\n", 5},
        {"second press within the second", 13, "5 tap-on /Canvas/Play\n12 tap-on /Canvas/Play\n", 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Home h(Returning(c.energy), c.script);
        // Twenty frames cover both presses and stop before the accepted one leaves for the intro,
        // so the home screen's windows and its instance can still be inspected.
        h.engine->Run(20);
        EXPECT_EQ(h.Pref(keys::Energy), c.after);
        EXPECT_TRUE(h.Shown("/Canvas/EnergyAdsWindow"));
        EXPECT_TRUE(h.Shown("/Canvas/BlackScreen"));
        EXPECT_TRUE(game::HomeScreen::instance->playPressed) << "the armoury button stays inactive";
    }
}

// Sixteen is a full meter. Spending from it begins a new wait, so the stored moment is rewritten;
// at 15 a wait is already running, and rewriting the moment would cost the player the time already
// served.
TEST(HomeScreen, SpendingFromFullStartsTheRefillClockAndFromFifteenLeavesIt) {
    // The stored moment is 10:00:00; the play press comes a little after it.
    for (int energy : {16, 15}) {
        SCOPED_TRACE(energy);
        // Frame 40 is about 1.3 s after 10:00:00. A tap before frame 30 would fall within second
        // 0, and a rewritten moment would look the same as the old one.
        Home h(Returning(energy), "40 tap-on /Canvas/Play\n");
        h.engine->Run(45);
        EXPECT_EQ(h.Pref(keys::Energy), energy - 1);
        const bool moved = h.Pref(keys::PresentSec) != 0 || h.Pref(keys::PresentMin) != 0;
        EXPECT_EQ(moved, energy == 16);
    }
}

// With no preferences stored, the screen has to fill them in itself. The default 1280 x 720 screen
// is stored as 960 x 540, three quarters of each side.
TEST(HomeScreen, FirstStartGivesGoldSwitchesOnAndStoresTheResolution) {
    Home h({});
    h.engine->Run(3);
    EXPECT_EQ(h.Pref(keys::IngameCurrency), 1000);
    EXPECT_EQ(h.Pref(keys::MusicOn), 1);
    EXPECT_EQ(h.Pref(keys::VibrationOn), 1);
    EXPECT_EQ(h.Pref(keys::ScreenWidth), 960);
    EXPECT_EQ(h.Pref(keys::ScreenHeight), 540);
    EXPECT_EQ(h.engine->time().targetFrameRate(), 30);
    EXPECT_EQ(h.Pref(keys::Energy), 16);
    EXPECT_FALSE(h.Shown("/Canvas/EnergyTimer")) << "a full meter shows no countdown";
    EXPECT_EQ(h.engine->scene()->Find("/Canvas/GoldPanel/Gold")->GetComponent<plat::UIText>()->text, "1000");
}

// The cases pin both edges. Below 1280 wide the size is kept; from 1280 to 1920 it is divided by
// 4/3, so 1920 x 1080 gives 1440 x 810; above that by 1.25, so 1921 gives 1536.8, cut to 1536.
TEST(HomeScreen, ResolutionIsDividedOnceByWidth) {
    struct Case {
        int w, h, storedW, storedH;
    };
    for (const Case& c : std::vector<Case>{{1280, 720, 960, 540}, {1279, 720, 1279, 720}, {1920, 1080, 1440, 810},
                                           {2560, 1440, 2048, 1152}, {1921, 1080, 1536, 864}}) {
        SCOPED_TRACE(c.w);
        auto [w, h] = game::HomeScreen::ChosenResolution(c.w, c.h);
        EXPECT_EQ(w, c.storedW);
        EXPECT_EQ(h, c.storedH);
    }
    // 2048 is itself wide enough to be divided again, which would give 1638. Finding 2048 both
    // stored and on the screen shows that the division was applied a single time.
    Home h({}, "", 2560, 1440);
    h.engine->Run(2);
    EXPECT_EQ(h.Pref(keys::ScreenWidth), 2048);
    EXPECT_EQ(h.engine->screen().width(), 2048);
}

TEST(HomeScreen, BadgesFollowGoldAndOwnership) {
    // Cards cost 2000; gun 1 costs 600, its skins 900 and 1500; gun 0's skins 400 and 900.
    struct Case {
        const char* what;
        int gold;
        std::vector<int> owned;
        bool rewards, armoury;
    };
    // The cards need more than their price: 2000 does not light them, 2001 does. The armoury looks
    // at skins of owned guns. With 0, 6 and 12 owned, gun 0 has no skin left to buy, so 2001
    // lights nothing there; adding gun 1 brings its 900 skin within reach of 1000 gold.
    const std::vector<Case> cases = {
        {"gold equal to the card price", 2000, {0}, false, true},
        {"just above it", 2001, {0, 6, 12}, true, false},
        {"an affordable gun that is not owned lights nothing", 700, {0, 6, 12}, false, false},
        {"an affordable skin of an owned gun", 1000, {0, 6, 12, 1}, false, true},
        {"poor", 100, {0}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto prefs = Returning(16, c.gold);
        for (int p : c.owned) prefs.emplace_back(keys::Gun(p), 1);
        Home h(prefs);
        h.engine->Run(3);
        EXPECT_EQ(h.Shown("/Canvas/Menu/DailyBlock/TicketEx"), c.rewards);
        EXPECT_EQ(h.Shown("/Canvas/Menu/Loadout/LoadoutEx"), c.armoury);
    }
}

TEST(HomeScreen, WindowsOpenWithBlurAndDimAndCloseAgain) {
    Home h(Returning(16), "3 tap-on /Canvas/Side/Settings\n");
    h.engine->Run(6);
    EXPECT_TRUE(h.Shown("/Canvas/SettingsWindow"));
    EXPECT_TRUE(h.Shown("/Canvas/BlackScreen"));
    EXPECT_TRUE(h.Shown("/Window Camera"));
    EXPECT_TRUE(h.engine->scene()->Find("/Main Camera")->GetComponent<plat::BlurEffect>()->enabled());
    // The same opening tap is replayed before the closing one. Without it the checks below would
    // hold for a window that had never been opened.
    Home closed(Returning(16), "3 tap-on /Canvas/Side/Settings\n8 tap-on /Canvas/SettingsWindow/Close_Window\n");
    closed.engine->Run(12);
    EXPECT_FALSE(closed.Shown("/Canvas/SettingsWindow"));
    EXPECT_FALSE(closed.Shown("/Canvas/BlackScreen"));
    EXPECT_FALSE(closed.engine->scene()->Find("/Main Camera")->GetComponent<plat::BlurEffect>()->enabled());
}

// The grant stops at the full meter: 15 becomes 16, but 16 stays 16. The case from 3 to 4 shows
// that one unit is added, not a refill.
TEST(HomeScreen, TheAdCongratulationGrantsAUnitBelowFullOnly) {
    for (auto [energy, after] : {std::pair{15, 16}, std::pair{16, 16}, std::pair{3, 4}}) {
        SCOPED_TRACE(energy);
        Home h(Returning(energy));
        h.engine->Run(2);
        game::HomeScreen::instance->AdsCongratsScreen();
        // The closing tap is scripted after the window has been opened by the direct call, because
        // its target has to be on screen when the tap lands.
        auto parsed = plat::ParseInputScript("5 tap-on /Canvas/AdsCongratsWindow/AdsClose_Window\n");
        h.engine->SetInputSource(std::make_unique<plat::ScriptedInput>(parsed.actions));
        h.engine->Run(6);
        EXPECT_EQ(h.Pref(keys::Energy), after);
        EXPECT_FALSE(h.Shown("/Canvas/AdsCongratsWindow"));
    }
}

TEST(HomeScreen, SupportAndRatePagesOpenTheirAddresses) {
    Home h(Returning(16), "3 tap-on /Canvas/Side/Support\n6 tap-on /Canvas/Side/RateUs\n");
    h.engine->Run(9);
    std::vector<std::string> pages;
    // Opened pages are read back from the engine's event log, in the order of the taps: support on
    // frame 3, rating on frame 6.
    for (const auto& e : h.engine->events().events())
        if (e.kind == "url")
            for (const auto& [k, v] : e.fields)
                if (k == "url") pages.push_back(v);
    // This has to be fatal, since the lines below index both entries.
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_NE(pages[0].find("support"), std::string::npos);
    EXPECT_NE(pages[1].find("store"), std::string::npos);
}

}  // namespace
