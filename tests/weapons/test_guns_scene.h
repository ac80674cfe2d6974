#pragma once
// A run scene cut down to what the guns need: the state objects, a run controller whose
// world is moving, and a main camera carrying the six guns exactly as the hero does. A
// finger presses, holds, slides and releases; sounds are read back from the event log.
#include "content/graph_cache.h"
#include "content/gun_rig.h"
#include "platform/anim/animator.h"
#include "platform/core/event_log.h"
#include "platform/core/prefs_api.h"
#include "platform/core/render.h"
#include "platform/engine/engine.h"
#include "run/game_play.h"
#include "state/game_manager.h"
#include "state/guns_ranges.h"
#include "state/pref_keys.h"
#include "weapons/gun_family.h"
#include "weapons/player_guns.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gunstest {

namespace keys = game::keys;

inline constexpr const char* kGunNames[] = {"pistol", "dual pistol", "shotgun", "rifle", "SMG", "machine gun"};

// One finger. A press begins on the next frame and is held from then on (the press
// frame counts as held, as on the devices) until a release.
class Finger : public plat::InputSource {
public:
    void Press(plat::Vec2 at) {
        at_ = at;
        pressNext_ = true;
    }
    void SlideTo(plat::Vec2 at) { at_ = at; }
    void Release() { releaseNext_ = true; }

    plat::InputState Sample(plat::Engine&, plat::GameObject*&) override {
        plat::InputState s;
        s.position = at_;
        if (pressNext_) {
            s.pressBegan = held_ = true;
            pressNext_ = false;
        } else if (releaseNext_ && held_) {
            s.pressReleased = true;
            held_ = false;
        }
        releaseNext_ = false;
        s.pressHeld = held_;
        return s;
    }

private:
    plat::Vec2 at_;
    bool pressNext_ = false, releaseNext_ = false, held_ = false;
};

struct Options {
    int gun = 0;  // stored as "PresentGun"
    bool music = true;
    int firstTime = 1;
};

class GunScene {
public:
    plat::SceneRegistry registry;
    std::unique_ptr<plat::Engine> engine;
    Finger* finger = nullptr;
    game::GamePlay* gp = nullptr;
    plat::GameObject* camera = nullptr;

    explicit GunScene(Options o = {}) {
        registry.Add("Run", [this](plat::Scene& s) {
            auto& state = s.CreateObject("State");
            state.AddComponent<game::GunsRanges>();
            state.AddComponent<game::GameManager>();
            auto& play = s.CreateObject("GamePlay").AddComponent<game::GamePlay>();
            play.player = {"Hero", [](plat::GameObject&) {}};
            auto& cam = s.CreateObject("Main Camera");
            cam.AddComponent<plat::Camera>();
            game::GraphCache graphs(s.ctx().assets);
            game::AddGuns(cam, graphs);
            camera = &cam;
        });
        plat::EngineOptions opt;
        opt.assetsDir = RV_ASSET_DIR;
        engine = std::make_unique<plat::Engine>(registry, opt);
        auto input = std::make_unique<Finger>();
        finger = input.get();
        engine->SetInputSource(std::move(input));
        plat::Prefs& p = engine->prefs();
        p.SetInt(keys::MusicOn, o.music ? keys::kSwitchOn : keys::kSwitchOff);
        p.SetInt(keys::FirstTime, o.firstTime);
        p.SetInt(keys::PresentGun, o.gun);
        engine->LoadSceneNow("Run");
        engine->Step();
        gp = game::GamePlay::instance.Get();
        gp->BuildingsPan = true;  // the world moves, as after the jump video
    }
    GunScene(const GunScene&) = delete;  // the engine keeps a reference to `registry`
    GunScene& operator=(const GunScene&) = delete;

    plat::Scene& Scene() const { return *engine->scene(); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine->Step();
    }

    // ---- the equipped gun ----
    plat::GameObject& Gun(int index) const { return *camera->children()[static_cast<std::size_t>(index)]; }
    plat::GameObject& Shown() const {
        for (const auto& g : camera->children())
            if (g->activeSelf()) return *g;
        return *camera->children().front();
    }
    plat::Animator& Anim() const { return *Shown().GetComponent<plat::Animator>(); }
    std::string State() const { return Anim().GetCurrentStateName(); }
    // Calls `f` with the shown gun's controller, whichever of the six it is.
    template <class F>
    void WithController(F f) const {
        plat::GameObject& g = Shown();
        if (auto* c = g.GetComponent<game::FPSPistol>()) f(*c);
        if (auto* c = g.GetComponent<game::FPS_Dual_Pistol>()) f(*c);
        if (auto* c = g.GetComponent<game::FPS_Shot_Gun>()) f(*c);
        if (auto* c = g.GetComponent<game::FPS_Rifle>()) f(*c);
        if (auto* c = g.GetComponent<game::FPS_SMG>()) f(*c);
        if (auto* c = g.GetComponent<game::FPS_MachineGun>()) f(*c);
    }
    plat::ParticleSystem& Muzzle(std::size_t i = 0) const {
        plat::ParticleSystem* fx = nullptr;
        WithController([&](auto& c) {
            if constexpr (requires { c.particleAnim.size(); })
                fx = c.particleAnim[i].Get();
            else
                fx = c.particleAnim.Get();
        });
        return *fx;
    }
    void SetInterval(float seconds) const {
        WithController([&](auto& c) {
            if constexpr (requires { c.bulletShootingSpeed; }) c.bulletShootingSpeed = seconds;
        });
    }

    // Gives the gun bullets and waits until it is up and at rest; forgets the sounds so far.
    void Ready(int bullets) {
        gp->bulletsCount = bullets;
        for (int i = 0; i < 90 && State() != game::gunanim::kIdle; ++i) Step();
        engine->events().Clear();
    }

    // ---- screen places, from the run controller's margins ----
    plat::Vec2 Inside() const { return {W() / 2, H() / 2}; }
    plat::Vec2 LeftBand() const { return {gp->ScreenWidthRestrict / 2, H() / 2}; }
    plat::Vec2 RightBand() const { return {W() - gp->ScreenWidthRestrict / 2, H() / 2}; }
    plat::Vec2 TopBand() const { return {W() / 2, H() - gp->ScreenHeightRestrict / 2}; }
    plat::Vec2 BottomEdge() const { return {W() / 2, 1}; }

    // ---- what was heard ----
    std::vector<std::string> Sounds() const {
        std::vector<std::string> clips;
        for (const plat::LoggedEvent* e : engine->events().OfKind("sound")) clips.push_back(e->Field("clip"));
        return clips;
    }
    int Shots() const {
        int n = 0;
        for (const std::string& c : Sounds()) n += c.starts_with("gunshot_") ? 1 : 0;
        return n;
    }

private:
    float W() const { return static_cast<float>(engine->screen().width()); }
    float H() const { return static_cast<float>(engine->screen().height()); }
};

}  // namespace gunstest
