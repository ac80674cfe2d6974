// Cop zones and their countdown, the helicopter's rotor sound and hit budget, and the
// decorative animations that freeze with the run.
#include "../run/test_world_scene.h"
#include "../weapons/test_guns_scene.h"
#include "enemies/cop_shooter.h"
#include "enemies/countdown_dial.h"
#include "enemies/heli_copter.h"
#include "enemies/helicopter_fan.h"
#include "enemies/secondary_anim_controller.h"
#include "enemies/target_anim.h"
#include "platform/anim/anim_graph.h"
#include "platform/anim/animator.h"
#include "platform/core/audio.h"
#include "platform/core/collider.h"
#include "platform/core/render.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using worldtest::WorldScene;

// The run scene with a finger instead of the tilt, and a hero body and shooter volume to
// touch things with.
struct Fixture {
    // Owns the engine and the scene; the raw pointers below lead into them and are good for as
    // long as the fixture lives.
    std::unique_ptr<WorldScene> w;
    gunstest::Finger* finger = nullptr;
    plat::BoxCollider* hero = nullptr;
    plat::BoxCollider* shooter = nullptr;
    plat::BoxCollider* stranger = nullptr;

    explicit Fixture(int gun = 0) {
        // The callback fills the three colliders while the world is being built, so they are set
        // by the time this constructor returns.
        w = std::make_unique<WorldScene>(
            [&](plat::Scene& s, game::GamePlay&) {
                // The boxes sit at heights 500, 600 and 700, far from each other and from objects
                // left at the origin. Contacts therefore come from the tests, which call
                // OnTriggerEnter and OnTriggerExit themselves.
                hero = &Tagged(s, "HeroBody", "Hero", 500);
                shooter = &Tagged(s, "ShooterVolume", "Shooter", 600);
                stranger = &Tagged(s, "Crate", "Untagged", 700);
            },
            worldtest::Switches{.gun = gun});
        auto input = std::make_unique<gunstest::Finger>();
        // Taken before the move, because `input` is empty afterwards; the engine's input source is
        // then steered through this pointer.
        finger = input.get();
        w->engine->SetInputSource(std::move(input));
    }
    // Static so that a test with a different scene can use it without a Fixture, as the last one
    // does.
    static plat::BoxCollider& Tagged(plat::Scene& s, const std::string& name, const std::string& tag, float y) {
        auto& o = s.CreateObject(name);
        o.SetTag(tag);
        o.transform().SetPosition({0, y, 0});
        return o.AddComponent<plat::BoxCollider>();
    }
    game::GamePlay& gp() const { return *w->gp; }
    plat::Vec2 Inside() const {
        return {static_cast<float>(w->engine->screen().width()) / 2, static_cast<float>(w->engine->screen().height()) / 2};
    }
    // Half of ScreenWidthRestrict from the left, level with the middle of the screen. A release
    // here is expected not to count as a shot.
    plat::Vec2 LeftBand() const { return {gp().ScreenWidthRestrict / 2, Inside().y}; }
    // Takes two frames. The step between press and release is needed so that the game sees them on
    // separate frames.
    void Tap(plat::Vec2 at) {
        finger->Press(at);
        w->Step();
        finger->Release();
        w->Step();
    }
};

// ---- cops -----------------------------------------------------------------------------

struct Cops : Fixture {
    game::CopShooter* zone = nullptr;
    game::TargetAnim* countdown = nullptr;
    // The zone and the countdown sit on separate objects and meet through the game state: the zone
    // sets `heroTargeted`, and the countdown runs while it is set. The closing step starts both
    // before a test touches them.
    Cops() {
        zone = &w->scene().CreateObject("CopZone").AddComponent<game::CopShooter>();
        countdown = &w->scene().CreateObject("Countdown").AddComponent<game::TargetAnim>();
        w->Step();
    }
};

