// The six gun controllers on their real rig and graphs: which presses fire, the dual
// pistol's second bullet, and held fire carried by the scheduled chain.
#include "test_guns_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

using gunstest::GunScene;
using gunstest::kGunNames;
using gunstest::Options;
namespace anim = game::gunanim;

// Each test builds a fresh GunScene, calls Ready to load and raise the gun, scripts the finger,
// and steps the engine frame by frame before reading the bullet count, the graph state and the
// shot sounds. Finger calls only queue input, so nothing reaches a gun until the next Step. The
// press tests cover single shots and refusals, and the later ones cover the chain of timed calls
// that carries held fire. Timing is counted in whole frames of 1/45 s, which is why intervals are
// set through IntervalOf.
constexpr float kFrame = 1.0f / 45.0f;  // the run scene's frame time
// Rifle, SMG and machine gun by gun index: the guns whose held press keeps firing.
constexpr int kContinuousGuns[] = {3, 4, 5};

// An interval a little under `frames` frames, so the chain steps exactly every `frames` frames.
float IntervalOf(int frames) { return static_cast<float>(frames) * kFrame - 0.002f; }

// Bullets spent on the frame a press begins, with the gun forced into `state`.
int PressSpends(GunScene& s, std::string_view state, plat::Vec2 at) {
    const int before = s.gp->bulletsCount;
    // The state is forced before the press is queued, so the controller meets the press in that
    // state.
    s.Anim().Play(state);
    // The flash of an earlier shot is still running, so the machine gun's hold does not
    // start a chain of its own on this frame (that has its own test below).
    s.Muzzle().Play();
    s.finger->Press(at);
    s.Step();
    // A positive result is bullets spent; 10 before and 9 after gives 1.
    return before - s.gp->bulletsCount;
}

TEST(GunPress, EachGunFiresOnlyFromTheStatesItAccepts) {
    struct Row {
        int gun;
        std::vector<std::string_view> fires, refuses;
    };
    // The SMG also accepts a press while it is firing. The machine gun accepts one in its fire-out
    // state but not in its loop.
    const Row rows[] = {
        {0, {anim::kIdle, anim::kReload}, {anim::kFiring, "Raise"}},
        {1, {anim::kIdle, anim::kReload}, {anim::kFiring, anim::kFiring2, "Raise"}},
        {2, {anim::kIdle, anim::kReload}, {anim::kFiring, "Raise"}},
        {3, {anim::kIdle, anim::kReload}, {anim::kFiring, "Raise"}},
        {4, {anim::kIdle, anim::kFiring, anim::kReload}, {"Raise"}},
        {5, {anim::kIdle, anim::kFireout, anim::kReload}, {anim::kLoopFire, "Raise"}},
    };
    for (const Row& r : rows) {
        for (const bool expectFire : {true, false}) {
            for (std::string_view state : expectFire ? r.fires : r.refuses) {
                // A new scene for each state keeps triggers, pending chains and spent bullets of
                // one case out of the next.
                GunScene s({.gun = r.gun});
                s.Ready(10);
                EXPECT_EQ(PressSpends(s, state, s.Inside()), expectFire ? 1 : 0)
                    << kGunNames[r.gun] << " pressed in " << state;
            }
        }
    }
}

