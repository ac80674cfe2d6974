// From the hub's play button to the run: the intro video (skipped by a tap on it or on
// SKIP, or played to its end), the loading screen and its bar, then the run.
#include "content/flow_scenes.h"
#include "content/home_scene.h"
#include "content/run_scene.h"
#include "flow_game.h"
#include "platform/core/ui.h"
#include "platform/core/video.h"
#include "screens/game_loader_scene.h"
#include "screens/plane.h"

#include <algorithm>

namespace {

using namespace flowtest;

constexpr int kIntroFrames = 150;  // the clip's length (VideoScene.json), at 30 a second

plat::VideoPlayer& Intro(Game& g) { return *g.Find("/Canvas/Plane")->GetComponent<plat::VideoPlayer>(); }

TEST(Intro, PlayLeadsThroughTheIntroAndTheLoadingScreenIntoTheRunsJump) {
    Game g(Returning(), "5 tap-on /Canvas/Play\n");
    g.engine->LoadSceneNow(game::kHomeScene);
    ASSERT_GT(g.RunUntil(game::kVideoScene, 60), 0);
    g.engine->Step();
    EXPECT_EQ(Intro(g).clip, "intro_city");
    EXPECT_TRUE(Intro(g).isPlaying());
    EXPECT_EQ(g.Count("sound", "clip", "intro_flight"), 1) << "the flight is heard with the music on";
    ASSERT_GT(g.RunUntil(game::kLoadingScene, kIntroFrames + 30), kIntroFrames - 20);
    ASSERT_GT(g.RunUntil(game::kRunScene, 30), 0);
    EXPECT_EQ(g.Scenes(), (std::vector<std::string>{game::kHomeScene, game::kVideoScene, game::kLoadingScene,
                                                    game::kRunScene}));
    g.engine->Step();
    EXPECT_NE(g.Find("/JumpVideo"), nullptr) << "the home screen clears the retry, so the run opens with the jump";
}

TEST(Intro, ATapOnSkipOrOnTheVideoOrItsEndLeadsOnOnce) {
    // A tap is released on the frame after it; the load switches 15 frames after it is
    // asked for. A second ask would start the load again and come later.
    struct Case {
        const char* what;
        std::string script;
        int arrives;  // the frame the loading screen is up
    };
    const std::vector<Case> cases = {
        {"tap on skip", "10 tap-on /Canvas/Plane/Skip\n", 11 + 15},
        {"tap on the video", "10 tap-on /Canvas/Plane\n", 11 + 15},
        {"skip, then the video", "10 tap-on /Canvas/Plane/Skip\n12 tap-on /Canvas/Plane\n", 11 + 15},
        {"skip just before the end", "147 tap-on /Canvas/Plane/Skip\n", 148 + 15},
        {"played to its end", "", kIntroFrames + 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game g(Returning(), c.script);
        g.engine->LoadSceneNow(game::kVideoScene);
        EXPECT_EQ(g.RunUntil(game::kLoadingScene, kIntroFrames + 40), c.arrives);
        EXPECT_GT(g.RunUntil(game::kRunScene, 30), 0);
    }
}

TEST(Intro, APressThatSlidesOffSkipDoesNotLeaveAndNothingElseSkips) {
    // Pressed on the button, released on the far side of the screen: like any button, no.
    Game g(Returning(), "10 press-on /Canvas/Plane/Skip\n12 release 10 700\n20 back\n");
    g.engine->LoadSceneNow(game::kVideoScene);
    EXPECT_EQ(g.RunUntil(game::kLoadingScene, 100), -1);
    EXPECT_TRUE(Intro(g).isPlaying());
}

TEST(Intro, TheIntroKeepsTheStoredResolutionAndItsWaitLeadsOnOnlyWhenStarted) {
    Prefs prefs = Returning();
    prefs.emplace_back(std::string(keys::ScreenWidth), 1000);
    prefs.emplace_back(std::string(keys::ScreenHeight), 600);
    Game g(prefs, {}, 2560, 1440);
    g.engine->LoadSceneNow(game::kVideoScene);
    g.engine->Step();
    EXPECT_EQ(g.engine->screen().width(), 1000);
    EXPECT_EQ(g.engine->screen().height(), 600);

    // A video-less intro with only the wait: 22.5 s, then the loading screen.
    g.registry.Add("Wait", [](plat::Scene& s) { s.CreateObject("Plane").AddComponent<game::Plane>(); });
    g.engine->LoadSceneNow("Wait");
    g.engine->Step();
    g.engine->Run(30 * 30);
    EXPECT_EQ(g.Scene(), "Wait") << "nothing starts the wait by itself";
    g.Find("/Plane")->GetComponent<game::Plane>()->StartNewScene();
    g.engine->Run(30 * 22);
    EXPECT_EQ(g.Scene(), "Wait");
    EXPECT_GT(g.RunUntil(game::kLoadingScene, 40), 0);
}

TEST(Loading, TheBarFollowsTheLoadAndIsFullAtNineTenths) {
    Game g(Returning());
    g.engine->LoadSceneNow(game::kLoadingScene);
    g.engine->Step();
    auto* loader = g.Find("/Canvas/Bar")->GetComponent<game::GameLoaderScene>();
    ASSERT_NE(loader, nullptr);
    ASSERT_NE(loader->load(), nullptr);
    EXPECT_EQ(loader->load()->sceneName(), game::kRunScene);
    // What each drawn frame shows: the load's progress and the bar.
    struct Drawn {
        float progress, bar;
    };
    std::vector<Drawn> drawn;
    g.engine->renderHook = [&drawn](plat::Scene& scene) {
        plat::GameObject* o = scene.Find("/Canvas/Bar");
        auto* l = o ? o->GetComponent<game::GameLoaderScene>() : nullptr;
        if (l && l->load()) drawn.push_back({l->load()->progress(), o->GetComponent<plat::UISlider>()->value()});
    };
    ASSERT_GT(g.RunUntil(game::kRunScene, 60), 0);
    g.engine->renderHook = nullptr;
    ASSERT_GE(drawn.size(), 10u);
    for (std::size_t i = 1; i < drawn.size(); ++i) EXPECT_GE(drawn[i].bar, drawn[i - 1].bar) << "the bar never goes back";
    EXPECT_FLOAT_EQ(drawn.back().progress, 0.9f);
    EXPECT_FLOAT_EQ(drawn.back().bar, 1.0f) << "full on the last frame, when the load is at 0.9";
    EXPECT_LT(drawn[drawn.size() - 2].bar, 1.0f);
    EXPECT_GT(drawn[drawn.size() / 2].bar, 0.0f);
}

TEST(Loading, TheBarsValueIsTheProgressOverNineTenthsKeptInRange) {
    struct Case {
        float progress, bar;
    };
    for (const Case c : {Case{-0.2f, 0}, Case{0, 0}, Case{0.45f, 0.5f}, Case{0.89f, 0.89f / 0.9f}, Case{0.9f, 1},
                         Case{1.0f, 1}}) {
        SCOPED_TRACE(c.progress);
        EXPECT_FLOAT_EQ(game::GameLoaderScene::BarValue(c.progress), c.bar);
    }
}

}  // namespace