TEST(CopShooter, OnlyTheHeroIsTargeted) {
    Cops c;
    struct Case {
        plat::BoxCollider* who;
        bool targeted;
    };
    // The hero comes last on purpose: his entry leaves `heroTargeted` true, which the exit checks
    // after the loop start from.
    for (const Case& k : {Case{c.stranger, false}, Case{c.shooter, false}, Case{c.hero, true}}) {
        c.gp().heroTargeted = false;
        c.zone->OnTriggerEnter(*k.who);
        EXPECT_EQ(c.gp().heroTargeted, k.targeted) << k.who->gameObject().name();
    }
    // A stranger leaving must not call off the targeting while the hero is still inside.
    c.zone->OnTriggerExit(*c.stranger);
    EXPECT_TRUE(c.gp().heroTargeted);
    c.zone->OnTriggerExit(*c.hero);
    EXPECT_FALSE(c.gp().heroTargeted);
}

// The value shrinks by one percent a frame: 0.99^68 is about 0.505 and 0.99^69 about 0.4998, the
// first to fall below one half. That is why 68 frames pass and the next one ends the run.
TEST(TargetAnim, CountdownEndsTheRunOnThe69thFrameInside) {
    Cops c;
    c.zone->OnTriggerEnter(*c.hero);
    for (int frame = 1; frame <= 68; ++frame) {
        c.w->Step();
        // The scale shown is the value before this frame's shrink.
        ASSERT_NEAR(c.countdown->transform().localScale().x, std::pow(0.99, frame - 1), 1e-4) << frame;
    }
    EXPECT_TRUE(c.gp().gameOngoing);
    EXPECT_TRUE(c.gp().heroTargeted);
    c.w->Step();
    EXPECT_FALSE(c.gp().gameOngoing);
    EXPECT_FALSE(c.gp().heroTargeted);
    // The value is full again once the run has ended, not left at the half where it stopped.
    EXPECT_FLOAT_EQ(c.countdown->animval, 1.0f);
}

TEST(TargetAnim, LeavingAfter60FramesResetsTheCountdown) {
    Cops c;
    c.zone->OnTriggerEnter(*c.hero);
    c.w->Step(60);
    EXPECT_NEAR(c.countdown->animval, std::pow(0.99, 60), 1e-4);
    c.zone->OnTriggerExit(*c.hero);
    c.w->Step();
    EXPECT_FLOAT_EQ(c.countdown->animval, 1.0f);
    // Longer than a whole countdown, so the run would have ended here if the value still shrank
    // without a target.
    c.w->Step(100);
    EXPECT_TRUE(c.gp().gameOngoing);
    // A new visit gets the whole countdown again.
    c.zone->OnTriggerEnter(*c.hero);
    c.w->Step(68);
    EXPECT_TRUE(c.gp().gameOngoing);
    c.w->Step();
    EXPECT_FALSE(c.gp().gameOngoing);
}

// The dial only reads the countdown: the frames it says are left are the frames the run
// has, at every point of a visit, and the seconds it shows are those frames rounded up.
TEST(CountdownDial, ShowsTheFramesTheCountdownHasLeft) {
    Cops c;
    auto& sprite = c.countdown->gameObject().AddComponent<plat::SpriteRenderer>();
    c.countdown->gameObject().AddComponent<game::CountdownDial>();
    c.w->Step();
    // The full countdown in frames, matching the 69 frames the run lasts in the countdown test.
    EXPECT_EQ(game::TargetAnim::FramesLeft(1.0f), 69);
    EXPECT_EQ(sprite.sprite, "countdown_ring_16") << "69 frames at 45 a second: 1.53 s, shown as 1.6";
    c.zone->OnTriggerEnter(*c.hero);
    for (int frame = 1; frame <= 69; ++frame) {
        // Read before the step, so frame 1 sees 69 and frame 69 sees 1. The picture checked after
        // the step is for one frame fewer.
        const int left = c.countdown->FramesLeft();
        ASSERT_EQ(left, 70 - frame) << frame;
        c.w->Step();
        // The last frame is left out because it ends the run and refills the countdown, so `left -
        // 1` would no longer describe it.
        if (frame < 69) {
            ASSERT_TRUE(c.gp().gameOngoing) << frame;
            ASSERT_EQ(sprite.sprite, game::CountdownDial::PictureFor(game::CountdownDial::TenthsLeft(left - 1, 45)));
        }
    }
    EXPECT_FALSE(c.gp().gameOngoing) << "the run ends when the dial runs out, not a frame later";
}

