// Enemy soldiers: hits per kind and gun, held-fire pacing, the shielded reactions, the
// death sequence, facing the hero, removal behind the hero and the animation freeze.
#include "enemies/soldier_family.h"
#include "platform/anim/anim_graph.h"
#include "platform/anim/animator.h"
#include "platform/core/audio.h"
#include "platform/core/collider.h"
#include "platform/core/render.h"
#include "state/pref_keys.h"
#include "weapons/test_aim_scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using aimtest::AimScene;
using game::Korvu_Enemy_01;
using game::Korvu_Enemy_kneel;
using game::Korvu_Enemy_Sheild;
using game::SoldierKind;
using plat::GameObject;
using plat::Handle;
using plat::Vec3;

constexpr Vec3 kAhead{0, 17.5f, 10};  // inside the shooter volume
constexpr const char* kDeathClip = "soldier_death";
// Reactions walks this list, so expected results in the tests must be written in this order,
// whatever order the triggers fired in.
const std::vector<std::string> kReactionTriggers = {"Hitting", "Death", "Hitted", "SheildFall"};

// No transitions, so a trigger stays set until the test reads it.
std::shared_ptr<const plat::AnimGraph> Graph(const std::vector<std::string>& triggers) {
    plat::AnimGraphBuilder b("Soldier");
    for (const std::string& t : triggers) b.Trigger(t);
    b.State("Idle", 1.0f).Loop();
    return b.Build().graph;
}

// Plain pointers into objects the scene holds. They say nothing about whether the object still
// exists, so a test that expects a removal takes a Handle first and asks that instead.
struct Group {
    GameObject* group = nullptr;
    GameObject* body = nullptr;
    GameObject* laser = nullptr;
    GameObject* zone = nullptr;
    GameObject* cursor = nullptr;
    GameObject* glow = nullptr;
    GameObject* extra = nullptr;
    plat::Animator* anim = nullptr;
    plat::ParticleSystem* blood = nullptr;
};

// A soldier as a track set lays one out: inside its group, beside its laser, zone and cursor.
template <class T>
Group AddSoldier(AimScene& w, Vec3 at = kAhead) {
    Group g;
    g.group = &w.scene().CreateObject("EnemyGroup");
    g.body = &g.group->CreateChild("Soldier");
    g.body->transform().SetPosition(at);
    g.anim = &g.body->AddComponent<plat::Animator>();
    g.anim->SetGraph(Graph(kReactionTriggers));
    g.body->AddComponent<plat::AudioSource>();
    auto& box = g.body->AddComponent<plat::BoxCollider>();
    box.isTrigger = true;
    box.SetSize({1, 2, 1});
    g.blood = &g.body->CreateChild("Blood").AddComponent<plat::ParticleSystem>();
    g.laser = &g.group->CreateChild("Laser");
    g.zone = &g.group->CreateChild("Targeter");
    g.cursor = &g.group->CreateChild("Curser");
    g.extra = &g.group->CreateChild("Extra");
    g.glow = &g.group->CreateChild("Glow");
    // The glow has its own animator and its own trigger, so a "Shooted" set on death does not show
    // up among the body's reactions.
    g.glow->AddComponent<plat::Animator>().SetGraph(Graph({"Shooted"}));
    // The soldier component goes on after the animator, audio source and collider are in place.
    // Its fields are filled before the caller takes the first Step, so the start code finds them
    // set; that start is what switches extraElements off.
    T& s = g.body->AddComponent<T>();
    s.extraElements = g.extra;
    s.laserRay = g.laser;
    s.targeter = g.zone;
    s.curser = g.cursor;
    s.highlighGlow = g.glow;
    s.blood = g.blood;
    // With a single clip in the list the chosen audioClip can only be this one, which lets the
    // tests count death sounds by name.
    s.audioClips = {{kDeathClip}};
    return g;
}

template <class T>
T& Of(const Group& g) {
    // The component is dereferenced unchecked, so T has to be the type the group was built with.
    return *g.body->GetComponent<T>();
}

// The reactions fired since the last look, in declaration order; clears them.
std::vector<std::string> Reactions(plat::Animator& a) {
    std::vector<std::string> fired;
    // A trigger is a flag, not a counter: two hits that both set "Hitting" between two looks give
    // one entry. Tests that need the number of hits read the blood's playCount or the bullets
    // instead.
    for (const std::string& t : kReactionTriggers)
        if (a.IsTriggerSet(t)) {
            fired.push_back(t);
            a.ResetTrigger(t);
        }
    return fired;
}

