#pragma once
// The run scene as authored, brought to its end on demand: a test sets the run's distance
// and kills, ends it (with or without the continue offer) and presses the windows' buttons
// through the probe's input script, one tap at a time, as a player would.
#include "content/run_scene.h"
#include "content/scenes.h"
#include "platform/core/event_log.h"
#include "platform/core/log.h"
#include "platform/core/prefs_api.h"
#include "platform/core/ui.h"
#include "platform/engine/engine.h"
#include "platform/engine/probe.h"
#include "run/game_play.h"
#include "screens/ads_bar.h"
#include "screens/game_over_text.h"
#include "state/game_manager.h"
#include "screens/scene_names.h"
#include "state/pref_keys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace runresults {

namespace keys = game::keys;
using game::GamePlay;

inline const plat::DateTime kStart{2024, 3, 10, 12, 0, 0};
inline constexpr const char* kLoading = game::scenes::kLoading;
inline constexpr const char* kHome = game::scenes::kHome;

inline constexpr const char* kOffer = "/Canvas/GameResume";
inline constexpr const char* kBarFill = "/Canvas/GameResume/Bar/Fill";
inline constexpr const char* kVideo = "/Canvas/GameResume/Ads";
inline constexpr const char* kNoThanks = "/Canvas/GameResume/NoThanks";
inline constexpr const char* kResults = "/Canvas/GameEndScreen";
inline constexpr const char* kRows = "/Canvas/GameEndScreen/Frame/Rows/";
inline constexpr const char* kRetry = "/Canvas/GameEndScreen/Buttons/RetryBtn";
inline constexpr const char* kHomeBtn = "/Canvas/GameEndScreen/Buttons/HomeBtn";
inline constexpr const char* k2X = "/Canvas/GameEndScreen/Buttons/2X";

// A returning player: controls learnt, music on, a purse and energy to spend, and on a
// retry, so the world moves from the first frame instead of after the jump.
inline std::vector<std::pair<std::string, int>> Player(int energy = 14, int gold = 500) {
    std::vector<std::pair<std::string, int>> p;
    for (auto [k, v] : std::initializer_list<std::pair<std::string_view, int>>{
             {keys::FirstTime, 1}, {keys::MusicOn, 1}, {keys::VibrationOn, 1}, {keys::Energy, energy},
             {keys::IngameCurrency, gold}, {keys::PlayedTerms, 3}, {keys::RetryMode, 1}})
        p.emplace_back(std::string(k), v);
    return p;
}

struct RunScreen {
    plat::SceneRegistry registry;
    std::unique_ptr<plat::Engine> engine;
    plat::log::Capture logs;

    explicit RunScreen(const std::vector<std::pair<std::string, int>>& prefs = Player(),
                 plat::AdsMode ads = plat::AdsMode::Ready) {
        game::RegisterScenes(registry);
        plat::EngineOptions opt;
        opt.assetsDir = RV_ASSET_DIR;
        opt.clockStart = kStart;
        opt.ads = ads;
        opt.asyncLoadFrames = 1;  // a background load lands on the next frame, so its timing shows
        engine = std::make_unique<plat::Engine>(registry, opt);
        for (const auto& [k, v] : prefs) engine->prefs().SetInt(k, v);
        engine->LoadSceneNow(game::kRunScene);
        engine->Run(3);
    }

    GamePlay& gp() { return *GamePlay::instance; }
    int Pref(std::string_view k) { return engine->prefs().GetInt(k); }
    int fps() { return engine->time().EffectiveFrameRate(); }
    int Frames(float seconds) { return static_cast<int>(std::lround(seconds * static_cast<float>(fps()))); }
    void Seconds(float s) { engine->Run(static_cast<std::uint64_t>(Frames(s))); }
    std::string Scene() { return engine->scene() ? engine->scene()->name() : ""; }
    plat::GameObject* Find(const std::string& path) { return engine->scene()->Find(path); }
    bool Shown(const std::string& path) {
        plat::GameObject* o = Find(path);
        return o && o->activeInHierarchy();
    }
    std::string Text(const std::string& path) {
        plat::GameObject* o = Find(path);
        auto* t = o ? o->GetComponent<plat::UIText>() : nullptr;
        return t ? t->text : "<none>";
    }
    game::AdsBar& bar() { return *Find(kBarFill)->GetComponent<game::AdsBar>(); }

    // Ends the run at `distance` with `kills`; with `offer` the first death's continue
    // offer comes, otherwise the results. Returns once the window is up.
    void End(int distance, int kills, bool offer) {
        GamePlay& g = gp();
        g.maxResumeAdCnts = offer ? 1 : 0;
        g.distanceTravelled = distance;
        g.deadCount = kills;
        g.GameEnd();
        const std::string window = offer ? kOffer : kResults;
        for (int i = 0; i < 5 * fps() && !Shown(window); ++i) engine->Step();
        ASSERT_TRUE(Shown(window)) << logs.text();
    }

    // A tap on the object at `path` on the next frame (pressed, then released a frame later).
    void Tap(const std::string& path) {
        ASSERT_TRUE(Find(path)) << path;
        const std::uint64_t next = engine->time().frameCount() + 1;
        auto parsed = plat::ParseInputScript(std::to_string(next) + " tap-on " + path + "\n");
        ASSERT_TRUE(parsed.errors.empty());
        engine->SetInputSource(std::make_unique<plat::ScriptedInput>(parsed.actions));
        engine->Run(2);
    }

    // Every figure counted to its end.
    void CountAll() { Seconds(8); }

    int Paid() { return logs.Count("run paid"); }

    // The scene was loaded, or (while the scene does not exist yet) its load was asked for.
    bool LoadAsked(std::string_view scene) {
        for (const plat::LoggedEvent* e : engine->events().OfKind("scene"))
            if (e->Field("name") == scene) return true;
        return logs.Contains("no scene named \"" + std::string(scene) + "\"");
    }
    int AdsShown() {
        int n = 0;
        for (const plat::LoggedEvent* e : engine->events().OfKind("ad"))
            if (e->Field("action") == "show") ++n;
        return n;
    }
};

}  // namespace runresults