// The dial keeps the tenths it worked out while the countdown's value and the frame
// rate stay: a change of either must show on the next frame.
TEST(CountdownDial, EveryChangeOfWhatItReadsShowsOnTheNextFrame) {
    struct Case {
        const char* what;
        void (*setup)(Cops&);
        void (*change)(Cops&);
    };
    const auto none = [](Cops&) {};
    // Thirty frames in, 39 of the 69 are left: far enough from the full dial for a reset to show
    // as a different picture.
    const auto targeted = [](Cops& c) {
        c.zone->OnTriggerEnter(*c.hero);
        c.w->Step(30);
    };
    const Case cases[] = {
        {"the countdown shrinks", none, targeted},
        {"the countdown is full again", targeted, [](Cops& c) { c.zone->OnTriggerExit(*c.hero); }},
        {"the frame rate rises", none, [](Cops& c) { c.w->engine->time().SetTargetFrameRate(90); }},
        {"the frame rate falls while targeted", targeted,
         [](Cops& c) { c.w->engine->time().SetTargetFrameRate(20); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Cops c;
        auto& sprite = c.countdown->gameObject().AddComponent<plat::SpriteRenderer>();
        c.countdown->gameObject().AddComponent<game::CountdownDial>();
        k.setup(c);
        // Lets the dial settle on the state that was set up, so `before` is a picture the dial has
        // really shown.
        c.w->Step();
        const std::string before = sprite.sprite;
        k.change(c);
        c.w->Step();
        // Read after the change, as two of the cases alter the frame rate itself.
        const int fps = c.w->engine->time().EffectiveFrameRate();
        EXPECT_EQ(sprite.sprite, game::CountdownDial::PictureFor(
                                     game::CountdownDial::TenthsLeft(c.countdown->FramesLeft(), fps)));
        // Makes sure the case does change the picture; otherwise a dial that kept its old value
        // could pass. With the rate raised to 90, 69 frames are 0.77 s, shown as 8 tenths in place
        // of 16.
        EXPECT_NE(sprite.sprite, before);
    }
}

TEST(CountdownDial, TenthsLeftRoundUpAndStayInThePictures) {
    struct Case {
        int frames, fps, tenths;
    };
    // Frames times ten over the rate, rounded up: 68 at 45 is 15.1 and gives 16, 67 is 14.9 and
    // gives 15. The result stays between 1 and 16, so no frames left still shows 1, a thousand
    // frames show 16, and a rate of 0 shows 16 too.
    for (const Case& k : {Case{69, 45, 16}, Case{68, 45, 16}, Case{67, 45, 15}, Case{45, 45, 10}, Case{1, 45, 1},
                          Case{0, 45, 1}, Case{-3, 45, 1}, Case{1000, 45, 16}, Case{69, 0, 16}})
        EXPECT_EQ(game::CountdownDial::TenthsLeft(k.frames, k.fps), k.tenths) << k.frames << " at " << k.fps;
    EXPECT_EQ(game::TargetAnim::FramesLeft(0.5f), 0);
    // Comparisons with NaN are false, so it can't be seen to fall to the limit; the answer has to
    // stop at a fixed bound instead.
    EXPECT_EQ(game::TargetAnim::FramesLeft(std::nanf("")), 1000) << "bounded";
    EXPECT_EQ(game::CountdownDial::PictureFor(99), "countdown_ring_16");
    EXPECT_EQ(game::CountdownDial::PictureFor(game::CountdownDial::kSteps), "countdown_ring_16") << "what the builder starts with";
}

// A pause and the end of a run both clear `gameOngoing`. The held value and the still set
// `heroTargeted` show that this was a pause, since the end of the countdown resets both.
TEST(TargetAnim, PauseHoldsTheCountdown) {
    Cops c;
    c.zone->OnTriggerEnter(*c.hero);
    c.w->Step(30);
    const float held = c.countdown->animval;
    c.gp().gameOngoing = false;
    c.w->Step(100);
    EXPECT_FLOAT_EQ(c.countdown->animval, held);
    EXPECT_TRUE(c.gp().heroTargeted);
}

// ---- helicopter ------------------------------------------------------------------------

struct Heli : Fixture {
    game::HeliCopter* heli = nullptr;
    plat::AudioSource* rotor = nullptr;
    plat::Animator* anim = nullptr;
    plat::GameObject* flipper = nullptr;
    explicit Heli(int gun = 0) : Fixture(gun) {
        auto& o = w->scene().CreateObject("Helicopter");
        rotor = &o.AddComponent<plat::AudioSource>();
        anim = &o.AddComponent<plat::Animator>();
        // The graph knows the trigger but has no transition that uses it, so a trigger set by the
        // helicopter's death stays set for the tests to read.
        anim->SetGraph(plat::AnimGraphBuilder("Heli").Trigger("Death").State("Fly", 1).Loop().Build().graph);
        heli = &o.AddComponent<game::HeliCopter>();
        heli->blastClip = {"blast", 1};
        // A root object of its own, so the tests can tell by counting roots whether the
        // helicopter's death removed it.
        flipper = &w->scene().CreateObject("Flipper");
        heli->flipper = flipper;
        // More than the twenty releases the longest test here makes, so an empty gun can't be what
        // stops the hits.
        gp().bulletsCount = 100;
        w->Step();  // its start and first update
        // Drops the events of the start, so that Sounds counts what the test itself causes.
        w->engine->events().Clear();
    }
    int Sounds(const std::string& clip) {
        int n = 0;
        for (const auto* e : w->Events("sound")) n += e->Field("clip") == clip ? 1 : 0;
        return n;
    }
};

// The volume starts at 0.01 and grows by 0.75 percent a frame. Growing a hundredfold takes ln(100)
// / ln(1.0075) = 616.3 frames, so the 617th update is the first to reach 1.
TEST(HeliCopter, RotorSwellsToFullAfter617FramesOfApproach) {
    Heli h;
    EXPECT_FLOAT_EQ(h.rotor->volume, 0.01f);
    h.w->Step(615);  // 616 updates so far
    EXPECT_LT(h.heli->soundVolume, 1.0f);
    h.w->Step();
    EXPECT_GE(h.heli->soundVolume, 1.0f);
    // The audio source runs one frame behind `soundVolume`, so it needs another step to reach full
    // volume.
    h.w->Step();
    EXPECT_GE(h.rotor->volume, 1.0f);
}

TEST(HeliCopter, RotorFadesThreePercentAFrameAfterContactOrWhilePaused) {
    struct Case {
        const char* what;
        bool touch;
        bool pause;
    };
    for (const Case& c : {Case{"hero contact", true, false}, Case{"pause", false, true}}) {
        Heli h;
        // Lets the sound grow first: after 100 updates it is near 0.021, which gives the fade
        // something to work on.
        h.w->Step(99);
        if (c.touch) h.heli->OnTriggerEnter(*h.hero);
        if (c.pause) h.gp().gameOngoing = false;
        const float before = h.heli->soundVolume;
        for (int i = 1; i <= 10; ++i) {
            h.w->Step();
            EXPECT_NEAR(h.heli->soundVolume, before * std::pow(0.97f, i), 1e-6) << c.what << " frame " << i;
        }
        // Nine steps of fading and not ten, because the source was given the value from before the
        // last frame's fade.
        EXPECT_NEAR(h.rotor->volume, before * std::pow(0.97f, 9), 1e-6) << c.what;
    }
    // Only the hero's body silences it; a resumed run swells again unless it was touched.
    Heli h;
    h.heli->OnTriggerEnter(*h.stranger);
    h.heli->OnTriggerEnter(*h.shooter);
    EXPECT_TRUE(h.heli->soundUp);
    h.gp().gameOngoing = false;
    h.w->Step(5);
    h.gp().gameOngoing = true;
    const float low = h.heli->soundVolume;
    h.w->Step();
    // The swell goes on from the faded value; it doesn't jump back to where it was before the
    // pause.
    EXPECT_NEAR(h.heli->soundVolume, low * 1.0075f, 1e-6);
}

TEST(HeliCopter, TwentyReleasesDownItOnTheEighthOnlyWithAHeavyGun) {
    for (int gun = 0; gun < 6; ++gun) {
        Heli h(gun);
        // One contact is enough for all the releases that follow; the volume is not taken away
        // again.
        h.heli->OnTriggerEnter(*h.shooter);
        const bool heavy = gun >= 4;
        for (int shot = 1; shot <= 20; ++shot) {
            h.Tap(h.Inside());
            // The budget is 7. Releases 1 to 7 bring it down to 0, and the eighth finds it used up
            // and brings the helicopter down, if the gun is heavy.
            const bool down = heavy && shot >= 8;
            ASSERT_EQ(h.heli->copterAlive, !down) << "gun " << gun << " release " << shot;
            // The budget falls in the same way with a light gun and stops at 0; what differs is
            // what happens once it is used up.
            ASSERT_EQ(h.heli->hitCount, std::max(0, 7 - shot)) << "gun " << gun << " release " << shot;
        }
        // Releases 9 to 20 come after the fall, so a count of 1 also shows that a downed
        // helicopter doesn't blow up again.
        EXPECT_EQ(h.Sounds("blast"), heavy ? 1 : 0) << "gun " << gun;
        EXPECT_EQ(h.anim->IsTriggerSet("Death"), heavy) << "gun " << gun;
        EXPECT_EQ(h.w->RootsNamed("Flipper"), heavy ? 0 : 1) << "gun " << gun;
        EXPECT_EQ(h.heli->soundUp, !heavy) << "gun " << gun;
    }
}

TEST(HeliCopter, ASceneBudgetOfZeroGoesDownOnTheFirstHeavyRelease) {
    Heli h(5);
    // Set after the start. The budget is looked at before it is lowered, so with 0 the first
    // release already counts as the fatal one.
    h.heli->hitCount = 0;
    h.heli->OnTriggerEnter(*h.shooter);
    h.Tap(h.Inside());
    EXPECT_FALSE(h.heli->copterAlive);
}

TEST(HeliCopter, ReleasesThatDoNotCount) {
    struct Case {
        const char* what;
        bool touched;
        int bullets;
        bool ongoing;
        bool inside;
    };
    // Each case breaks one of the conditions for a hit and leaves the others met, so a failure
    // points at the condition that was ignored.
    for (const Case& c : {Case{"not touched", false, 10, true, true}, Case{"no bullets", true, 0, true, true},
                          Case{"paused", true, 10, false, true}, Case{"side band", true, 10, true, false}}) {
        Heli h(4);
        if (c.touched) h.heli->OnTriggerEnter(*h.shooter);
        h.gp().bulletsCount = c.bullets;
        h.gp().gameOngoing = c.ongoing;
        h.Tap(c.inside ? h.Inside() : h.LeftBand());
        EXPECT_EQ(h.heli->hitCount, 7) << c.what;
    }
    // Holding counts nothing; the release does.
    Heli h(4);
    // Ten frames of holding leave the budget at 7; the one frame with the release takes it to 6.
    h.heli->OnTriggerEnter(*h.shooter);
    h.finger->Press(h.Inside());
    h.w->Step(10);
    EXPECT_EQ(h.heli->hitCount, 7);
    h.finger->Release();
    h.w->Step();
    EXPECT_EQ(h.heli->hitCount, 6);
}

TEST(HeliCopter, DeathPlaysTheBlastWithTheMusicSwitchOff) {
    Heli h;
    h.w->scene().FindRoot("State")->GetComponent<game::GameManager>()->SetMusicOn(false);
    // Called directly, without shots, so the result depends on nothing but the music switch.
    h.heli->Death();
    EXPECT_EQ(h.Sounds("blast"), 1);
    EXPECT_TRUE(h.anim->IsTriggerSet("Death"));
    EXPECT_FALSE(h.heli->copterAlive);
    EXPECT_FALSE(h.heli->soundUp);
}

// ---- decorations ----------------------------------------------------------------------

TEST(SecondaryAnimController, AnimationRunsOnlyWhileTheRunIsOngoing) {
    Fixture f;
    auto& o = f.w->scene().CreateObject("Flag");
    auto& a = o.AddComponent<plat::Animator>();
    o.AddComponent<game::SecondaryAnimController>();
    // Going back to true matters: the controller has to switch the animator on again, not just
    // off.
    for (bool ongoing : {true, false, true}) {
        f.gp().gameOngoing = ongoing;
        f.w->Step();
        EXPECT_EQ(a.enabled(), ongoing);
    }
}

TEST(helicopterFan, TurnsByAFixedStepEachFrame) {
    Fixture f;
    auto& o = f.w->scene().CreateObject("Rotor");
    o.AddComponent<game::helicopterFan>().rotationAngle = {0, 10, 0};
    f.w->Step(3);
    EXPECT_NEAR(o.transform().localEulerAngles().y, 30.0f, 1e-3);
    f.gp().gameOngoing = false;  // the rotor keeps turning during a pause
    f.w->Step(2);
    EXPECT_NEAR(o.transform().localEulerAngles().y, 50.0f, 1e-3);
}

}  // namespace

// ---- a stored gun that is not a gun ----------------------------------------------------

// The real six-gun rig and a helicopter in range: what fires and what comes down is
// decided by the same checked gun.
TEST(HeliCopter, AStoredGunOutOfRangeFiresAsThePistolAndIsNotHeavy) {
    struct Case {
        int stored;
        int fires;  // the gun whose shot is heard
        bool down;
    };
    // The numbers -1, 6, 7 and 99 name no gun and must fall back to gun 0, for the shot and for
    // the heavy test alike. If the check compared the raw number, 7 and 99 would count as heavy
    // while the pistol fired.
    for (const Case c : {Case{7, 0, false}, Case{99, 0, false}, Case{-1, 0, false}, Case{6, 0, false},
                         Case{4, 4, true}, Case{5, 5, true}}) {
        SCOPED_TRACE(testing::Message() << "stored PresentGun " << c.stored);
        gunstest::GunScene s({.gun = c.stored});
        auto& shooter = Fixture::Tagged(s.Scene(), "ShooterVolume", "Shooter", 600);
        auto& o = s.Scene().CreateObject("Helicopter");
        o.AddComponent<plat::AudioSource>();
        auto& anim = o.AddComponent<plat::Animator>();
        anim.SetGraph(plat::AnimGraphBuilder("Heli").Trigger("Death").State("Fly", 1).Loop().Build().graph);
        auto& heli = o.AddComponent<game::HeliCopter>();
        heli.blastClip = {"blast", 1};
        s.Step();
        heli.OnTriggerEnter(shooter);
        s.Ready(100);

        EXPECT_TRUE(s.Gun(c.fires).activeSelf());
        const int before = s.gp->bulletsCount;  // the gun's capacity caps the hundred
        s.finger->Press(s.Inside());
        s.Step();
        s.finger->Release();
        s.Step();
        EXPECT_EQ(s.gp->bulletsCount, before - 1) << "one press, one bullet";
        ASSERT_FALSE(s.Sounds().empty());
        // The first sound tells which gun really fired, independently of which one is shown.
        EXPECT_EQ(s.Sounds().front(), "gunshot_" + std::to_string(c.fires));
        // Starts at 2 because the shot above was the first, which makes twenty releases in all,
        // well past the eight a heavy gun needs.
        for (int shot = 2; shot <= 20; ++shot) {
            s.finger->Press(s.Inside());
            s.Step();
            s.finger->Release();
            s.Step();
        }
        // Zero for light guns too, which proves that their releases did count. What keeps the
        // helicopter up is the gun, not missed hits.
        EXPECT_EQ(heli.hitCount, 0);
        EXPECT_EQ(heli.copterAlive, !c.down);
        EXPECT_EQ(anim.IsTriggerSet("Death"), c.down);
    }
}