// Gives all three kinds the same hit points. The tests call it before adding a soldier, because
// the soldier's own bullets count is filled from these values.
void SetHitPoints(AimScene& w, int hp) { w.gp->enemyStanding = w.gp->enemyKneel = w.gp->enemySheild = hp; }
void SetGun(AimScene& w, int gun) { w.engine->prefs().SetInt(game::keys::PresentGun, gun); }

Group AddKind(AimScene& w, SoldierKind k, Vec3 at = kAhead) {
    switch (k) {
        case SoldierKind::Standing: return AddSoldier<Korvu_Enemy_01>(w, at);
        case SoldierKind::Kneeling: return AddSoldier<Korvu_Enemy_kneel>(w, at);
        case SoldierKind::Shielded: return AddSoldier<Korvu_Enemy_Sheild>(w, at);
    }
    // Reached only for a value outside the three kinds; the group then holds nothing but null
    // pointers.
    return {};
}

// Here bullets means the soldier's remaining hit points, not ammunition. It can drop below zero,
// since a hit may still land on a corpse.
int Bullets(const Group& g, SoldierKind k) {
    switch (k) {
        case SoldierKind::Standing: return Of<Korvu_Enemy_01>(g).bullets;
        case SoldierKind::Kneeling: return Of<Korvu_Enemy_kneel>(g).bullets;
        case SoldierKind::Shielded: return Of<Korvu_Enemy_Sheild>(g).bullets;
    }
    return 0;
}

TEST(Soldiers, TheFamilyTableNamesEachKindsHitPointsAndPressRule) {
    EXPECT_EQ(game::Traits(SoldierKind::Standing).component, "Korvu_Enemy_01");
    EXPECT_EQ(game::Traits(SoldierKind::Kneeling).component, "Korvu_Enemy_kneel");
    EXPECT_EQ(game::Traits(SoldierKind::Shielded).component, "Korvu_Enemy_Sheild");
    AimScene w;
    // Three different values, so a kind that read another kind's hit points would be caught.
    w.gp->enemyStanding = 2;
    w.gp->enemyKneel = 3;
    w.gp->enemySheild = 4;
    Group a = AddKind(w, SoldierKind::Standing);
    Group b = AddKind(w, SoldierKind::Kneeling);
    Group c = AddKind(w, SoldierKind::Shielded);
    w.Step();
    EXPECT_EQ(Bullets(a, SoldierKind::Standing), 2);
    EXPECT_EQ(Bullets(b, SoldierKind::Kneeling), 3);
    EXPECT_EQ(Bullets(c, SoldierKind::Shielded), 4);
    EXPECT_FALSE(a.extra->activeSelf()) << "extra elements are switched off on start";
    EXPECT_EQ(Of<Korvu_Enemy_01>(a).audioClip.name, kDeathClip);
    EXPECT_EQ(Of<Korvu_Enemy_01>(a).anim.Get(), a.anim);
    EXPECT_TRUE(Of<Korvu_Enemy_01>(a).canShoot) << "the shooter volume touches it";
}

TEST(Soldiers, PressesNeededDependOnKindAndGun) {
    // presses is the exact number of taps that kills, and bulletsAfter is what the soldier has
    // left at that moment.
    struct Case {
        SoldierKind kind;
        int gun, hp, presses, bulletsAfter;
    };
    // Among these rows gun 1 lands two hits per press on a standing soldier and one on the other
    // kinds. Standing with 3 hit points goes 3 to 1 on the first press and 1 to -1 on the second,
    // hence two presses and -1; kneeling with 2 goes 2, 1, 0 and also needs two.
    const Case cases[] = {
        {SoldierKind::Standing, 0, 2, 2, 0},  {SoldierKind::Standing, 1, 2, 1, 0},
        {SoldierKind::Standing, 1, 3, 2, -1}, {SoldierKind::Standing, 3, 1, 1, 0},
        {SoldierKind::Kneeling, 1, 2, 2, 0},  {SoldierKind::Kneeling, 0, 1, 1, 0},
        {SoldierKind::Shielded, 1, 3, 3, 0},  {SoldierKind::Shielded, 5, 2, 2, 0},
        // A stored number that is not a gun is gun 0: one hit per press.
        {SoldierKind::Standing, 7, 2, 2, 0},  {SoldierKind::Standing, -1, 2, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(game::Traits(c.kind).component) + " gun " + std::to_string(c.gun) + " hp " +
                     std::to_string(c.hp));
        // A fresh scene for each row keeps the stored gun, the kill count and earlier corpses from
        // leaking into the next one.
        AimScene w;
        SetGun(w, c.gun);
        SetHitPoints(w, c.hp);
        Group g = AddKind(w, c.kind);
        w.Step();
        for (int p = 0; p < c.presses; ++p) {
            // Checked ahead of each press, so a soldier that dies a press too early fails the test
            // just as one that dies too late does.
            EXPECT_EQ(w.gp->deadCount, 0) << "still alive before press " << p + 1;
            w.Tap(w.Inside());
        }
        EXPECT_EQ(w.gp->deadCount, 1);
        EXPECT_EQ(Bullets(g, c.kind), c.bulletsAfter);
        w.Tap(w.Inside());
        EXPECT_EQ(Bullets(g, c.kind), c.bulletsAfter) << "the corpse is no longer shootable";
        EXPECT_EQ(w.gp->deadCount, 1);
    }
}

