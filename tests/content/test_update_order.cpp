// The game's update order in the real run scene: a soldier laid after the hero's guns (as
// every track set's soldiers are) still takes the hit of the press that spends the last
// bullet, with each of the six guns.
#include "content/enemy_content.h"
#include "content/graph_cache.h"
#include "content/run_scene.h"
#include "content/scenes.h"
#include "enemies/soldier_family.h"
#include "platform/anim/animator.h"
#include "platform/engine/engine.h"
#include "run/game_play.h"
#include "state/pref_keys.h"
#include "weapons/gun_family.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using game::GamePlay;
using game::Korvu_Enemy_01;

// One scripted press: pressed on one frame, released on the next, mid-screen.
class OnePress : public plat::InputSource {
public:
    bool pressNow = false;
    plat::InputState Sample(plat::Engine& engine, plat::GameObject*&) override {
        plat::InputState s;
        s.position = {static_cast<float>(engine.screen().width()) * 0.5f,
                      static_cast<float>(engine.screen().height()) * 0.5f};
        if (pressNow) {
            s.pressBegan = s.pressHeld = true;
            pressNow = false;
            releaseNext_ = true;
        } else if (releaseNext_) {
            s.pressReleased = true;
            releaseNext_ = false;
        }
        return s;
    }

private:
    bool releaseNext_ = false;
};

// The animator of the shown gun, if the shown gun is a `Gun`.
template <class Gun>
plat::Animator* ShownGun(plat::Scene& scene) {
    plat::Animator* found = nullptr;
    scene.ForEachObject([&](plat::GameObject& o) {
        if (!found && o.activeInHierarchy() && o.GetComponent<Gun>()) found = o.GetComponent<plat::Animator>();
    });
    return found;
}

struct GunCase {
    int gun;  // "PresentGun"
    const char* name;
    plat::Animator* (*shown)(plat::Scene&);
    int hitsPerPress;  // on a standing soldier
};

const GunCase kGuns[] = {
    {0, "pistol", &ShownGun<game::FPSPistol>, 1},
    {1, "dual pistol", &ShownGun<game::FPS_Dual_Pistol>, 2},
    {2, "shotgun", &ShownGun<game::FPS_Shot_Gun>, 1},
    {3, "rifle", &ShownGun<game::FPS_Rifle>, 1},
    {4, "SMG", &ShownGun<game::FPS_SMG>, 1},
    {5, "machine gun", &ShownGun<game::FPS_MachineGun>, 1},
};

// The run scene as the game registers it, with the chosen gun, the track held still, and
// a standing soldier laid after the hero, a little ahead of him inside the shooter volume.
struct RunWithSoldier {
    plat::SceneRegistry registry;
    std::unique_ptr<plat::Engine> engine;
    OnePress* input = nullptr;
    GamePlay* gp = nullptr;
    Korvu_Enemy_01* soldier = nullptr;

    explicit RunWithSoldier(int gun) {
        game::RegisterScenes(registry);
        plat::EngineOptions opt;
        opt.seed = 3;
        opt.assetsDir = RV_ASSET_DIR;
        engine = std::make_unique<plat::Engine>(registry, opt);
        auto in = std::make_unique<OnePress>();
        input = in.get();
        engine->SetInputSource(std::move(in));
        engine->prefs().SetInt(game::keys::FirstTime, 1);
        engine->prefs().SetInt(game::keys::PresentGun, gun);
        engine->prefs().SetInt(game::keys::RetryMode, 1);  // no jump video
        engine->LoadSceneNow(game::kRunScene);
        engine->Step();  // the run controller starts and makes the hero with his guns
        gp = GamePlay::instance.Get();
        gp->speed = 0;  // nothing else comes into reach

        plat::Scene& scene = *engine->scene();
        game::GraphCache graphs(scene.ctx().assets);
        auto& block = scene.CreateObject("Block");
        auto& spot = block.CreateChild("SoldierSpot");
        spot.transform().SetLocalPosition({0, game::EnemyTuning::kRailHeight - 1.5f, 8.0f});
        game::DecorateEnemySpot(spot, graphs);
        soldier = block.GetComponentInChildren<Korvu_Enemy_01>();
    }
    RunWithSoldier(const RunWithSoldier&) = delete;  // the engine keeps a reference to `registry`
    RunWithSoldier& operator=(const RunWithSoldier&) = delete;
};

TEST(RunUpdateOrder, TheLastBulletsPressHitsASoldierLaidAfterTheGuns) {
    for (const GunCase& g : kGuns) {
        for (const int bullets : {1, 2}) {
            SCOPED_TRACE(std::string(g.name) + " with " + std::to_string(bullets) + " bullets");
            RunWithSoldier run(g.gun);
            ASSERT_NE(run.soldier, nullptr);
            plat::Animator* gunAnim = g.shown(*run.engine->scene());
            ASSERT_NE(gunAnim, nullptr) << "the shown gun is not the expected class";

            // The bullets raise the gun; wait until it can fire and the volume touches him.
            run.gp->bulletsCount = bullets;
            for (int i = 0; i < 120 && !(run.soldier->canShoot && gunAnim->GetCurrentStateName() == "Idle"); ++i)
                run.engine->Step();
            ASSERT_TRUE(run.soldier->canShoot) << "the soldier is not inside the shooter volume";
            ASSERT_EQ(gunAnim->GetCurrentStateName(), "Idle");
            ASSERT_TRUE(run.gp->gameOngoing && run.gp->BuildingsPan);
            ASSERT_EQ(run.gp->bulletsCount, bullets);

            const int hitPoints = run.soldier->bullets;
            run.input->pressNow = true;
            run.engine->Step();
            EXPECT_EQ(run.gp->bulletsCount, bullets - 1) << "the press spends one bullet";
            EXPECT_EQ(run.soldier->bullets, hitPoints - g.hitsPerPress) << "the press hits the soldier";
        }
    }
}

}  // namespace
