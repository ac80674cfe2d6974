// Gunmen: the laser's verdict, the cursor's cycle in and out of the zone, and the two
// shots from wound to run over.
#include "../run/test_world_scene.h"
#include "enemies/enemy_ray_cast.h"
#include "enemies/enemy_targeter.h"
#include "enemies/target_anim_controller.h"
#include "platform/anim/anim_graph.h"
#include "platform/anim/animator.h"
#include "platform/core/collider.h"
#include "platform/core/render.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using worldtest::WorldScene;
// Seconds at speed 1. CycleFrames derives its waits from this, so the graph and the waits stay in
// step.
constexpr float kTargetsLength = 0.5f;

// The event position is a fraction of the state, so 1.0 fires "angleCompleted" at its end.
// "Targets" neither loops nor has a transition, which means any repeat of the aim has to come from
// the controller and not from the graph.
std::shared_ptr<const plat::AnimGraph> CursorGraph() {
    return plat::AnimGraphBuilder("Cursor")
        .State("Targets", kTargetsLength)
        .Event(1.0f, "angleCompleted")
        .State("Idle", 1.0f)
        .Build()
        .graph;
}
// Without a transition nothing consumes the trigger, so it is still set when the test looks.
std::shared_ptr<const plat::AnimGraph> TriggerGraph(const std::string& trigger) {
    return plat::AnimGraphBuilder(trigger).Trigger(trigger).State("Idle", 1.0f).Loop().Build().graph;
}

// The cursor's entry state is "Targets": showing the cursor on entering a zone rewinds
// its animator to the entry state, which is what restarts the aim on every visit.
// One gunman: his animated body with the cursor as a child, a zone, a laser looking
// down +z at a box ten units ahead, and a muzzle flash.
struct Gunman {
    plat::Animator* body = nullptr;
    plat::GameObject* cursor = nullptr;
    game::TargetAnimController* tac = nullptr;
    game::EnemyTargeter* zone = nullptr;
    game::EnemyRayCast* laser = nullptr;
    plat::Animator* flash = nullptr;
    plat::GameObject* seen = nullptr;

    void Build(plat::Scene& s, const std::string& id, float x, const std::string& seenName) {
        auto& man = s.CreateObject("Gunman" + id);
        man.transform().SetPosition({x, 0, 0});
        body = &man.AddComponent<plat::Animator>();
        body->SetGraph(TriggerGraph("Firing"));
        // No field hands the body's animator to the controller. The cursor's place under the man
        // is the link between them, so it has to stay his child.
        cursor = &man.CreateChild("Cursor");
        cursor->AddComponent<plat::Animator>().SetGraph(CursorGraph());
        tac = &cursor->AddComponent<game::TargetAnimController>();
        auto& fx = s.CreateObject("Flash" + id);
        flash = &fx.AddComponent<plat::Animator>();
        flash->SetGraph(TriggerGraph("Fire"));
        tac->copFire = &fx;
        tac->audioClp = {"gunshot_enemy", 0.5f};
        auto& z = s.CreateObject("Zone" + id);
        // Fifty units behind the laser's origin: the ray runs towards +z and must meet the seen
        // box, not the zone's own collider.
        z.transform().SetPosition({x, 0, -50});
        z.AddComponent<plat::BoxCollider>().isTrigger = true;
        zone = &z.AddComponent<game::EnemyTargeter>();
        zone->cursur = cursor;
        auto& l = s.CreateObject("Laser" + id);
        l.transform().SetPosition({x, 0, 0});
        l.AddComponent<plat::LineRenderer>();
        laser = &l.AddComponent<game::EnemyRayCast>();
        // The laser gets plain objects here and finds the components on them itself; the first
        // laser test checks that enemyTarget and tarCur ended up as this zone and this controller.
        laser->shooterCol = &z;
        laser->targetObj = cursor;
        // The laser's verdict depends on the name of this box, so seenName decides whether the
        // gunman has a clear line.
        seen = &s.CreateObject(seenName);
        seen->transform().SetPosition({x, 0, 10});
        seen->AddComponent<plat::BoxCollider>();
    }
    plat::Animator& CursorAnim() const { return *cursor->GetComponent<plat::Animator>(); }
};

struct Targeting {
    std::vector<Gunman> men;
    plat::BoxCollider* hero = nullptr;
    plat::BoxCollider* other = nullptr;
    std::unique_ptr<WorldScene> w;

