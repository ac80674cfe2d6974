// The ad manager in the scenes where its videos are asked for: what each request earns
// under every behaviour of the ad service, which of several pending rewards a finished
// video pays, and that a result arriving after its scene was left is dropped.
#include "ads/ads_scene.h"

#include "platform/core/assets_api.h"
#include "state/game_data.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using namespace adstest;
using plat::AdsMode;

enum class Request { HomeScreenAd, GamePlayEnergyAd, ResumeEndGame, DoubleGoldAds, GameResumeAd, HomeResumeAd };

const char* Name(Request r) {
    switch (r) {
        case Request::HomeScreenAd: return "HomeScreenAd";
        case Request::GamePlayEnergyAd: return "GamePlayEnergyAd";
        case Request::ResumeEndGame: return "ResumeEndGame";
        case Request::DoubleGoldAds: return "DoubleGoldAds";
        case Request::GameResumeAd: return "GameResumeAd";
        case Request::HomeResumeAd: return "HomeResumeAd";
    }
    return "";
}

void Ask(AdsManager& m, Request r) {
    switch (r) {
        case Request::HomeScreenAd: m.HomeScreenAd(); break;
        case Request::GamePlayEnergyAd: m.GamePlayEnergyAd(); break;
        case Request::ResumeEndGame: m.ResumeEndGame(); break;
        case Request::DoubleGoldAds: m.DoubleGoldAds(); break;
        case Request::GameResumeAd: m.GameResumeAd(); break;
        case Request::HomeResumeAd: m.HomeResumeAd(); break;
    }
}

// Each request in the place the game makes it: the home screen's energy video with the
// out-of-energy window open; the continue with the run just over and the offer up; the
// rest on the results screen, the run's out-of-energy window open.
void PlaceRequest(AdsScene& s, Request r) {
    if (r == Request::HomeScreenAd) {
        HomeScreen::instance->AdsButton();
        return;
    }
    s.EndRun(r == Request::ResumeEndGame);
    if (r != Request::ResumeEndGame) s.run().reEnergy->SetActive(true);
}

TEST(AdsManager, EveryRequestUnderEveryBehaviourOfTheAdService) {
    // ready: a video plays to the end; skip: the player skips it; fail: it breaks off
    // (both after the video's frames). unready: online but nothing to show, the service
    // fails the next frame. offline: no network and nothing to show.
    constexpr const char* kHome = "HomeScreen/direct";
    constexpr const char* kNext = "GameLoadingScene/background";
    struct Row {
        Request request;
        AdsMode mode;
        int shows;  // videos asked of the service
        bool congrats, energyHidden, goldDoubled, continued, results;
        const char* load;  // the scene that follows
    };
    using R = Request;
    using M = AdsMode;
    const Row rows[] = {
        //                               shows congr  hidden gold   cont.  results load
        {R::HomeScreenAd, M::Ready,       1,   true,  true,  false, false, false, ""},
        {R::HomeScreenAd, M::Unready,     1,   false, false, false, false, false, kHome},
        {R::HomeScreenAd, M::Offline,     0,   false, false, false, false, false, ""},
        {R::HomeScreenAd, M::Skip,        1,   false, false, false, false, false, kHome},
        {R::HomeScreenAd, M::Fail,        1,   false, false, false, false, false, kHome},
        {R::GamePlayEnergyAd, M::Ready,   1,   true,  true,  false, false, false, ""},
        {R::GamePlayEnergyAd, M::Unready, 1,   false, false, false, false, false, kHome},
        {R::GamePlayEnergyAd, M::Offline, 0,   false, false, false, false, false, ""},
        {R::GamePlayEnergyAd, M::Skip,    1,   false, false, false, false, false, kHome},
        {R::GamePlayEnergyAd, M::Fail,    1,   false, false, false, false, false, kHome},
        {R::ResumeEndGame, M::Ready,      1,   false, false, false, true,  false, ""},
        {R::ResumeEndGame, M::Unready,    1,   false, false, false, false, true,  ""},
        {R::ResumeEndGame, M::Offline,    0,   false, false, false, false, true,  ""},
        {R::ResumeEndGame, M::Skip,       1,   false, false, false, false, true,  ""},
        {R::ResumeEndGame, M::Fail,       1,   false, false, false, false, true,  ""},
        {R::DoubleGoldAds, M::Ready,      1,   false, true,  true,  false, false, ""},
        {R::DoubleGoldAds, M::Unready,    1,   false, false, false, false, false, ""},
        {R::DoubleGoldAds, M::Offline,    0,   false, false, false, false, false, ""},
        {R::DoubleGoldAds, M::Skip,       1,   false, false, false, false, false, ""},
        {R::DoubleGoldAds, M::Fail,       1,   false, false, false, false, false, ""},
        {R::GameResumeAd, M::Ready,       1,   false, false, false, false, false, kNext},
        {R::GameResumeAd, M::Unready,     0,   false, false, false, false, false, kNext},
        {R::GameResumeAd, M::Offline,     0,   false, false, false, false, false, kNext},
        {R::GameResumeAd, M::Skip,        1,   false, false, false, false, false, kHome},
        {R::GameResumeAd, M::Fail,        1,   false, false, false, false, false, kHome},
        {R::HomeResumeAd, M::Ready,       1,   false, false, false, false, false, kHome},
        {R::HomeResumeAd, M::Unready,     0,   false, false, false, false, false, kHome},
        {R::HomeResumeAd, M::Offline,     0,   false, false, false, false, false, kHome},
        {R::HomeResumeAd, M::Skip,        1,   false, false, false, false, false, kHome},
        {R::HomeResumeAd, M::Fail,        1,   false, false, false, false, false, kHome},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(Name(row.request)) + " / " + plat::AdsModeName(row.mode));
        AdsScene s(row.mode, row.request == Request::HomeScreenAd ? game::kHomeScene : game::kRunScene);
        ASSERT_TRUE(AdsManager::instance);
        PlaceRequest(s, row.request);
        if (HasFatalFailure()) return;
        s.Mark();
        Ask(s.ads(), row.request);
        if (row.request == Request::ResumeEndGame) {
            EXPECT_TRUE(s.run().adWatching) << "the offer's bar stops while the video plays";
        }
        s.Frames(kVideoFrames + 40);
        EXPECT_EQ(s.Shows(), row.shows);
        EXPECT_EQ(s.seen.congrats, row.congrats);
        EXPECT_EQ(s.seen.energyHidden, row.energyHidden);
        EXPECT_EQ(s.seen.goldDoubled, row.goldDoubled);
        EXPECT_EQ(s.seen.continued, row.continued);
        EXPECT_EQ(s.seen.results, row.results);
        EXPECT_EQ(s.FirstLoad(), row.load);
        EXPECT_EQ(s.Analytics("ads2X"), row.goldDoubled ? 1 : 0);
    }
}

