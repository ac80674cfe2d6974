/*
 * Builds an engine around a single scene called Run and steps it once, so a test starts with a
 * live run controller and the music preference already stored. The scene builder creates the state
 * object before the controller, then passes scene and controller to the test. Tests advance the
 * frames themselves and read what happened from the engine's event log.
 */
#pragma once
// A small run scene for the camera and hit-effect tests: the state objects, a run
// controller with no templates, and whatever objects a test adds through `build`.
#include "test_world_scene.h"
#include "platform/core/audio.h"
#include "platform/core/event_log.h"
#include "platform/core/prefs_api.h"
#include "platform/engine/engine.h"
#include "run/game_play.h"
#include "state/game_manager.h"
#include "state/guns_ranges.h"
#include "state/pref_keys.h"

#include <functional>
#include <memory>
#include <string_view>

namespace fxtest {

using worldtest::TiltInput;

struct EffectsScene {
    plat::SceneRegistry registry;
    std::unique_ptr<plat::Engine> engine;
    game::GamePlay* gp = nullptr;

    // `build` runs inside the scene builder, after the run controller exists.
    explicit EffectsScene(std::function<void(plat::Scene&, game::GamePlay&)> build = {}, bool music = true) {
        // `build` is captured by value because the registry keeps this function after the
        // constructor's argument is gone.
        registry.Add("Run", [build](plat::Scene& s) {
            auto& state = s.CreateObject("State");
            state.AddComponent<game::GunsRanges>();
            state.AddComponent<game::GameManager>();
            auto& hub = s.CreateObject("GamePlay");
            hub.AddComponent<plat::AudioSource>().clip = plat::AudioClip{"RunMusic", 60.0f};
            auto& play = hub.AddComponent<game::GamePlay>();
            play.gameSpeed = 30;
            play.reduceSpeed = 10;
            if (build) build(s, play);
        });
        plat::EngineOptions opt;
        opt.assetsDir = RV_ASSET_DIR;
        engine = std::make_unique<plat::Engine>(registry, opt);
        // Stored before the scene loads, so the switch is in place when the run's objects start.
        engine->prefs().SetInt(game::keys::MusicOn, music ? game::keys::kSwitchOn : game::keys::kSwitchOff);
        engine->LoadSceneNow("Run");
        engine->Step();
        // Fetched once; a test that loaded the scene again would have to fetch it anew.
        gp = game::GamePlay::instance.Get();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine->Step();
    }
    double now() { return engine->time().time(); }

    int GameStarts() const {
        int n = 0;
        for (const auto* e : engine->events().OfKind("analytics"))
            if (e->Field("name") == "game" &&
                e->Field("status") == plat::ProgressionStatusName(plat::ProgressionStatus::Start))
                ++n;
        return n;
    }
    // The mode must match too, so the same clip logged in another mode is not counted.
    int OneShots(std::string_view clip) const {
        int n = 0;
        for (const auto* e : engine->events().OfKind("sound"))
            if (e->Field("clip") == clip && e->Field("mode") == "oneshot") ++n;
        return n;
    }
};

}  // namespace fxtest
