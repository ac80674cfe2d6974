// The enemies as authored: each spot's enemy in a small run with the real hero and the
// real graphs. Gunmen's lasers find the hero's target box wherever he stands in their
// zone, soldiers die through their graphs and take their group with them, and a heavy
// gun downs a helicopter and its flipper.
#include "../run/test_world_scene.h"
#include "content/enemy_content.h"
#include "content/run_scene.h"
#include "enemies/cop_shooter.h"
#include "enemies/enemy_ray_cast.h"
#include "enemies/enemy_targeter.h"
#include "enemies/heli_copter.h"
#include "enemies/soldier_family.h"
#include "enemies/target_anim.h"
#include "enemies/target_anim_controller.h"
#include "platform/anim/animator.h"
#include "platform/core/audio.h"
#include "platform/core/collider.h"
#include "platform/core/render.h"
#include "run/flipper_box.h"
#include "run/world_names.h"
#include "weapons/lock_on.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using game::EnemyTuning;
using worldtest::WorldScene;

// Taps on demand: press on one frame, release on the next, in the middle of the screen.
class TapInput : public plat::InputSource {
public:
    int tapsLeft = 0;
    plat::InputState Sample(plat::Engine& engine, plat::GameObject*&) override {
        plat::InputState s;
        s.position = {static_cast<float>(engine.screen().width()) * 0.5f,
                      static_cast<float>(engine.screen().height()) * 0.4f};
        if (held_) {
            s.pressReleased = true;
            held_ = false;
        } else if (tapsLeft > 0) {
            s.pressBegan = s.pressHeld = true;
            held_ = true;
            --tapsLeft;
        }
        return s;
    }

private:
    bool held_ = false;
};

// The real hero and one enemy spot at (x, y) in a street block far ahead of him, out of
// everyone's reach until Bring() puts it nearer; the world stands still otherwise. The
// hero carries plenty of bullets.
struct EnemyRun {
    std::unique_ptr<WorldScene> world;
    TapInput* input = nullptr;
    plat::GameObject* block = nullptr;
    plat::GameObject* spot = nullptr;

    static constexpr float kFarAway = 300.0f;

    EnemyRun(const std::string& spotName, plat::Vec3 at, int gun = 0) {
        world = std::make_unique<WorldScene>(
            [&](plat::Scene& s, game::GamePlay& gp) {
                auto graphs = std::make_shared<game::GraphCache>(s.ctx().assets);
                gp.player = game::HeroTemplate(graphs);
                block = &s.CreateObject("Block");
                block->transform().SetPosition({0, 0, kFarAway});
                spot = &block->CreateChild(spotName);
                spot->transform().SetLocalPosition(at);
                game::DecorateEnemySpot(*spot, *graphs);
            },
            worldtest::Switches{true, true, gun, 3});
        auto tap = std::make_unique<TapInput>();
        input = tap.get();
        world->engine->SetInputSource(std::move(tap));
        world->Step();  // the hero's own start
        world->gp->bulletsCount = 100;
    }

    // Puts the block `ahead` units in front of the hero, standing at `heroX`, and lets
    // everyone look for a few frames.
    void Bring(float ahead, float heroX) {
        hero().transform().SetPosition({heroX, EnemyTuning::kRailHeight, 0});
        block->transform().SetPosition({0, 0, ahead});
        world->Step(3);
    }

    plat::GameObject& hero() { return *world->gp->newPlayer; }
    void Tap(int n) {
        for (int i = 0; i < n; ++i) {
            input->tapsLeft = 1;
            world->Step(2);
        }
    }
    template <class T>
    T* Find() {
        T* found = nullptr;
        world->scene().ForEachObject([&](plat::GameObject& o) {
            if (!found && !o.destroyed())
                if (auto* c = o.GetComponent<T>()) found = c;
        });
        return found;
    }
};

struct LaserCase {
    const char* spot;
    plat::Vec3 at;
    const char* what;
};

const LaserCase kLaserCases[] = {
    {"SoldierSpot", {22, 14, 0}, "standing on a ledge"},
    {"KneelSpot", {-22, 14, 0}, "kneeling on a ledge"},
    {"ShieldSpot", {22, 14, 0}, "behind a shield"},
    {"SoldierSpot", {16, 20, 0}, "on an overpass"},
    {"GunmanSpot", {-24, 22, 0}, "on a perch by a wall"},
    {"GunmanSpot", {18.5f, 22, 0}, "on a gantry over the rails"},
};