TEST(AdsManager, AFinishedVideoContinuesTheRunFirstAndTheOtherRewardWaitsForItsOwnVideo) {
    struct Case {
        const char* other;
        void (*ask)(AdsManager&);
        const char* flag;
    };
    const Case cases[] = {
        {"energy video", [](AdsManager& m) { m.GamePlayEnergyAd(); }, "gameplayEnergyAd"},
        {"double gold", [](AdsManager& m) { m.DoubleGoldAds(); }, "activateDoubleGoldAd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.other);
        AdsScene s(AdsMode::Ready, game::kRunScene);
        s.EndRun(true);
        if (HasFatalFailure()) return;
        s.Mark();
        c.ask(s.ads());  // its video answers one frame before the continue's
        s.Frames(1);
        s.ads().ResumeEndGame();
        s.Frames(kVideoFrames - 1);
        const auto ads = s.engine->events().OfKind("ad");
        ASSERT_FALSE(ads.empty());
        ASSERT_EQ(ads.back()->Field("action"), "result") << "the first video is in";
        EXPECT_TRUE(s.seen.continued);
        EXPECT_FALSE(s.ads().resumeEndGame);
        EXPECT_TRUE(Flag(s.ads(), c.flag)) << "still owed";
        EXPECT_FALSE(s.seen.congrats);
        EXPECT_FALSE(s.seen.goldDoubled);
        s.Frames(1);
        EXPECT_FALSE(Flag(s.ads(), c.flag));
        EXPECT_TRUE(s.seen.congrats || s.seen.goldDoubled) << "paid by the second video";
        EXPECT_EQ(s.FirstLoad(), "");
    }
}

TEST(AdsManager, AContinueThatGaveWayToTheResultsLeavesALaterVideoItsOwnReward) {
    // Offline the continue gives way to the results at once; the network comes back and
    // the double-gold video plays to the end.
    AdsScene s(AdsMode::Offline, game::kRunScene);
    s.EndRun(true);
    if (HasFatalFailure()) return;
    s.Mark();
    s.ads().ResumeEndGame();
    EXPECT_TRUE(s.run().gameEndScreen->activeSelf());
    EXPECT_FALSE(s.ads().resumeEndGame);
    s.ads().SetActivateDoubleGoldAd(true);
    s.ads().HandleOtherWindowResult(plat::ShowResult::Finished);
    EXPECT_TRUE(s.run().changeGoldScore);
    EXPECT_FALSE(s.run().gameStartAgain) << "the run the player left restarted";
    EXPECT_EQ(s.Analytics("ads2X"), 1);
}

TEST(AdsManager, AResultForAScenePlayerLeftIsDroppedAndNotPaidInTheNextScene) {
    plat::log::Capture logs;
    AdsScene s(AdsMode::Ready, game::kRunScene);
    s.run().reEnergy->SetActive(true);
    s.ads().GamePlayEnergyAd();
    s.Frames(2);
    s.engine->ctx().scenes->LoadScene(game::kHomeScene);  // the player went home meanwhile
    s.Frames(3);
    ASSERT_EQ(s.SceneName(), game::kHomeScene);
    // At home the player asks for the energy video too: only its own result may pay it.
    HomeScreen::instance->AdsButton();
    s.Mark();
    s.ads().HomeScreenAd();
    s.Frames(kVideoFrames - 5);
    EXPECT_EQ(logs.Count("arrived after its scene was left; dropped"), 1) << logs.text();
    EXPECT_FALSE(s.seen.congrats) << "the run's video paid the home screen's request";
    s.Frames(5);
    EXPECT_TRUE(s.seen.congrats);
    EXPECT_EQ(s.FirstLoad(), "");
}

TEST(AdsManager, AResultArrivingWhileItsSceneLoadsTheNextIsDropped) {
    plat::log::Capture logs;
    // A slow background load keeps the run scene up long after the switch was asked for.
    AdsScene s(AdsMode::Ready, game::kRunScene, {}, 200);
    s.EndRun(true);
    if (HasFatalFailure()) return;
    s.Mark();
    s.ads().GameResumeAd();
    s.Frames(kVideoFrames);
    ASSERT_EQ(s.SceneName(), game::kRunScene);
    s.ads().ResumeEndGame();  // a continue asked for in a scene on its way out
    s.Frames(kVideoFrames);
    EXPECT_EQ(logs.Count("arrived while the scene is being left; dropped"), 1) << logs.text();
    EXPECT_FALSE(s.seen.continued);
    s.Frames(200);
    EXPECT_EQ(s.FirstLoad(), "GameLoadingScene/background");
}

// Assets without the GameAssets record.
class NoGameAssets : public plat::TextAssets {
public:
    const plat::TextAssets* base = nullptr;
    std::optional<std::string> LoadText(std::string_view name) const override {
        if (name == game::kGameAssetsAsset) return std::nullopt;
        return base->LoadText(name);
    }
};

TEST(AdsManager, ASceneWithoutTheRunHomeOrButtonsGetsOneLinePerMissingPartAndNoCrash) {
    struct Case {
        Request request;
        AdsMode mode;
        const char* line;
    };
    const Case cases[] = {
        {Request::HomeScreenAd, AdsMode::Ready, "no home screen in this scene"},
        {Request::GamePlayEnergyAd, AdsMode::Ready, "no run in this scene to pay"},
        {Request::DoubleGoldAds, AdsMode::Ready, "no run in this scene to double"},
        {Request::ResumeEndGame, AdsMode::Ready, "no run in this scene to continue"},
        {Request::ResumeEndGame, AdsMode::Offline, "no run buttons in this scene"},
        {Request::ResumeEndGame, AdsMode::Skip, "no run buttons in this scene"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Name(c.request)) + " / " + plat::AdsModeName(c.mode));
        plat::log::Capture logs;
        plat::SceneRegistry registry;
        // Two managers: the one started last takes the requests.
        registry.Add("Bare", [](plat::Scene& scene) {
            scene.CreateObject("First").AddComponent<AdsManager>();
            scene.CreateObject("Second").AddComponent<AdsManager>();
        });
        plat::EngineOptions opt;
        opt.assetsDir = RV_ASSET_DIR;
        opt.ads = c.mode;
        plat::Engine engine(registry, opt);
        NoGameAssets assets;
        assets.base = engine.ctx().assets;
        engine.ctx().assets = &assets;
        engine.LoadSceneNow("Bare");
        engine.Step();
        EXPECT_EQ(logs.Count("cannot load the text asset \"GameAssets\""), 2) << "one line per manager";
        ASSERT_TRUE(AdsManager::instance);
        EXPECT_EQ(AdsManager::instance->gameObject().name(), "Second");
        Ask(*AdsManager::instance, c.request);
        engine.Run(kVideoFrames + 2);
        EXPECT_EQ(logs.Count(c.line), 1) << logs.text();
        EXPECT_EQ(engine.scene()->name(), "Bare");
    }
}

TEST(AdsManager, TheHomeScreensVideoButtonAsksForTheEnergyVideo) {
    // Low energy: play opens the out-of-energy window, whose button asks for the video.
    AdsScene s(AdsMode::Ready, game::kHomeScene,
               "2 tap-on /Canvas/Play\n6 tap-on /Canvas/EnergyAdsWindow/WatchAd\n");
    s.engine->prefs().SetInt(keys::Energy, 5);
    s.Mark();
    s.Frames(8 + kVideoFrames);
    EXPECT_EQ(s.Shows(), 1);
    EXPECT_TRUE(s.seen.congrats);
    EXPECT_FALSE(s.Shown("/Canvas/EnergyAdsWindow"));
}

}  // namespace