TEST(GunPress, ThePressNeedsTheWholeGate) {
    struct Case {
        const char* what;
        bool ongoing, moving;
        int bullets;
        // A pointer to a member function, because the place depends on the screen size and margins
        // of a scene that does not exist yet when the table is built.
        plat::Vec2 (GunScene::*where)() const;
        bool fires;
    };
    const Case cases[] = {
        {"everything holds", true, true, 5, &GunScene::Inside, true},
        {"at the bottom edge (no lower bound)", true, true, 5, &GunScene::BottomEdge, true},
        {"the run is paused or over", false, true, 5, &GunScene::Inside, false},
        {"the world has stopped", true, false, 5, &GunScene::Inside, false},
        {"no bullet left", true, true, 0, &GunScene::Inside, false},
        {"in the left band", true, true, 5, &GunScene::LeftBand, false},
        {"in the right band", true, true, 5, &GunScene::RightBand, false},
        {"in the top band", true, true, 5, &GunScene::TopBand, false},
    };
    for (int gun = 0; gun < 6; ++gun) {
        for (const Case& c : cases) {
            GunScene s({.gun = gun});
            // The gun is raised with bullets first and the conditions are spoiled afterwards. A
            // refusal then comes from the gate itself and not from a gun that never reached rest.
            s.Ready(5);
            s.gp->gameOngoing = c.ongoing;
            s.gp->BuildingsPan = c.moving;
            s.gp->bulletsCount = c.bullets;
            s.finger->Press((s.*c.where)());
            s.Step();
            EXPECT_EQ(s.gp->bulletsCount, c.fires ? c.bullets - 1 : c.bullets) << kGunNames[gun] << ": " << c.what;
            // The sound is checked beside the count, so a shot that is heard but not paid for, or
            // the reverse, also fails.
            EXPECT_EQ(s.Shots(), c.fires ? 1 : 0) << kGunNames[gun] << ": " << c.what;
        }
    }
}

TEST(GunPress, OnlyThePistolWaitsUntilTheFirstRunWindowsAreClosed) {
    for (int gun = 0; gun < 6; ++gun) {
        for (std::string_view state : {anim::kIdle, anim::kReload}) {
            GunScene s({.gun = gun, .firstTime = 0});
            s.Ready(5);
            // With the first-time value at 0 the pistol spends nothing, while guns 1 to 5 still
            // spend their one bullet.
            EXPECT_EQ(PressSpends(s, state, s.Inside()), gun == 0 ? 0 : 1) << kGunNames[gun] << " in " << state;
        }
    }
}

TEST(DualPistol, APressFiresTheRightHandThenTheLeft) {
    GunScene s({.gun = 1});
    s.Ready(5);
    s.finger->Press(s.Inside());
    s.Step();
    EXPECT_EQ(s.gp->bulletsCount, 4);
    // Muzzle 1 belongs to the hand that fires on the press, and muzzle 0 to the one that follows.
    EXPECT_EQ(s.Muzzle(1).playCount(), 1);
    EXPECT_EQ(s.Muzzle(0).playCount(), 0);
    // The finger goes up before the second shot, which shows that the second bullet does not
    // depend on holding.
    s.finger->Release();
    for (int i = 0; i < 30 && s.State() != anim::kFiring2; ++i) s.Step();
    ASSERT_EQ(s.State(), anim::kFiring2);
    // The second bullet is paid for on the frame after the second firing state is first seen, so
    // one more step takes the count from 4 to 3.
    s.Step();
    EXPECT_EQ(s.gp->bulletsCount, 3);
    EXPECT_EQ(s.Muzzle(0).playCount(), 1);
    EXPECT_EQ(s.Shots(), 2);
    s.Step(30);
    EXPECT_EQ(s.gp->bulletsCount, 3) << "two bullets per press, no more";
}

TEST(DualPistol, WithOneBulletLeftTheArmedSecondIsDropped) {
    GunScene s({.gun = 1});
    s.Ready(1);
    s.finger->Press(s.Inside());
    s.Step();
    s.finger->Release();
    EXPECT_EQ(s.gp->bulletsCount, 0);
    bool reachedSecond = false;
    for (int i = 0; i < 45; ++i) {
        // The state is sampled before each step, because the second firing state may last only
        // part of these 45 frames.
        reachedSecond = reachedSecond || s.State() == anim::kFiring2;
        s.Step();
        ASSERT_GE(s.gp->bulletsCount, 0);
    }
    // Without this the test could pass simply because the left hand never got its turn.
    EXPECT_TRUE(reachedSecond);
    s.WithController([](auto& c) {
        // The lambda is instantiated for all six controller types, and only those with a secBullet
        // member may compile the check.
        if constexpr (requires { c.secBullet; }) {
            EXPECT_FALSE(c.secBullet);
        }
    });
    EXPECT_EQ(s.gp->bulletsCount, 0);
    EXPECT_EQ(s.Shots(), 1);
    EXPECT_EQ(s.Muzzle(0).playCount(), 0);
}