    explicit Targeting(std::vector<std::string> seen, float cursurTime = 1.0f, int distance = 0) {
        men.resize(seen.size());
        w = std::make_unique<WorldScene>([&](plat::Scene& s, game::GamePlay& gp) {
            gp.audioScr = &gp.gameObject().AddComponent<plat::AudioSource>();
            auto& h = s.CreateObject("HeroBody");
            h.SetTag("Hero");
            // Hero and stranger are parked 500 units away from the lasers and zones, so nothing
            // touches by accident and a zone is entered only when a test calls its handler.
            h.transform().SetPosition({0, 500, 0});
            hero = &h.AddComponent<plat::BoxCollider>();
            auto& o = s.CreateObject("Stranger");
            o.transform().SetPosition({0, -500, 0});
            other = &o.AddComponent<plat::BoxCollider>();
        });
        // The gunmen come after the run controller's start, so they read these at theirs.
        w->gp->cursurTime = cursurTime;
        w->gp->distanceTravelled = distance;
        // Gunmen stand 100 units apart in x, which keeps each laser on its own box.
        for (std::size_t i = 0; i < seen.size(); ++i)
            men[i].Build(w->scene(), std::to_string(i), 100.0f * static_cast<float>(i), seen[i]);
        // This step lets the gunmen start. The log is cleared afterwards so that Gunshots, which
        // counts every sound event, begins at zero.
        w->Step();
        w->engine->events().Clear();
    }
    void Enter(std::size_t i = 0) { men[i].zone->OnTriggerEnter(*hero); }
    void Exit(std::size_t i = 0) { men[i].zone->OnTriggerExit(*hero); }
    int Gunshots() { return static_cast<int>(w->Events("sound").size()); }
    // Frames until the cursor's first cycle completes, plus one.
    int CycleFrames() const {
        const float speed = men[0].CursorAnim().speed;
        // At speed 0.65 the half second state takes about 0.77 s. The cast rounds down, so one
        // added frame covers the fraction and the other is the spare. Reading the first gunman's
        // speed is enough, because all of them start with the same distance and cursurTime.
        return static_cast<int>(kTargetsLength / (speed * worldtest::kFrame)) + 2;
    }
};

TEST(EnemyRayCast, LaserLineIsAThirdOfTheRayAndTheVerdictFollowsTheFirstHit) {
    Targeting t({"Korvu_TheTargeter"});
    Gunman& g = t.men[0];
    const auto& pts = g.laser->GetComponent<plat::LineRenderer>()->positions;
    ASSERT_EQ(pts.size(), 2u);
    EXPECT_EQ(pts[0], (plat::Vec3{0, 0, 0}));
    // The ray is 35 long and the drawn line a third of that, about 11.67.
    EXPECT_FLOAT_EQ(pts[1].z, 35.0f / 3);
    EXPECT_EQ(g.laser->enemyTarget.Get(), g.zone);
    EXPECT_EQ(g.laser->tarCur.Get(), g.tac);
    t.w->Step();
    EXPECT_TRUE(g.tac->canShootNow);

    struct Case {
        const char* name;
        float z;  // where the seen box goes
        bool expect;
    };
    // Renamed box: cleared. Out of range: a miss keeps the last verdict.
    g.seen->SetName("Crate");
    t.w->Step();
    EXPECT_FALSE(g.tac->canShootNow);
    // The rows depend on their order. At 40 the box is beyond the 35 unit ray, so the true from
    // the first row survives, even once the box is a "Crate". At 34 the crate is hit and clears
    // it, and the miss at 60 then keeps that false.
    for (const Case& c : {Case{"Korvu_TheTargeter", 10, true}, Case{"Korvu_TheTargeter", 40, true},
                          Case{"Crate", 40, true}, Case{"Crate", 34, false}, Case{"Korvu_TheTargeter", 60, false}}) {
        g.seen->SetName(c.name);
        g.seen->transform().SetPosition({0, 0, c.z});
        t.w->Step();
        EXPECT_EQ(g.tac->canShootNow, c.expect) << c.name << " at " << c.z;
    }
}

