// The title card at the start of a launch: the frame pacing, and the resolution it picks
// once for the screen it first sees (later launches only apply the stored choice). The
// hub keeps its own rule for a store that has none yet.
#include "content/flow_scenes.h"
#include "flow_game.h"
#include "screens/home_screen.h"
#include "screens/title_card.h"

namespace {

using namespace flowtest;

struct Size {
    int w, h;
    friend bool operator==(const Size&, const Size&) = default;
};

TEST(TitleCard, PicksTheResolutionOnceByTheScreensWidth) {
    struct Case {
        Size device, chosen;
    };
    const Case cases[] = {
        {{1279, 720}, {1279, 720}},   // below 1280: the screen as it is
        {{1280, 720}, {960, 540}},    // from 1280: three quarters
        {{1920, 1080}, {1440, 810}},  // up to 1920
        {{1921, 1080}, {1440, 800}},  // above: a fixed size
        {{2560, 1440}, {1440, 800}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device.w);
        Game g({}, {}, c.device.w, c.device.h);
        g.engine->LoadSceneNow(game::kLogoScene);
        g.engine->Step();
        EXPECT_EQ((Size{g.Pref(keys::ScreenWidth), g.Pref(keys::ScreenHeight)}), c.chosen);
        EXPECT_EQ((Size{g.engine->screen().width(), g.engine->screen().height()}), c.chosen);
        auto [w, h] = game::TitleCard::ChosenResolution(c.device.w, c.device.h);
        EXPECT_EQ((Size{w, h}), c.chosen);
    }
}

TEST(TitleCard, AStoredChoiceIsOnlyAppliedAgainAndTheHubFollowsIt) {
    Game g({{std::string(keys::ScreenWidth), 1000}, {std::string(keys::ScreenHeight), 600}}, {}, 2560, 1440);
    g.engine->screen().SetFullScreen(true);
    g.engine->LoadSceneNow(game::kLogoScene);
    g.engine->Step();
    EXPECT_EQ(g.Pref(keys::ScreenWidth), 1000);
    EXPECT_EQ(g.Pref(keys::ScreenHeight), 600);
    EXPECT_EQ((Size{g.engine->screen().width(), g.engine->screen().height()}), (Size{1000, 600}));
    EXPECT_TRUE(g.engine->screen().fullScreen()) << "full screen is kept";
    ASSERT_GT(g.RunUntil("HomeScreen", 200), 0);
    g.engine->Step();
    EXPECT_EQ((Size{g.engine->screen().width(), g.engine->screen().height()}), (Size{1000, 600}));
}

TEST(TitleCard, AFreshLaunchOnABigScreenKeepsTheCardsChoiceAtTheHub) {
    Game g({}, {}, 2560, 1440);
    g.engine->LoadSceneNow(game::kLogoScene);
    ASSERT_GT(g.RunUntil("HomeScreen", 200), 0);
    g.engine->Step();
    EXPECT_EQ((Size{g.Pref(keys::ScreenWidth), g.Pref(keys::ScreenHeight)}), (Size{1440, 800}));
    // The hub's own rule, for a store without a choice, is unchanged and differs up there.
    auto [w, h] = game::HomeScreen::ChosenResolution(2560, 1440);
    EXPECT_EQ((Size{w, h}), (Size{2048, 1152}));
}

TEST(TitleCard, PacesTheLaunchAtFortyFiveWithoutVsyncOrSleep) {
    Game g;
    g.engine->LoadSceneNow(game::kLogoScene);
    g.engine->Step();
    EXPECT_EQ(g.engine->time().targetFrameRate(), game::TitleCard::kFrameRate);
    EXPECT_EQ(g.engine->time().vSyncCount(), 0);
    EXPECT_EQ(g.engine->time().sleepTimeout(), plat::kSleepNever);
}

}  // namespace