// Whatever the kind, a gunman sees the hero from inside his zone, at the distances where
// the laser is meant to cross the rail, from his own lane and from the middle.
TEST(EnemyContent, EveryGunmanSeesTheHeroFromHisLaneAndFromTheMiddle) {
    for (const LaserCase& c : kLaserCases) {
        for (const float heroX : {std::clamp(c.at.x, -22.0f, 22.0f), 0.0f}) {
            for (const float distance : {EnemyTuning::kAimDistance - 3, EnemyTuning::kAimDistance + 3}) {
                const float lateral = std::fabs(heroX - c.at.x);
                if (lateral >= distance) continue;
                const float ahead = std::sqrt(distance * distance - lateral * lateral);
                if (ahead < EnemyTuning::kZoneNear + 1 || ahead > EnemyTuning::kZoneFar - 1) continue;
                SCOPED_TRACE(std::string(c.what) + ", hero at x " + std::to_string(heroX) + ", " +
                             std::to_string(distance) + " units off");
                EnemyRun run(c.spot, c.at);
                run.Bring(ahead, heroX);  // he turns to face the hero, who enters the zone; the laser looks
                const auto* laser = run.Find<game::EnemyRayCast>();
                ASSERT_NE(laser, nullptr);
                const auto* cursor = laser->tarCur.Get();
                ASSERT_NE(cursor, nullptr);
                EXPECT_TRUE(cursor->canShootNow) << "the laser does not find Korvu_TheTargeter";
                const auto* zone = laser->enemyTarget.Get();
                ASSERT_NE(zone, nullptr);
                EXPECT_TRUE(zone->canShoot) << "the hero is not inside the zone";
                EXPECT_TRUE(cursor->gameObject().activeSelf()) << "the cursor is not shown";
            }
        }
    }
}

TEST(EnemyContent, ASoldierOnTheFarSideNeitherAimsNorSees) {
    EnemyRun run("SoldierSpot", {22, 14, 0});
    run.Bring(20, -22);
    const auto* soldier = run.Find<game::Korvu_Enemy_01>();
    ASSERT_TRUE(soldier && soldier->curser.Get() && soldier->targeter.Get());
    const auto* cursor = soldier->curser->GetComponent<game::TargetAnimController>();
    const auto* zone = soldier->targeter->GetComponent<game::EnemyTargeter>();
    ASSERT_TRUE(cursor && zone);
    EXPECT_FALSE(zone->canShoot);
    EXPECT_FALSE(cursor->gameObject().activeSelf());
    EXPECT_FALSE(cursor->canShootNow);
}

// Lock-on follows the gun's reach and nothing else: a gunman far off is not locked, one the
// next shot hits is (his halo turns red, the crosshair's mark shows), and the dead are not;
// the hits it takes to kill him are the pistol's three, as without it.
TEST(EnemyContent, LockOnShowsWhileTheNextShotHitsAndChangesNoHit) {
    EnemyRun run("SoldierSpot", {22, 14, 0});
    auto& mark = run.world->scene().CreateObject("Mark");
    auto& sight = run.world->scene().CreateObject("Sight").AddComponent<game::LockOnMark>();
    sight.mark = &mark;
    run.world->Step();
    auto* soldier = run.Find<game::Korvu_Enemy_01>();
    ASSERT_NE(soldier, nullptr);
    plat::GameObject* glow = soldier->gameObject().FindChild("Glow");
    ASSERT_NE(glow, nullptr);
    auto* halo = glow->GetComponent<plat::SpriteRenderer>();
    ASSERT_NE(halo, nullptr);
    EXPECT_FALSE(soldier->canShoot);
    EXPECT_FALSE(mark.activeSelf());
    EXPECT_EQ(halo->sprite, "enemy_glow");

    run.Bring(20, 22);
    ASSERT_TRUE(soldier->canShoot);
    EXPECT_TRUE(mark.activeSelf());
    EXPECT_EQ(halo->sprite, "enemy_glow_locked");

    run.world->gp->gameOngoing = false;  // paused or over: no shot can be fired
    run.world->Step();
    EXPECT_FALSE(mark.activeSelf());
    run.world->gp->gameOngoing = true;

    run.Tap(2);
    EXPECT_EQ(soldier->bullets, 1) << "two hits of three";
    EXPECT_TRUE(mark.activeSelf());
    run.Tap(1);
    EXPECT_EQ(run.world->gp->deadCount, 1);
    EXPECT_FALSE(mark.activeSelf()) << "the dead are no target";
    if (glow = soldier->gameObject().FindChild("Glow"); glow) {
        EXPECT_EQ(glow->GetComponent<plat::SpriteRenderer>()->sprite, "enemy_glow");
    }
}

