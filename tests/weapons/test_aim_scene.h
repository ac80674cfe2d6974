#pragma once
// A small run scene for the aiming tests: the state objects, a run controller whose
// templates only leave markers, a hero whose body and shooter volume are those of the
// game (a body tagged "Hero", a box tagged "Shooter" reaching kReach ahead), and presses
// scripted frame by frame. After construction the run is on, the world is not moving,
// the hero has started and the gun has kBullets bullets.
#include "content/glass_pane.h"
#include "content/graph_cache.h"
#include "platform/core/collider.h"
#include "platform/core/event_log.h"
#include "platform/core/prefs_api.h"
#include "platform/core/render.h"
#include "platform/engine/engine.h"
#include "run/game_play.h"
#include "run/world_names.h"
#include "state/game_manager.h"
#include "state/guns_ranges.h"
#include "state/pref_keys.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace aimtest {

namespace keys = game::keys;

inline constexpr float kReach = 30.0f;  // the shooter volume's length ahead of the hero
inline constexpr int kBullets = 5;
inline constexpr plat::Vec3 kHeroAt{0, 17.5f, 0};

inline plat::InputState Press(bool began, bool held, bool released, plat::Vec2 at) {
    plat::InputState s;
    s.pressBegan = began;
    s.pressHeld = held;
    s.pressReleased = released;
    s.position = at;
    return s;
}

// One frame's press at a time; frames without one have no press at all.
class ScriptedPresses : public plat::InputSource {
public:
    std::optional<plat::InputState> next;
    plat::GameObject* onObject = nullptr;
    plat::InputState Sample(plat::Engine&, plat::GameObject*& forcedTarget) override {
        plat::InputState s = next.value_or(plat::InputState{});
        next.reset();
        forcedTarget = onObject;
        onObject = nullptr;
        return s;
    }
};

struct AimScene {
    plat::SceneRegistry registry;
    std::unique_ptr<plat::Engine> engine;
    ScriptedPresses* presses = nullptr;
    game::GamePlay* gp = nullptr;

    // `build` runs inside the scene builder, after the run controller exists.
    explicit AimScene(bool music = true, std::function<void(plat::Scene&, game::GamePlay&)> build = {}) {
        registry.Add("Run", [build](plat::Scene& s) {
            auto& state = s.CreateObject("State");
            state.AddComponent<game::GunsRanges>();
            state.AddComponent<game::GameManager>();
            auto& play = s.CreateObject("GamePlay").AddComponent<game::GamePlay>();
            for (int i = 0; i < 19; ++i)
                play.sets.push_back({"Set" + std::to_string(i), [](plat::GameObject&) {}});
            play.clouds = {"NewCloud", [](plat::GameObject&) {}, {0, 40, 300}};
            play.player = {"Hero", [](plat::GameObject& h) {
                               h.SetTag(std::string(game::world::HeroTag));
                               h.AddComponent<plat::Rigidbody>();
                               auto& body = h.AddComponent<plat::BoxCollider>();
                               body.isTrigger = true;
                               body.SetSize({1.6f, 2.0f, 1.6f});
                               auto& volume = h.CreateChild("ShooterVolume");
                               volume.SetTag(std::string(game::world::ShooterTag));
                               volume.transform().SetLocalScale({0.35f, 1, kReach});
                               auto& box = volume.AddComponent<plat::BoxCollider>();
                               box.isTrigger = true;
                               box.SetCenter({0, 0, 0.5f});
                               game::DecorateShooterVolume(volume);
                           }};
            if (build) build(s, play);
        });
        plat::EngineOptions opt;
        opt.assetsDir = RV_ASSET_DIR;
        engine = std::make_unique<plat::Engine>(registry, opt);
        auto input = std::make_unique<ScriptedPresses>();
        presses = input.get();
        engine->SetInputSource(std::move(input));
        plat::Prefs& p = engine->prefs();
        p.SetInt(keys::MusicOn, music ? keys::kSwitchOn : keys::kSwitchOff);
        p.SetInt(keys::FirstTime, 1);
        engine->LoadSceneNow("Run");
        engine->Step();
        gp = game::GamePlay::instance.Get();
        gp->bulletsCount = kBullets;
        Step();
    }

    AimScene(const AimScene&) = delete;  // the engine keeps a reference to `registry`
    AimScene& operator=(const AimScene&) = delete;

    plat::Scene& scene() { return *engine->scene(); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine->Step();
    }

    // Screen points, from the controller's margins and the screen as it is now.
    plat::Vec2 Inside() const {
        const plat::Screen& sc = engine->screen();
        return {static_cast<float>(sc.width()) / 2, static_cast<float>(sc.height()) / 2};
    }
    plat::Vec2 OutsideTop() const {
        const plat::Screen& sc = engine->screen();
        return {static_cast<float>(sc.width()) / 2, static_cast<float>(sc.height()) - gp->ScreenHeightRestrict / 2};
    }
    plat::Vec2 OutsideSide() const { return {gp->ScreenWidthRestrict / 2, Inside().y}; }

    // One frame each.
    void Begin(plat::Vec2 at, plat::GameObject* on = nullptr) {
        presses->next = Press(true, true, false, at);
        presses->onObject = on;
        Step();
    }
    void Hold(plat::Vec2 at) {
        presses->next = Press(false, true, false, at);
        Step();
    }
    void Release(plat::Vec2 at) {
        presses->next = Press(false, false, true, at);
        Step();
    }
    void Tap(plat::Vec2 at) {
        Begin(at);
        Release(at);
    }

    // A pane as the track sets build one, given its breaking behaviour.
    plat::GameObject& AddPane(plat::Vec3 at) {
        auto& pane = scene().CreateObject("GlassPane");
        pane.transform().SetPosition(at);
        pane.transform().SetLocalScale({6, 6, 0.3f});
        auto& look = pane.AddComponent<plat::MeshRenderer>();
        look.mesh = "quad";
        auto glass = std::make_shared<plat::Material>();
        glass->name = "TrackSets/glass";
        look.sharedMaterial = glass;
        pane.AddComponent<plat::BoxCollider>().isTrigger = true;
        game::GraphCache graphs(engine->ctx().assets);
        game::DecorateGlassPane(pane, graphs);
        return pane;
    }

    game::GameManager& manager() { return *game::GameManager::GM_instance; }
    int Sounds(std::string_view clip) {
        int n = 0;
        for (const auto* e : engine->events().OfKind("sound"))
            if (e->Field("clip") == clip) ++n;
        return n;
    }
};

}  // namespace aimtest