TEST(ContinuousFire, OneBulletPerIntervalWhileHeldThenNothingAfterRelease) {
    for (int gun : kContinuousGuns) {
        for (int every : {2, 5}) {
            GunScene s({.gun = gun});
            // For 2 frames the interval is 2/45 - 0.002, about 0.042 s. One frame (0.022 s) is too
            // short and two (0.044 s) are enough, so rounding cannot push a step to the third
            // frame.
            s.SetInterval(IntervalOf(every));
            s.Ready(100);
            s.finger->Press(s.Inside());
            constexpr int kChainSteps = 6;
            // One frame for the press bullet, then six whole intervals: 13 frames at every 2 and
            // 31 at every 5, with 7 bullets spent in both cases.
            s.Step(1 + kChainSteps * every);
            EXPECT_EQ(100 - s.gp->bulletsCount, 1 + kChainSteps) << kGunNames[gun] << " every " << every;
            EXPECT_TRUE(s.gp->continousShooting);
            s.finger->Release();
            s.Step();
            // The count is taken after the release frame, so the four intervals that follow must
            // spend nothing at all.
            const int left = s.gp->bulletsCount;
            EXPECT_FALSE(s.gp->continousShooting);
            s.Step(4 * every);
            EXPECT_EQ(s.gp->bulletsCount, left) << kGunNames[gun] << ": the chain ends at its next step";
        }
    }
}

TEST(ContinuousFire, RunningDryStopsTheChainAtZeroAndLowersTheGun) {
    for (int gun : kContinuousGuns) {
        GunScene s({.gun = gun});
        s.Ready(6);
        s.finger->Press(s.Inside());
        // Sixty frames are 1.33 s, long enough to empty six bullets at the gun's own interval and
        // leave time in which a surviving chain would show itself.
        s.Step(60);
        EXPECT_EQ(s.gp->bulletsCount, 0) << kGunNames[gun];
        EXPECT_EQ(s.Shots(), 6) << kGunNames[gun];
        EXPECT_TRUE(s.Anim().GetBool(anim::kGunOut));
        EXPECT_FALSE(s.Anim().GetBool(anim::kShooting));
        const auto sounds = s.Sounds();
        // Exactly one lowering sound, although the finger stays down for many frames after the
        // count reached zero.
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "gun_out"), 1) << kGunNames[gun];
        EXPECT_TRUE(s.gp->continousShooting) << "the press is still down";
        s.finger->Release();
        s.Step();
        EXPECT_FALSE(s.gp->continousShooting);
    }
}

TEST(ContinuousFire, TwoChainsPendingAtOnceFireTogetherButNeverOverspend) {
    // A re-press two frames after a press, while the first press's chain still has a call
    // pending, starts a second chain; both ride on the same held press and come due on the
    // same frames, so each must look at the count before its bullet.
    auto twoChains = [](GunScene& s) {
        s.SetInterval(IntervalOf(2));
        s.finger->Press(s.Inside());
        s.Step();
        s.finger->Release();
        s.Step();
        // This press is only queued; it begins on the first Step the caller makes, which is frame
        // 2.
        s.finger->Press(s.Inside());
    };
    {
        // The SMG is used because it accepts a press while still in its firing state, as a
        // re-press after two frames needs.
        GunScene s({.gun = 4});
        s.Ready(40);
        twoChains(s);
        s.Step(9);
        // Presses on frames 0 and 2; the first chain steps on 2, 4, 6, 8, 10, the second on 4, 6, 8, 10.
        EXPECT_EQ(40 - s.gp->bulletsCount, 11);
        s.finger->Release();
        s.Step();
        const int left = s.gp->bulletsCount;
        s.Step(20);
        EXPECT_EQ(s.gp->bulletsCount, left) << "both chains end on release";
    }
    // Spending runs 1 on frame 0, 2 on frame 2 and 2 on frame 4. Five bullets end exactly at zero,
    // while four leave one bullet on frame 4 for two chains, so the later one must find the count
    // empty.
    for (int bullets : {4, 5}) {
        GunScene s({.gun = 4});
        s.Ready(bullets);
        twoChains(s);
        for (int i = 0; i < 40; ++i) {
            s.Step();
            // Checked after each frame, so a dip below zero is caught where it happens.
            ASSERT_GE(s.gp->bulletsCount, 0) << bullets;
        }
        EXPECT_EQ(s.gp->bulletsCount, 0);
        EXPECT_EQ(s.Shots(), bullets);
    }
}