// Lined up with the pistol (3, 4 and 6 hits), each kind reacts through its own graph and
// dies on its last hit; the glow plays out and goes, the targeting parts switch off, and
// the group leaves once the body is behind the hero.
TEST(EnemyContent, SoldiersReactAndDieThroughTheirGraphsAndTheirGroupGoes) {
    struct Case {
        const char* spot;
        std::vector<std::string> states;  // the body's state after each hit
    };
    const Case cases[] = {
        {"SoldierSpot", {"Hit", "Hit", "Death"}},
        {"KneelSpot", {"Hit", "Hit", "Hit", "Death"}},
        {"ShieldSpot", {"Stagger", "ShieldFall", "Stagger", "Stagger", "Stagger", "Death"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spot);
        EnemyRun run(c.spot, {22, 14, 0});
        run.Bring(20, 22);
        plat::GameObject* body = nullptr;
        game::Korvu_Enemy_01* standing = run.Find<game::Korvu_Enemy_01>();
        game::Korvu_Enemy_kneel* kneeling = run.Find<game::Korvu_Enemy_kneel>();
        game::Korvu_Enemy_Sheild* shielded = run.Find<game::Korvu_Enemy_Sheild>();
        if (standing) body = &standing->gameObject();
        if (kneeling) body = &kneeling->gameObject();
        if (shielded) body = &shielded->gameObject();
        ASSERT_NE(body, nullptr);
        auto* anim = body->GetComponent<plat::Animator>();
        ASSERT_NE(anim, nullptr);
        const auto bodyHandle = plat::Handle<plat::GameObject>(body);
        plat::GameObject* glow = body->FindChild("Glow");
        ASSERT_NE(glow, nullptr);
        const auto glowHandle = plat::Handle<plat::GameObject>(glow);

        for (std::size_t i = 0; i < c.states.size(); ++i) {
            run.Tap(1);
            EXPECT_EQ(anim->GetCurrentStateName(), c.states[i]) << "after hit " << i + 1;
            if (i + 1 < c.states.size()) run.world->Step(8);  // the reaction plays out
        }
        EXPECT_EQ(run.world->gp->deadCount, 1);
        run.world->Step(30);
        EXPECT_FALSE(glowHandle.Get()) << "the glow's burst removes it";
        for (const char* part : {"Laser", "Cursor"})
            EXPECT_FALSE(body->FindChild(part)->activeSelf()) << part;
        EXPECT_EQ(body->GetComponent<plat::Collider>(), nullptr);

        run.block->transform().SetPosition({0, 0, -0.6f});
        run.world->Step(2);
        EXPECT_FALSE(bodyHandle.Get()) << "the group leaves once behind the hero";
        EXPECT_TRUE(run.spot && !run.spot->destroyed()) << "only the group goes, not its spot";
    }
}

TEST(EnemyContent, AHeavyGunDownsTheHelicopterAndItsFlipperALightOneCannot) {
    for (const int gun : {2, 5}) {
        SCOPED_TRACE("gun " + std::to_string(gun));
        EnemyRun run("HeliSpot", {0, 34, 0}, gun);
        run.Bring(15, 0);
        auto* heli = run.Find<game::HeliCopter>();
        ASSERT_NE(heli, nullptr);
        auto* sound = heli->audioSource.Get();
        ASSERT_NE(sound, nullptr);
        EXPECT_TRUE(sound->isPlaying()) << "the rotor is heard from the start";
        ASSERT_TRUE(heli->canShoot) << "the shooter volume reaches the helicopter from the rail";
        ASSERT_TRUE(heli->flipper.Get());
        EXPECT_TRUE(heli->flipper->CompareTag(game::world::FlipperTag));
        EXPECT_NE(heli->flipper->GetComponent<game::FlipperBox>(), nullptr);
        const auto flipper = heli->flipper;
        run.Tap(EnemyTuning::kHeliHits + 1);
        EXPECT_EQ(heli->copterAlive, gun < 4);
        EXPECT_EQ(static_cast<bool>(flipper.Get()), gun < 4);
        if (gun >= 4) {
            auto* anim = heli->GetComponent<plat::Animator>();
            EXPECT_EQ(anim->GetCurrentStateName(), "Crash");
            run.world->Step(80);
            EXPECT_EQ(anim->GetCurrentStateName(), "Wreck");
            EXPECT_FALSE(heli->gameObject().FindChild("Body")->activeSelf());
        }
    }
}

// Flying straight at a cop across the middle of the street keeps the hero in sight for
// long enough to end the run; a step aside is out of sight.
TEST(EnemyContent, ACopWatchesTheMiddleOfTheStreetLongEnoughToEndAStraightRun) {
    EnemyRun run("CopSpot", {0, 0, 0});
    const auto* zone = run.Find<game::CopShooter>();
    ASSERT_NE(zone, nullptr);
    plat::Vec3 lo, hi;
    zone->gameObject().GetComponent<plat::Collider>()->WorldBounds(lo, hi);
    EXPECT_LT(lo.y, EnemyTuning::kRailHeight);
    EXPECT_GT(hi.y, EnemyTuning::kRailHeight);
    EXPECT_LT(lo.x, -1.0f);
    EXPECT_GT(hi.x, 1.0f);
    EXPECT_LT(hi.x, 6.0f) << "a side lane is out of the cop's sight";
    const float topSpeed = game::RunTuning::kGameSpeed;
    EXPECT_GT((hi.z - lo.z) / topSpeed, 69.0f * worldtest::kFrame) << "a straight run gets through alive";
    const auto* countdown = run.Find<game::TargetAnim>();
    ASSERT_NE(countdown, nullptr);
    EXPECT_TRUE(countdown->gameObject().activeInHierarchy()) << "hidden, it would never reset";
}

}  // namespace