TEST(TargetAnimController, CursorSpeedDependsOnDistanceAtStart) {
    struct Case {
        int distance;
        float cursurTime;
        float speed;
    };
    // The speed is a factor divided by cursurTime: 0.65 below a distance of 1500 and 1.0 from 1500
    // on. So 3000 with 2 gives 1.0 / 2 = 0.5, and 100 with 0.5 gives 0.65 / 0.5 = 1.3.
    for (const Case& c : {Case{0, 1, 0.65f}, Case{1499, 1, 0.65f}, Case{1500, 1, 1.0f}, Case{3000, 2, 0.5f},
                          Case{100, 0.5f, 1.3f}}) {
        Targeting t({"Wall"}, c.cursurTime, c.distance);
        EXPECT_FLOAT_EQ(t.men[0].CursorAnim().speed, c.speed) << c.distance << " / " << c.cursurTime;
    }
    Targeting slow({"Wall"}, 1, 0), fast({"Wall"}, 1, 1500);
    // The exact ratio is 1 / 0.65, about 1.538, which the tolerance accepts as 1.54.
    EXPECT_NEAR(fast.men[0].CursorAnim().speed / slow.men[0].CursorAnim().speed, 1.54f, 0.005f);
}

TEST(EnemyTargeter, CursorShownOnlyWhileHeroInsideAndReEntryRestartsTargets) {
    Targeting t({"Wall"});
    Gunman& g = t.men[0];
    EXPECT_FALSE(g.cursor->activeSelf());
    t.other->gameObject().SetTag("Untagged");
    g.zone->OnTriggerEnter(*t.other);  // not the hero
    t.w->Step();
    EXPECT_FALSE(g.zone->canShoot);
    EXPECT_FALSE(g.cursor->activeSelf());

    t.Enter();
    t.w->Step(10);
    EXPECT_TRUE(g.cursor->activeSelf());
    EXPECT_EQ(g.CursorAnim().GetCurrentStateName(), "Targets");
    // The time has to be clearly above zero, or the check after the second Enter could not tell a
    // continued aim from a restarted one.
    const float mid = g.CursorAnim().normalizedTime();
    EXPECT_GT(mid, 0.1f);
    t.Enter();  // already aiming: no restart
    EXPECT_FLOAT_EQ(g.CursorAnim().normalizedTime(), mid);

    t.Exit();
    t.w->Step();
    EXPECT_FALSE(g.cursor->activeSelf());
    EXPECT_FALSE(g.tac->isPlayingNow);
    t.Enter();
    EXPECT_TRUE(g.tac->isPlayingNow);
    EXPECT_EQ(g.CursorAnim().GetCurrentStateName(), "Targets");
    // Read with no step in between, so the rewind must happen inside Enter itself.
    EXPECT_FLOAT_EQ(g.CursorAnim().normalizedTime(), 0.0f);
}

TEST(EnemyTargeter, EnteringWhileStartAgainStartsNothing) {
    Targeting t({"Korvu_TheTargeter"});
    t.w->gp->gameStartAgain = true;
    t.Enter();
    // Two full cycles with a clear line would be enough for a shot, so the silence can only come
    // from the refused entry.
    t.w->Step(t.CycleFrames() * 2);
    EXPECT_FALSE(t.men[0].zone->canShoot);
    EXPECT_FALSE(t.men[0].tac->isPlayingNow);
    EXPECT_FALSE(t.men[0].cursor->activeSelf());
    EXPECT_FALSE(t.w->gp->bulletHitted);
}

TEST(TargetAnimController, WithoutALineTheCursorCyclesWithoutFiring) {
    Targeting t({"Wall"});
    Gunman& g = t.men[0];
    t.Enter();
    for (int cycle = 0; cycle < 5; ++cycle) {
        t.w->Step(t.CycleFrames());
        EXPECT_EQ(g.CursorAnim().GetCurrentStateName(), "Targets");
        EXPECT_LT(g.CursorAnim().normalizedTime(), 1.0f) << "cycle " << cycle;  // started over, not held at the end
    }
    EXPECT_FALSE(t.w->gp->bulletHitted);
    EXPECT_TRUE(t.w->gp->gameOngoing);
    EXPECT_TRUE(g.tac->thisIsActive);
    EXPECT_FALSE(g.body->IsTriggerSet("Firing"));
    EXPECT_FALSE(g.flash->IsTriggerSet("Fire"));
    EXPECT_EQ(t.Gunshots(), 0);
}

