// Glass panes: shootable once the shooter volume has touched them, shot on the release of
// a press in the shooting area, broken by running into them, one sound at most, and gone
// when their break animation ends.
#include "platform/anim/animator.h"
#include "platform/core/audio.h"
#include "test_aim_scene.h"
#include "weapons/glass_break.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using aimtest::AimScene;
using plat::GameObject;
using plat::Handle;
using plat::Vec3;

// The shooter volume runs from the hero to kReach, 30 units ahead, so a pane at z 10 lies inside
// it and one at z 40 stays clear of its end.
constexpr Vec3 kInVolume{0, 17.5f, 10};                         // ahead of the body, in the volume
constexpr Vec3 kPastVolumeEnd{0, 17.5f, aimtest::kReach + 10};  // too far ahead to be touched
constexpr Vec3 kBehindHero{0, 17.5f, -20};                      // where the world carries a pane
constexpr Vec3 kOnHero = aimtest::kHeroAt;                      // the hero runs into it
constexpr int kBreakFrames = 45;                                // a second: longer than either break
constexpr const char* kClip = "glass_break";

// Both component lookups are dereferenced unchecked, so a pane must be decorated and still alive
// when these helpers are called.
game::GlassBreak& Glass(GameObject& pane) { return *pane.GetComponent<game::GlassBreak>(); }
plat::Animator& Anim(GameObject& pane) { return *pane.GetComponent<plat::Animator>(); }
std::string State(GameObject& pane) { return Anim(pane).GetCurrentStateName(); }

TEST(GlassPane, DecoratingGivesThePaneItsBreakingBehaviourAndKeepsItsLook) {
    AimScene w;
    // Behind the hero the pane meets neither the body nor the volume, so the flags read below are
    // the ones it starts with.
    GameObject& pane = w.AddPane(kBehindHero);
    w.Step();

    ASSERT_NE(pane.GetComponent<game::GlassBreak>(), nullptr);
    const auto* source = pane.GetComponent<plat::AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->clip.name, kClip);
    EXPECT_EQ(Glass(pane).audioClp.name, kClip);
    EXPECT_EQ(Glass(pane).audioScr.Get(), source);
    EXPECT_EQ(Glass(pane).anim.Get(), &Anim(pane));
    EXPECT_EQ(State(pane), "Intact");
    // This flag holds the pane's one chance to be heard. A break uses it up even when the sound is
    // off, as the silent pane test below shows.
    EXPECT_TRUE(Glass(pane).breakGlass);
    EXPECT_FALSE(Glass(pane).canShoot);
    EXPECT_FALSE(Glass(pane).hitted);

    // The picture now sits on a child, so the break animation leaves the pane's size alone.
    EXPECT_EQ(pane.GetComponent<plat::MeshRenderer>(), nullptr);
    // The renderer that AddPane put on the pane itself must have moved here with its mesh and
    // material, otherwise the pane would lose its picture or draw it twice.
    GameObject* look = pane.FindChild(game::kGlassLookName);
    ASSERT_NE(look, nullptr);
    const auto* shards = look->GetComponent<plat::MeshRenderer>();
    ASSERT_NE(shards, nullptr);
    EXPECT_EQ(shards->mesh, "quad");
    EXPECT_EQ(shards->sharedMaterial->name, "TrackSets/glass");
    EXPECT_EQ(pane.transform().localScale(), (Vec3{6, 6, 0.3f}));
}

TEST(GlassPane, ATouchedPaneStaysShootableAfterTheVolumeHasPassedIt) {
    AimScene w;
    GameObject& pane = w.AddPane(kInVolume);
    w.Step();
    ASSERT_TRUE(Glass(pane).canShoot);

    // The pane is moved out of the volume by hand, which stands in for the world carrying it past
    // the hero. Three further frames give the flag time to drop if it depended on the current
    // overlap.
    pane.transform().SetPosition(kBehindHero);
    w.Step(3);
    EXPECT_TRUE(Glass(pane).canShoot);
    EXPECT_EQ(State(pane), "Intact");

    // A tap takes two frames, the press and then the release, and the pane has to break on the
    // second one.
    w.Tap(w.Inside());
    EXPECT_TRUE(Glass(pane).hitted);
    EXPECT_EQ(State(pane), "Shattered");
    EXPECT_EQ(w.Sounds(kClip), 1);
    EXPECT_EQ(w.gp->bulletsCount, aimtest::kBullets) << "the pane spends no bullet of its own";
}