TEST(Soldiers, GunOneLandsTwoHitsPerPressOnAStandingSoldier) {
    AimScene w;
    SetGun(w, 1);
    SetHitPoints(w, 3);
    Group g = AddSoldier<Korvu_Enemy_01>(w);
    w.Step();
    w.Tap(w.Inside());
    EXPECT_EQ(Of<Korvu_Enemy_01>(g).bullets, 1);
    // Blood plays once per hit, so it shows both hits of the press, while the "Hitting" flag below
    // can show only one entry for them.
    EXPECT_EQ(g.blood->playCount(), 2);
    EXPECT_EQ(Reactions(*g.anim), std::vector<std::string>{"Hitting"});
    w.Tap(w.Inside());
    // The first hit kills; the second lands on the corpse without a second kill.
    EXPECT_EQ(Of<Korvu_Enemy_01>(g).bullets, -1);
    EXPECT_EQ(g.blood->playCount(), 4);
    // Listed in kReactionTriggers order, not firing order. Death belongs to the hit that takes
    // bullets from 1 to 0; the hit on the corpse still sets "Hitting", as the scheduled-hit test
    // below shows in isolation.
    EXPECT_EQ(Reactions(*g.anim), (std::vector<std::string>{"Hitting", "Death"}));
    EXPECT_EQ(w.gp->deadCount, 1);
}

TEST(Soldiers, PressesThatDoNotCountLeaveTheSoldierUnhurt) {
    enum class Fault { OutsideTop, OutsideSide, NoBullets, RunOff, Untouched };
    const Fault faults[] = {Fault::OutsideTop, Fault::OutsideSide, Fault::NoBullets, Fault::RunOff, Fault::Untouched};
    for (const Fault f : faults) {
        SCOPED_TRACE(static_cast<int>(f));
        AimScene w;
        SetHitPoints(w, 2);
        // The untouched soldier stands ten units past the reach of the shooter volume, so the
        // press itself is good and only the missing contact can stop it.
        Group g = AddSoldier<Korvu_Enemy_01>(w, f == Fault::Untouched ? Vec3{0, 17.5f, aimtest::kReach + 10} : kAhead);
        w.Step();
        // These two faults are applied after the first Step, so the soldier has started normally
        // and the fault affects the press alone.
        if (f == Fault::NoBullets) w.gp->bulletsCount = 0;
        if (f == Fault::RunOff) w.gp->gameOngoing = false;
        const plat::Vec2 at = f == Fault::OutsideTop ? w.OutsideTop() : f == Fault::OutsideSide ? w.OutsideSide() : w.Inside();
        w.Tap(at);
        EXPECT_EQ(Of<Korvu_Enemy_01>(g).bullets, 2);
        EXPECT_EQ(g.blood->playCount(), 0);
    }
}

TEST(Soldiers, AHeldContinuousGunLandsOneHitPerQuarterSecond) {
    AimScene w;
    SetHitPoints(w, 4);
    Group g = AddSoldier<Korvu_Enemy_01>(w);
    w.Step();
    w.gp->continousShooting = true;
    w.Begin(w.Inside());
    ASSERT_EQ(Of<Korvu_Enemy_01>(g).bullets, 3) << "the press hit";
    EXPECT_FALSE(Of<Korvu_Enemy_01>(g).shootAgain) << "a held hit is scheduled";
    std::vector<double> hitTimes;
    const double pressed = w.engine->time().time();
    int last = 3;
    // The cap only stops a broken run from looping forever. Three held hits at no more than 0.25 s
    // plus two frames take about 0.88 s, or 40 frames at 45 per second, so 60 leaves room.
    for (int i = 0; i < 60 && w.gp->deadCount == 0; ++i) {
        w.Hold(w.Inside());
        if (Of<Korvu_Enemy_01>(g).bullets != last) {
            last = Of<Korvu_Enemy_01>(g).bullets;
            hitTimes.push_back(w.engine->time().time());
        }
    }
    ASSERT_EQ(hitTimes.size(), 3u) << "four hit points die on the third held hit";
    // At 45 frames per second the 0.25 s delay is 11.25 frames, so a hit can land on the 12th
    // frame at the earliest. The upper bound of 13.25 frames also admits the 13th but not a 14th.
    const double frame = 1.0 / 45.0;
    double prev = pressed;
    for (const double t : hitTimes) {
        EXPECT_GE(t - prev, 0.25 - 1e-6);
        // Frame granularity of the delay, plus the frame in which the next hit is armed.
        EXPECT_LE(t - prev, 0.25 + 2 * frame + 1e-6);
        prev = t;
    }
    EXPECT_EQ(w.gp->deadCount, 1);
}