TEST(ContinuousFire, SlidingOutOfTheAreaStopsFireButTheFlagStaysUntilRelease) {
    for (int gun : kContinuousGuns) {
        GunScene s({.gun = gun});
        s.SetInterval(IntervalOf(3));
        s.Ready(100);
        s.finger->Press(s.Inside());
        s.Step(10);
        s.finger->SlideTo(s.LeftBand());
        s.Step();
        const int left = s.gp->bulletsCount;
        // Four intervals of three frames, time enough for a chain that ignored the finger's
        // position to fire again.
        s.Step(12);
        EXPECT_EQ(s.gp->bulletsCount, left) << kGunNames[gun];
        EXPECT_FALSE(s.Anim().GetBool(anim::kShooting));
        // The flag follows the press and not the place, so it outlives the fire it began with.
        EXPECT_TRUE(s.gp->continousShooting) << kGunNames[gun];
        s.finger->Release();
        s.Step();
        EXPECT_FALSE(s.gp->continousShooting) << kGunNames[gun];
    }
}

TEST(MachineGun, APressThatBeginsInTheFireLoopFiresNoPressBullet) {
    GunScene s({.gun = 5});
    s.Ready(20);
    // PressSpends starts the flash first, so neither a press bullet nor a restarted chain can
    // spend here.
    EXPECT_EQ(PressSpends(s, anim::kLoopFire, s.Inside()), 0);
    EXPECT_FALSE(s.Anim().IsTriggerSet(anim::kFireTrigger)) << "the loop drops the trigger";
}

TEST(MachineGun, HeldInTheLoopItRestartsEffectAndChainOnceTheFlashHasRunOut) {
    GunScene s({.gun = 5});
    s.SetInterval(IntervalOf(3));
    s.Ready(20);
    s.Anim().Play(anim::kLoopFire);
    // A precondition: the hold restarts the chain only when no flash is running.
    ASSERT_FALSE(s.Muzzle().isPlaying());
    s.finger->Press(s.Inside());
    s.Step();
    EXPECT_EQ(s.gp->bulletsCount, 19) << "the restarted chain's first bullet, at once";
    EXPECT_TRUE(s.Muzzle().isPlaying());
    EXPECT_TRUE(s.Muzzle().loop);
    // Nine frames hold three intervals of three, which takes the count from 19 to 16.
    s.Step(9);
    EXPECT_EQ(s.gp->bulletsCount, 16) << "and the chain goes on";
}

TEST(MachineGun, ASlideBackIntoTheAreaPicksHeldFireUpAgain) {
    GunScene s({.gun = 5});
    s.SetInterval(IntervalOf(3));
    s.Ready(100);
    s.finger->Press(s.Inside());
    s.Step(6);
    s.finger->SlideTo(s.TopBand());
    s.Step(15);
    const int stopped = s.gp->bulletsCount;
    s.finger->SlideTo(s.Inside());
    s.Step(10);
    // At least three bullets in ten frames. One resumed shot would not be enough; the chain has to
    // be running again.
    EXPECT_LT(s.gp->bulletsCount, stopped - 2);
    EXPECT_TRUE(s.Anim().GetBool(anim::kShooting));
}

// The same slide out and back as for the machine gun, with the opposite result.
TEST(Rifle, HeldFireDoesNotResumeByItselfAfterAnInterruption) {
    GunScene s({.gun = 3});
    s.SetInterval(IntervalOf(3));
    s.Ready(100);
    s.finger->Press(s.Inside());
    s.Step(6);
    s.finger->SlideTo(s.TopBand());
    s.Step(15);
    const int stopped = s.gp->bulletsCount;
    s.finger->SlideTo(s.Inside());
    // Twenty frames cover six intervals, so a resumed chain would have fired several times.
    s.Step(20);
    EXPECT_EQ(s.gp->bulletsCount, stopped) << "only a new press fires the rifle again";
}

}  // namespace