TEST(TargetAnimController, FirstShotWoundsAndASecondShotWhileWoundedEndsTheRun) {
    Targeting t({"Korvu_TheTargeter", "Korvu_TheTargeter"});
    Gunman& a = t.men[0];
    Gunman& b = t.men[1];
    t.Enter(0);
    t.w->Step(t.CycleFrames());
    EXPECT_TRUE(t.w->gp->bulletHitted);
    EXPECT_TRUE(t.w->gp->gameOngoing);
    EXPECT_FALSE(a.tac->thisIsActive);
    EXPECT_TRUE(a.body->IsTriggerSet("Firing"));
    EXPECT_TRUE(a.flash->IsTriggerSet("Fire"));
    EXPECT_EQ(t.Gunshots(), 1);
    // The controller retires in the frame of the shot, but the zone's flag and the cursor follow
    // on the laser's next update, hence this extra step.
    t.w->Step();
    EXPECT_FALSE(a.zone->thisIsActive);  // the laser hid the cursor for good
    EXPECT_FALSE(a.cursor->activeSelf());
    t.w->Step(t.CycleFrames());
    EXPECT_EQ(t.Gunshots(), 1);  // he never fires again

    t.Enter(1);
    // The first wound is still open, so bulletHitted is true when the second gunman completes his
    // cycle and his shot ends the run.
    t.w->Step(t.CycleFrames());
    EXPECT_FALSE(t.w->gp->gameOngoing);
    EXPECT_EQ(t.Gunshots(), 2);
    EXPECT_FALSE(b.body->IsTriggerSet("Firing"));  // the killing shot is only a sound
    // Only the wounding shot retires its gunman; the killing one leaves him active.
    EXPECT_TRUE(b.tac->thisIsActive);
}

TEST(TargetAnimController, AWoundThatHealedMeansTheNextShotWoundsAgain) {
    Targeting t({"Korvu_TheTargeter", "Korvu_TheTargeter"});
    t.Enter(0);
    t.w->Step(t.CycleFrames());
    ASSERT_TRUE(t.w->gp->bulletHitted);
    // The outcome hangs on this flag at the moment a cycle completes, not on how many shots were
    // fired before.
    t.w->gp->bulletHitted = false;  // the blood effect ended
    t.Enter(1);
    t.w->Step(t.CycleFrames());
    EXPECT_TRUE(t.w->gp->bulletHitted);
    EXPECT_TRUE(t.w->gp->gameOngoing);
    EXPECT_FALSE(t.men[1].tac->thisIsActive);
}

TEST(TargetAnimController, TwoGunmenCompletingOnOneFrameWoundThenKill) {
    Targeting t({"Korvu_TheTargeter", "Korvu_TheTargeter"});
    // Both aims begin together at the same speed, so both cycles complete in one frame. The first
    // gunman sets bulletHitted, and the second already sees it within that frame and kills.
    t.Enter(0);
    t.Enter(1);
    t.w->Step(t.CycleFrames());
    EXPECT_FALSE(t.w->gp->gameOngoing);
    EXPECT_TRUE(t.men[0].body->IsTriggerSet("Firing"));
    EXPECT_FALSE(t.men[0].tac->thisIsActive);
    EXPECT_FALSE(t.men[1].body->IsTriggerSet("Firing"));
    EXPECT_EQ(t.Gunshots(), 2);
}

TEST(TargetAnimController, PauseFreezesTheCursorAndSoundFollowsTheSwitch) {
    Targeting t({"Korvu_TheTargeter"});
    t.Enter();
    t.w->Step(5);
    t.w->gp->gameOngoing = false;
    t.w->Step();
    // Sampled one step after the pause, once the freeze has taken hold; two cycles' worth of
    // frames must then add nothing.
    const float frozen = t.men[0].CursorAnim().normalizedTime();
    t.w->Step(t.CycleFrames() * 2);
    EXPECT_FLOAT_EQ(t.men[0].CursorAnim().normalizedTime(), frozen);
    EXPECT_FALSE(t.w->gp->bulletHitted);

    WorldScene* w = t.w.get();
    // With the switch off the shot must still wound, so only its sound is missing from the log.
    w->scene().FindRoot("State")->GetComponent<game::GameManager>()->SetMusicOn(false);
    w->gp->gameOngoing = true;
    t.w->Step(t.CycleFrames());
    EXPECT_TRUE(w->gp->bulletHitted);
    EXPECT_EQ(t.Gunshots(), 0);
}

}  // namespace
