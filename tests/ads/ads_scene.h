#pragma once
// The home and run scenes as authored, on an engine whose local ad service runs in one
// of its modes, with what a video request led to watched on every frame: the windows it
// opened or closed, the run's flags it raised, the scenes it loaded, the videos it asked
// for and the analytics it sent.
#include "ads/ads_manager.h"
#include "content/home_scene.h"
#include "content/run_scene.h"
#include "content/scenes.h"
#include "platform/core/event_log.h"
#include "platform/core/log.h"
#include "platform/core/prefs_api.h"
#include "platform/engine/engine.h"
#include "platform/engine/probe.h"
#include "run/game_play.h"
#include "screens/home_screen.h"
#include "state/pref_keys.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace adstest {

namespace keys = game::keys;
using game::AdsManager;
using game::GamePlay;
using game::HomeScreen;

inline constexpr int kVideoFrames = plat::LocalAds::kVideoFrames;

// What the request led to while its scene lived (each "ever seen" over the frames).
struct Seen {
    bool congrats = false;      // the energy congratulation window opened
    bool energyHidden = false;  // the energy window that was open closed
    bool goldDoubled = false;   // the run was told to double its gold
    bool continued = false;     // the run restarted after its end
    bool results = false;       // the results screen opened
};

inline bool Flag(const AdsManager& m, std::string_view name) {
    plat::Component::Description d;
    m.Describe(d);
    for (const auto& [k, v] : d)
        if (k == name) return std::get<bool>(v);
    ADD_FAILURE() << "no flag " << name;
    return false;
}

struct AdsScene {
    plat::SceneRegistry registry;
    std::unique_ptr<plat::Engine> engine;
    Seen seen;
    std::size_t mark = 0;  // events before this index happened before the request

    explicit AdsScene(plat::AdsMode mode, const char* scene, const std::string& script = {},
                      int asyncLoadFrames = 15) {
        game::RegisterScenes(registry);
        plat::EngineOptions opt;
        opt.assetsDir = RV_ASSET_DIR;
        opt.ads = mode;
        opt.seed = 3;
        opt.clockStart = plat::DateTime::Parse("2019-07-18T10:00:00");
        opt.asyncLoadFrames = asyncLoadFrames;
        engine = std::make_unique<plat::Engine>(registry, opt);
        plat::Prefs& p = engine->prefs();
        for (auto [k, v] : std::initializer_list<std::pair<std::string_view, int>>{
                 {keys::Energy, 12}, {keys::FirstTime, 1}, {keys::MusicOn, 1}, {keys::VibrationOn, 1},
                 {keys::IngameCurrency, 500}, {keys::TitleAnimSeen, 1}})
            p.SetInt(k, v);
        auto parsed = plat::ParseInputScript(script);
        EXPECT_TRUE(parsed.errors.empty());
        engine->SetInputSource(std::make_unique<plat::ScriptedInput>(parsed.actions));
        engine->LoadSceneNow(scene);
        engine->Step();
        engine->renderHook = [this](plat::Scene&) { Watch(); };
    }
    AdsScene(const AdsScene&) = delete;  // the engine keeps a reference to `registry`
    AdsScene& operator=(const AdsScene&) = delete;

    AdsManager& ads() { return *AdsManager::instance; }
    GamePlay& run() { return *GamePlay::instance; }
    bool Shown(const char* path) {
        plat::GameObject* o = engine->scene()->Find(path);
        return o && o->activeInHierarchy();
    }
    std::string SceneName() { return engine->scene() ? engine->scene()->name() : ""; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Step();
    }

    // The run is over: with its one continue offered, or with the continue spent and the
    // results up.
    void EndRun(bool offerContinue) {
        for (int i = 0; i < 300 && !run().BuildingsPan; ++i) engine->Step();  // the jump video plays first
        ASSERT_TRUE(run().BuildingsPan) << "the run never got going";
        if (!offerContinue) run().maxResumeAdCnts = 0;
        run().GameEnd();
        const auto& window = offerContinue ? run().GameResume : run().gameEndScreen;
        for (int i = 0; i < 120 && !Active(window); ++i) engine->Step();  // 1.2 s after the end
        ASSERT_TRUE(Active(window));
        engine->Step();  // the window's buttons start
    }

    // From here on the watch counts what happens.
    void Mark() {
        seen = {};
        mark = engine->events().events().size();
        home_ = HomeScreen::instance;
        run_ = GamePlay::instance;
        resultsBefore_ = run_ && Active(run_->gameEndScreen);
        energyOpen_ = (home_ && Active(home_->adsScreen)) || (run_ && Active(run_->reEnergy));
    }

    // The first scene loaded since the mark, "name/mode"; what that scene does next is
    // its own business.
    std::string FirstLoad() const {
        const auto& ev = engine->events().events();
        for (std::size_t i = mark; i < ev.size(); ++i)
            if (ev[i].kind == "scene") return ev[i].Field("name") + "/" + ev[i].Field("mode");
        return "";
    }
    int Shows() const { return Count("ad", "action", "show"); }
    int Analytics(std::string_view name) const { return Count("analytics", "name", name); }

private:
    static bool Active(const plat::Handle<plat::GameObject>& o) { return o && o->activeSelf(); }

    void Watch() {
        if (HomeScreen* h = home_.Get()) {
            seen.congrats |= Active(h->adsCongrats);
            seen.energyHidden |= energyOpen_ && h->adsScreen && !h->adsScreen->activeSelf();
        }
        if (GamePlay* g = run_.Get()) {
            seen.congrats |= Active(g->adsCongrats);
            seen.energyHidden |= energyOpen_ && g->reEnergy && !g->reEnergy->activeSelf();
            seen.goldDoubled |= g->changeGoldScore;
            seen.continued |= g->gameStartAgain;
            seen.results |= !resultsBefore_ && Active(g->gameEndScreen);
        }
    }

    int Count(std::string_view kind, std::string_view field, std::string_view value) const {
        int n = 0;
        const auto& ev = engine->events().events();
        for (std::size_t i = mark; i < ev.size(); ++i)
            if (ev[i].kind == kind && ev[i].Field(field) == value) ++n;
        return n;
    }

    plat::Handle<HomeScreen> home_;
    plat::Handle<GamePlay> run_;
    bool resultsBefore_ = false;
    bool energyOpen_ = false;
};

}  // namespace adstest
