// The two small companions of the guns: the gatling-style GunActions and the
// self-removing BulletAction.
#include "test_guns_scene.h"

#include "platform/anim/anim_graph.h"
#include "weapons/bullet_action.h"
#include "weapons/gun_actions.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using gunstest::GunScene;
namespace anim = game::gunanim;

// A gatling on its own: the hero's guns are put away so that only it answers presses.
struct Gatling {
    // Sound is switched off for the whole fixture, which is what lets the first test show that
    // this gun is heard regardless.
    GunScene s{{.music = false}};
    game::GunActions* gun = nullptr;
    plat::ParticleSystem* flash = nullptr;

    Gatling() {
        // Shots are detected by the shared bullet count going down, so a hero's gun answering the
        // same press would be counted as the gatling's.
        s.camera->SetActive(false);
        auto& o = s.Scene().CreateObject("Gatling");
        // Fire enters the firing state, which loops for as long as Shooting is true. Once that is
        // false, the state is left at the end of its 0.2 s pass.
        auto graph = plat::AnimGraphBuilder("Gatling")
                         .Trigger("Fire")
                         .Bool("Shooting")
                         .State("Idle", 1.0f)
                         .Loop()
                         .State(std::string(game::GunActions::kFiringState), 0.2f)
                         .Loop()
                         .Transition("Idle", std::string(game::GunActions::kFiringState))
                         .WhenTrigger("Fire")
                         .Transition(std::string(game::GunActions::kFiringState), "Idle")
                         .WhenFalse("Shooting")
                         .ExitTime(1.0f)
                         .Build();
        o.AddComponent<plat::Animator>().SetGraph(graph.graph);
        o.AddComponent<plat::AudioSource>();
        flash = &o.CreateChild("Muzzle").AddComponent<plat::ParticleSystem>();
        gun = &o.AddComponent<game::GunActions>();
        gun->audioClip = {"gatling", 0.2f};
        gun->particleAnim = flash;
        // The gun gets one frame to start before the count is set and the log cleared, so
        // everything counted later comes from the press.
        s.Step();
        s.gp->bulletsCount = 40;
        s.engine->events().Clear();
    }
    // Frames, counted from the press, on which a bullet went.
    std::vector<int> HoldFor(int frames) {
        std::vector<int> shots;
        // The finger is not lifted here, so the press is still held when this returns. Tests that
        // need a release do it themselves.
        s.finger->Press(s.Inside());
        for (int f = 0; f < frames; ++f) {
            // The count is compared around each frame, and index 0 is the frame of the press
            // itself.
            const int before = s.gp->bulletsCount;
            s.Step();
            if (s.gp->bulletsCount < before) shots.push_back(f);
        }
        return shots;
    }
};

TEST(GunActions, APressFiresAtOnceAndIsHeardWhateverTheSoundSwitch) {
    Gatling g;
    const auto shots = g.HoldFor(1);
    EXPECT_EQ(shots, std::vector<int>{0});
    EXPECT_EQ(g.s.Shots(), 0);
    ASSERT_EQ(g.s.Sounds(), std::vector<std::string>{"gatling"});
    EXPECT_EQ(g.flash->playCount(), 1);
    EXPECT_TRUE(g.gun->shootingNow);
}

TEST(GunActions, HeldFireStepsEveryIntervalPlusAFrame) {
    Gatling g;
    const auto shots = g.HoldFor(40);
    // Without a minimum the loop below could pass with nothing to compare. A shot on every fifth
    // of 40 frames, 0 to 35, makes eight.
    ASSERT_GE(shots.size(), 5u);
    // 0.075 s lands on the fourth frame after scheduling; the re-arm waits one frame more.
    for (std::size_t i = 1; i < shots.size(); ++i) EXPECT_EQ(shots[i] - shots[i - 1], 5) << i;
    // The press is still held here, so both flags are read in the middle of the burst.
    EXPECT_TRUE(g.s.gp->continousShooting);
    EXPECT_TRUE(g.gun->GetComponent<plat::Animator>()->GetBool(anim::kShooting));
}

TEST(GunActions, ReleaseOrAnEmptyCountStopsTheEffectAndTheFlag) {
    {
        Gatling g;
        // Twenty frames spend only a few of the 40 bullets, so it is the release that ends the
        // fire here and not an empty count.
        g.HoldFor(20);
        g.s.finger->Release();
        g.s.Step();
        EXPECT_FALSE(g.s.gp->continousShooting);
        EXPECT_FALSE(g.flash->isPlaying());
        EXPECT_FALSE(g.gun->GetComponent<plat::Animator>()->GetBool(anim::kShooting));
    }
    {
        Gatling g;
        // At five frames a shot, three bullets go on frames 0, 5 and 10, which leaves most of the
        // hold with an empty gun.
        g.s.gp->bulletsCount = 3;
        g.HoldFor(40);
        EXPECT_EQ(g.s.gp->bulletsCount, 0);
        EXPECT_FALSE(g.s.gp->continousShooting) << "still held, but dry";
        EXPECT_FALSE(g.flash->isPlaying());
    }
}

TEST(BulletAction, FliesAFixedStepPerFrameAlongItsOwnAxesAndRemovesItself) {
    GunScene s;
    auto& o = s.Scene().CreateObject("Bullet");
    // A quarter turn about y separates the bullet's own axes from the world's, so a move along the
    // world's z would be noticed.
    o.transform().SetLocalEulerAngles({0, 90, 0});
    // The speed is a distance per frame and is not scaled by time: four frames of 0.5 give the 2.0
    // checked below.
    o.AddComponent<game::BulletAction>().bulletSpeed = {0, 0, 0.5f};
    const plat::Handle<plat::GameObject> bullet(&o);
    s.Step(4);
    EXPECT_NEAR(o.transform().position().x, 2.0f, 1e-4f) << "its forward is the world's +x";
    EXPECT_NEAR(o.transform().position().z, 0.0f, 1e-4f);
    // The two checks close in on the two second life. At 45 frames a second, 4 + 84 = 88 frames
    // are about 1.96 s, and four more make 92, about 2.04 s.
    s.Step(84);
    EXPECT_TRUE(bullet) << "alive just before two seconds";
    s.Step(4);
    EXPECT_FALSE(bullet);
}

}  // namespace
