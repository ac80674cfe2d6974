#pragma once
// A small run scene for the moving-world and hero-contact tests: the state objects, a run
// controller whose set and cloud templates only leave a named marker, and whatever a test
// adds through `build` (a hero goes in as the controller's `player` template, as in the
// game). The run controller's start-up has run once construction ends: the run is on, the
// world not yet moving, and a hero copy exists whose own start comes with the next frame.
#include "platform/core/event_log.h"
#include "platform/core/prefs_api.h"
#include "platform/engine/engine.h"
#include "run/game_play.h"
#include "state/game_manager.h"
#include "state/guns_ranges.h"
#include "state/pref_keys.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace worldtest {

namespace keys = game::keys;

// Device input that only tilts.
class TiltInput : public plat::InputSource {
public:
    plat::Vec3 acceleration;
    plat::InputState Sample(plat::Engine&, plat::GameObject*&) override {
        plat::InputState s;
        s.acceleration = acceleration;
        return s;
    }
};

struct Switches {
    bool music = true;
    bool vibration = true;
    int gun = 0;
    std::uint64_t seed = 3;
};

// The world's speed in the tests: steady, the ramp already at its top.
inline constexpr float kSpeed = 20.0f;
inline constexpr float kFrame = 1.0f / 45.0f;  // the run scene's frame time at time scale 1

struct WorldScene {
    plat::SceneRegistry registry;
    std::unique_ptr<plat::Engine> engine;
    TiltInput* tilt = nullptr;
    game::GamePlay* gp = nullptr;

    // `build` runs inside the scene builder, after the run controller exists.
    explicit WorldScene(std::function<void(plat::Scene&, game::GamePlay&)> build = {}, Switches sw = {}) {
        registry.Add("Run", [build](plat::Scene& s) {
            auto& state = s.CreateObject("State");
            state.AddComponent<game::GunsRanges>();
            state.AddComponent<game::GameManager>();
            auto& play = s.CreateObject("GamePlay").AddComponent<game::GamePlay>();
            play.gameSpeed = kSpeed;
            play.reduceSpeed = 0;
            for (int i = 0; i < 19; ++i)
                play.sets.push_back({"Set" + std::to_string(i), [](plat::GameObject&) {}});
            play.clouds = {"NewCloud", [](plat::GameObject&) {}, {0, 40, 300}};
            if (build) build(s, play);
        });
        plat::EngineOptions opt;
        opt.seed = sw.seed;
        opt.assetsDir = RV_ASSET_DIR;
        engine = std::make_unique<plat::Engine>(registry, opt);
        auto input = std::make_unique<TiltInput>();
        tilt = input.get();
        engine->SetInputSource(std::move(input));
        plat::Prefs& p = engine->prefs();
        p.SetInt(keys::MusicOn, sw.music ? keys::kSwitchOn : keys::kSwitchOff);
        p.SetInt(keys::VibrationOn, sw.vibration ? keys::kSwitchOn : keys::kSwitchOff);
        p.SetInt(keys::FirstTime, 1);  // no control windows stopping the world
        p.SetInt(keys::PresentGun, sw.gun);
        engine->LoadSceneNow("Run");
        engine->Step();
        gp = game::GamePlay::instance.Get();
    }

    WorldScene(const WorldScene&) = delete;  // the engine keeps a reference to `registry`
    WorldScene& operator=(const WorldScene&) = delete;

    plat::Scene& scene() { return *engine->scene(); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine->Step();
    }
    void Move() { gp->gameOngoing = gp->BuildingsPan = true; }
    int RootsNamed(std::string_view name) {
        int n = 0;
        for (const auto& r : scene().roots())
            if (r->name() == name && !r->destroyed()) ++n;
        return n;
    }
    std::vector<const plat::LoggedEvent*> Events(std::string_view kind) {
        return engine->events().OfKind(kind);
    }
};

}  // namespace worldtest