TEST(Soldiers, AHitScheduledBeforeDeathLandsOnTheCorpseWithoutASecondKill) {
    for (const SoldierKind k : {SoldierKind::Standing, SoldierKind::Shielded}) {
        SCOPED_TRACE(game::Traits(k).component);
        AimScene w;
        SetHitPoints(w, 2);
        Group g = AddKind(w, k);
        w.Step();
        w.gp->continousShooting = true;
        w.Begin(w.Inside());  // a hit, and a held one scheduled
        w.Release(w.Inside());
        w.Begin(w.Inside());  // kills before the scheduled one lands
        ASSERT_EQ(w.gp->deadCount, 1);
        // Called for its side effect: it clears the triggers of the two presses, so the later look
        // sees what the scheduled hit alone has set.
        Reactions(*g.anim);
        const int bloodBefore = g.blood->playCount();
        w.Release(w.Inside());
        // Fifteen frames are about 0.33 s, longer than the quarter second delay. Bullets have gone
        // 2, 1, 0 by the presses, and the scheduled hit makes it -1; neither the release nor the
        // death cancels it.
        w.Step(15);
        EXPECT_EQ(Bullets(g, k), -1);
        EXPECT_EQ(g.blood->playCount(), bloodBefore + 1);
        // Both kinds bleed when the corpse is hit, but only the standing one still reacts.
        const auto expected = k == SoldierKind::Standing ? std::vector<std::string>{"Hitting"} : std::vector<std::string>{};
        EXPECT_EQ(Reactions(*g.anim), expected);
        EXPECT_EQ(w.gp->deadCount, 1);
    }
}

TEST(Soldiers, AShieldedSoldierStaggersDropsItsShieldStaggersAndDies) {
    AimScene w;
    SetHitPoints(w, 4);
    Group g = AddSoldier<Korvu_Enemy_Sheild>(w);
    w.Step();
    // One inner list per tap, taking bullets from 4 to 0. The comparison is exact, so the killing
    // tap must set "Death" without another stagger alongside it.
    const std::vector<std::vector<std::string>> expected = {{"Hitted"}, {"SheildFall"}, {"Hitted"}, {"Death"}};
    for (const auto& e : expected) {
        w.Tap(w.Inside());
        EXPECT_EQ(Reactions(*g.anim), e);
    }
    EXPECT_TRUE(Of<Korvu_Enemy_Sheild>(g).hitted);
    EXPECT_TRUE(Of<Korvu_Enemy_Sheild>(g).sheildFallen);
    EXPECT_EQ(w.gp->deadCount, 1);
}

TEST(Soldiers, DeathCountsOneKillAndSwitchesOffTheTargeting) {
    for (const bool vibration : {true, false}) {
        SCOPED_TRACE(vibration ? "vibration on" : "vibration off");
        AimScene w;
        w.manager().SetVibrationOn(vibration);
        SetHitPoints(w, 1);
        Group g = AddSoldier<Korvu_Enemy_kneel>(w);
        // Taken before the kill, because a Handle turns false once the collider is destroyed and a
        // plain pointer would not.
        const Handle<plat::Collider> col(g.body->GetComponent<plat::Collider>());
        w.Step();
        // Drops whatever start-up logged and resets enemyDead, so the checks below can only be met
        // by this kill.
        w.engine->events().Clear();
        w.gp->enemyDead = false;
        w.Begin(w.Inside());
        EXPECT_EQ(w.gp->deadCount, 1);
        EXPECT_TRUE(w.gp->enemyDead);
        const auto vib = w.engine->events().OfKind("vibration");
        if (vibration) {
            ASSERT_EQ(vib.size(), 1u);
            EXPECT_EQ(vib[0]->Field("ms"), "35");
        } else {
            EXPECT_TRUE(vib.empty());
        }
        EXPECT_FALSE(g.laser->activeSelf());
        EXPECT_FALSE(g.zone->activeSelf());
        EXPECT_FALSE(g.cursor->activeSelf());
        EXPECT_FALSE(Of<Korvu_Enemy_kneel>(g).canShoot);
        EXPECT_TRUE(g.glow->GetComponent<plat::Animator>()->IsTriggerSet("Shooted"));
        EXPECT_EQ(w.Sounds(kDeathClip), 1);
        // The other effects are checked right after the press; the collider's removal is checked
        // one step later.
        w.Step();
        EXPECT_FALSE(col) << "the collider is gone";
    }
}