TEST(GlassPane, OnlyAReleaseInTheShootingAreaWithBulletsDuringTheRunBreaksATouchedPane) {
    enum class At { Inside, Top, Side };
    struct Case {
        const char* what;
        Vec3 pane;
        int bullets;
        bool ongoing, worldMoving;
        At began;
        std::optional<At> released;  // none: the press is still held
        bool breaks;
    };
    // Each refusal differs from the plain tap in one respect, so a failure points at one
    // condition. The pair begun in the top band and released inside, and the reverse, shows that
    // the place of the release decides and the place of the press does not.
    const Case cases[] = {
        {"a tap in the area", kInVolume, 5, true, false, At::Inside, At::Inside, true},
        {"the world moving makes no difference", kInVolume, 5, true, true, At::Inside, At::Inside, true},
        {"the last bullet", kInVolume, 1, true, false, At::Inside, At::Inside, true},
        {"begun outside, released inside", kInVolume, 5, true, false, At::Top, At::Inside, true},
        {"begun inside, released in the top band", kInVolume, 5, true, false, At::Inside, At::Top, false},
        {"begun inside, released in a side band", kInVolume, 5, true, false, At::Inside, At::Side, false},
        {"held, not released", kInVolume, 5, true, false, At::Inside, std::nullopt, false},
        {"no bullets", kInVolume, 0, true, false, At::Inside, At::Inside, false},
        {"the run is not on", kInVolume, 5, false, false, At::Inside, At::Inside, false},
        {"beyond the volume's far end", kPastVolumeEnd, 5, true, false, At::Inside, At::Inside, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AimScene w;
        GameObject& pane = w.AddPane(c.pane);
        // This frame lets the volume touch the pane before the case's bullets and run state are
        // set. Without it a refusal could come from an untouched pane instead of the condition
        // under test.
        w.Step();
        // The scene starts with five bullets, the run on and the world still, so these three
        // values are overwritten after the touch and before the press.
        w.gp->bulletsCount = c.bullets;
        w.gp->gameOngoing = c.ongoing;
        w.gp->BuildingsPan = c.worldMoving;
        auto point = [&](At a) {
            return a == At::Inside ? w.Inside() : a == At::Top ? w.OutsideTop() : w.OutsideSide();
        };
        w.Begin(point(c.began));
        // Either branch plays one frame after the press, so a held press gets as many frames to
        // break the pane as a released one.
        if (c.released)
            w.Release(point(*c.released));
        else
            w.Hold(point(c.began));
        // Flag, animation and sound are checked together, because a pane could be marked as hit
        // and still fail to shatter or to be heard.
        EXPECT_EQ(Glass(pane).hitted, c.breaks);
        EXPECT_EQ(State(pane), c.breaks ? "Shattered" : "Intact");
        EXPECT_EQ(w.Sounds(kClip), c.breaks ? 1 : 0);
    }
}

TEST(GlassPane, TwoPanesTouchedAtOnceBreakOnTheSameRelease) {
    AimScene w;
    GameObject& near = w.AddPane(kInVolume);
    // At z 20 this pane is also within the 30 units of reach, while the third one at z 40 is not.
    GameObject& far = w.AddPane({0, 17.5f, 20});
    GameObject& untouched = w.AddPane(kPastVolumeEnd);
    w.Step();
    w.Tap(w.Inside());
    EXPECT_EQ(State(near), "Shattered");
    EXPECT_EQ(State(far), "Shattered");
    EXPECT_EQ(State(untouched), "Intact");
    // The limit of one sound holds per pane, so two panes breaking on one release give two.
    EXPECT_EQ(w.Sounds(kClip), 2);
}

TEST(GlassPane, ItsSoundPlaysOnceWhicheverWayItBrokeFirst) {
    AimScene w;
    {
        SCOPED_TRACE("crashed into, then shot");
        GameObject& pane = w.AddPane(kOnHero);
        // A single frame is enough for the crash, as the pane sits on the hero's body. It overlaps
        // the near end of the volume too, which is why the tap below can still mark it as hit.
        w.Step();
        EXPECT_EQ(State(pane), "Crashed");
        EXPECT_FALSE(Glass(pane).hitted) << "a crash is not a shot";
        EXPECT_EQ(w.Sounds(kClip), 1);
        w.Tap(w.Inside());
        EXPECT_TRUE(Glass(pane).hitted);
        // The crashed animation has no use for the bullet trigger, so it stays set. That makes it
        // visible that the shot was fired although the state did not change.
        EXPECT_TRUE(Anim(pane).IsTriggerSet(game::GlassBreak::kBulletBreakTrigger));
        EXPECT_EQ(w.Sounds(kClip), 1);
    }
    // The blocks share one scene. The frames let the broken pane finish and be removed, so that
    // the next tap meets only the new pane, and the log is cleared afterwards so that counting
    // starts from zero.
    w.Step(kBreakFrames);
    w.engine->events().Clear();
    {
        SCOPED_TRACE("shot, then crashed into");
        GameObject& pane = w.AddPane(kInVolume);
        w.Step();
        w.Tap(w.Inside());
        EXPECT_EQ(State(pane), "Shattered");
        // Moving the shattering pane onto the hero forces a crash in the middle of the break. Its
        // trigger is fired and left pending, and no second sound may follow.
        pane.transform().SetPosition(kOnHero);
        w.Step();
        EXPECT_TRUE(Anim(pane).IsTriggerSet(game::GlassBreak::kHitBreakTrigger));
        EXPECT_EQ(w.Sounds(kClip), 1);
    }
    w.Step(kBreakFrames);
    w.engine->events().Clear();
    {
        SCOPED_TRACE("shot twice");
        GameObject& pane = w.AddPane(kInVolume);
        w.Step();
        w.Tap(w.Inside());
        w.Tap(w.Inside());
        // A second shot would leave this trigger pending, as it does in the first block, so
        // finding it unset shows that the second tap fired nothing.
        EXPECT_FALSE(Anim(pane).IsTriggerSet(game::GlassBreak::kBulletBreakTrigger)) << "shot at most once";
        EXPECT_EQ(w.Sounds(kClip), 1);
    }
}

TEST(GlassPane, APaneThatBrokeWithSoundOffStaysSilentForGood) {
    AimScene w(/*music=*/false);
    GameObject& crashed = w.AddPane(kOnHero);
    GameObject& shot = w.AddPane(kInVolume);
    // Both panes are touched in this frame, but only the one on the hero breaks, and it does so
    // while the sound is off.
    w.Step();
    EXPECT_EQ(State(crashed), "Crashed");
    EXPECT_EQ(w.Sounds(kClip), 0);

    // The switch is turned on between the two breaks, so the crash has already spent its chance in
    // silence and the shot has not.
    w.manager().SetMusicOn(true);
    w.Tap(w.Inside());
    // The tap reaches the crashed pane as well. It is marked as hit, yet it adds nothing to the
    // count below.
    EXPECT_TRUE(Glass(crashed).hitted);
    EXPECT_EQ(State(shot), "Shattered");
    EXPECT_EQ(w.Sounds(kClip), 1) << "only the pane that first broke with sound on is heard";
    EXPECT_FALSE(Glass(crashed).breakGlass);
}

TEST(GlassPane, EitherBreakShrinksAndDropsThePaneAndThenRemovesIt) {
    for (const bool crash : {false, true}) {
        SCOPED_TRACE(crash ? "crashed into" : "shot");
        AimScene w;
        GameObject& pane = w.AddPane(crash ? kOnHero : kInVolume);
        // The handle turns false once the pane is destroyed, so the last check needs no access to
        // the pane reference, which is dangling by then.
        const Handle<GameObject> alive(&pane);
        w.Step();
        if (!crash) w.Tap(w.Inside());
        // Five frames land in the middle of the break, when the pane must still exist and its look
        // must have begun to change.
        w.Step(5);
        ASSERT_TRUE(alive);
        const plat::Transform& look = pane.FindChild(game::kGlassLookName)->transform();
        EXPECT_LT(look.localScale().y, 1.0f);
        EXPECT_LT(look.localPosition().y, 0.0f);
        // The animation works on the child, so the pane's own scale must still be the one AddPane
        // gave it.
        EXPECT_EQ(pane.transform().localScale(), (Vec3{6, 6, 0.3f}));
        w.Step(kBreakFrames);
        EXPECT_FALSE(alive);
    }
}

}  // namespace