TEST(Soldiers, WithNoDeathClipsTheSoldierDiesSilently) {
    AimScene w;
    SetHitPoints(w, 1);
    Group g = AddSoldier<Korvu_Enemy_01>(w);
    // Emptied before the first Step, so the soldier starts with no clip to choose from.
    Of<Korvu_Enemy_01>(g).audioClips.clear();
    w.Step();
    w.Begin(w.Inside());
    EXPECT_EQ(w.gp->deadCount, 1);
    EXPECT_FALSE(Of<Korvu_Enemy_01>(g).audioClip);
    EXPECT_EQ(w.Sounds(kDeathClip), 0);
    EXPECT_FALSE(g.laser->activeSelf()) << "the rest of the death sequence still runs";
}

TEST(Soldiers, TurnsToFaceTheHeroOnlyWhileAheadOfIt) {
    AimScene w;
    Group ahead = AddSoldier<Korvu_Enemy_01>(w, {5, 17.5f, 10});
    Group level = AddSoldier<Korvu_Enemy_01>(w, {5, 17.5f, 0});
    const plat::Quat levelBefore = level.body->transform().rotation();
    w.Step();
    const Vec3 hero = w.gp->shootingPoint;
    // The soldier looks at a point 0.25 ahead of the hero. For a hero at x 0, z 0 this is
    // atan2(9.75, 5), about 62.9 degrees from the x axis; the -(angle + 90) below turns it into a
    // yaw of about -152.9, whose forward points back along x and z towards that point.
    const float angle = std::atan2(10 - (hero.z + 0.25f), 5 - hero.x) * plat::kRad2Deg;
    EXPECT_NEAR(Of<Korvu_Enemy_01>(ahead).angle, angle, 1e-3f);
    const Vec3 want = plat::Quat::Euler(0, -(angle + 90), 0) * Vec3{0, 0, 1};
    const Vec3 got = ahead.body->transform().forward();
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.z, want.z, 1e-3f);
    // This soldier is level with the hero, so the point 0.25 ahead lies past it and the angle is
    // not positive. It must then keep the rotation it had before the step.
    EXPECT_LE(Of<Korvu_Enemy_01>(level).angle, 0);
    // Compares forward vectors rather than quaternions, since a quaternion and its negative
    // describe the same rotation.
    const Vec3 lf = level.body->transform().forward(), lb = levelBefore * Vec3{0, 0, 1};
    EXPECT_NEAR(lf.x, lb.x, 1e-5f);
    EXPECT_NEAR(lf.z, lb.z, 1e-5f);
}

TEST(Soldiers, TheWholeGroupGoesOnceTheSoldierIsHalfAUnitBehind) {
    struct Case {
        float z;
        bool removed;
    };
    // The first two rows sit on either side of the limit: -0.49 stays, and exactly -0.5 already
    // counts as behind.
    for (const Case c : {Case{-0.49f, false}, Case{-0.5f, true}, Case{-3.0f, true}}) {
        SCOPED_TRACE(c.z);
        AimScene w;
        Group g = AddSoldier<Korvu_Enemy_Sheild>(w, {0, 17.5f, c.z});
        // The laser is a sibling of the soldier, not its child, so its going shows that the whole
        // group was removed and not just the body.
        const Handle<GameObject> group(g.group), laser(g.laser);
        w.Step(2);
        EXPECT_EQ(static_cast<bool>(group), !c.removed);
        EXPECT_EQ(static_cast<bool>(laser), !c.removed);
    }
}

TEST(Soldiers, AnimationIsFrozenWhileTheRunIsNotOn) {
    AimScene w;
    Group g = AddSoldier<Korvu_Enemy_01>(w);
    w.Step();
    EXPECT_TRUE(g.anim->enabled());
    w.gp->gameOngoing = false;
    w.Step();
    EXPECT_FALSE(g.anim->enabled());
    // The freeze must be reversible: the animator's enabled flag follows gameOngoing in both
    // directions.
    w.gp->gameOngoing = true;
    w.Step();
    EXPECT_TRUE(g.anim->enabled());
}

}  // namespace
