/*
 * Plays small graphs on the fixture's animator and checks states, triggers, exit times, events and
 * tracks, also when an event handler changes things during the step. A test sets a graph, moves
 * time with Frames(), then asks the animator for its state and the Probe for its calls. Within a
 * step, time advances and events fire before transitions are tried, and a state entered by a
 * transition starts to advance on the next step. SetGraph() begins at the entry state with default
 * parameters, so cases can share one animator, but the frame counter and the recorded calls run
 * on.
 */
#include "anim_fixture.h"

#include "platform/core/log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using animtest::AnimTest;
using animtest::Built;
using ::testing::ElementsAre;
using plat::AnimGraphBuilder;

// Idle loops; Fire plays the quarter-second Firing, which returns to Idle at its end;
// Reload is only answered from Firing.
std::shared_ptr<const plat::AnimGraph> GunGraph() {
    // Firing has its Reload transition declared before its exit, so a waiting Reload wins if both
    // could be taken in one step. Idle does not answer Reload, which the tests use to leave that
    // trigger set.
    return Built(AnimGraphBuilder("Gun")
                     .Trigger("Fire")
                     .Trigger("Reload")
                     .State("Idle", 1.0f).Loop()
                     .State("Firing", 0.25f)
                     .State("Reloading", 0.5f)
                     .Transition("Idle", "Firing").WhenTrigger("Fire")
                     .Transition("Firing", "Reloading").WhenTrigger("Reload")
                     .Transition("Firing", "Idle").ExitTime(1.0f)
                     .Transition("Reloading", "Idle").ExitTime(1.0f));
}

TEST_F(AnimTest, TriggerIsConsumedByTheTransitionThatTestsIt) {
    anim.SetGraph(GunGraph());
    Frames(3);
    anim.SetTrigger("Fire");
    Frames(1);
    EXPECT_TRUE(anim.IsInState("Firing"));
    EXPECT_FALSE(anim.IsTriggerSet("Fire"));
    // Entered in that step; 0.25 s at 30 fps takes 8 advances, from the next step on.
    Frames(7);
    EXPECT_TRUE(anim.IsInState("Firing"));
    Frames(1);
    EXPECT_TRUE(anim.IsInState("Idle"));
    Frames(30);
    EXPECT_TRUE(anim.IsInState("Idle")) << "a consumed trigger must not fire again";
}

TEST_F(AnimTest, TriggerNoTransitionUsesStaysSetUntilUsedOrReset) {
    anim.SetGraph(GunGraph());
    anim.SetTrigger("Reload");
    Frames(60);
    EXPECT_TRUE(anim.IsInState("Idle"));
    EXPECT_TRUE(anim.IsTriggerSet("Reload"));

    // Used later: the Fire transition takes only Fire, and Reload waits in Firing.
    anim.SetTrigger("Fire");
    // One step takes at most one transition: Fire is used here, and Reload has to wait for the
    // next step though Firing could answer it.
    Frames(1);
    EXPECT_TRUE(anim.IsInState("Firing"));
    EXPECT_TRUE(anim.IsTriggerSet("Reload"));
    Frames(1);
    EXPECT_TRUE(anim.IsInState("Reloading"));
    EXPECT_FALSE(anim.IsTriggerSet("Reload"));

    // Reset: it is gone before Firing can see it.
    Frames(30);
    ASSERT_TRUE(anim.IsInState("Idle"));
    anim.SetTrigger("Reload");
    anim.ResetTrigger("Reload");
    anim.SetTrigger("Fire");
    // The first step enters Firing; the second would go on to Reloading if Reload were still set.
    Frames(2);
    EXPECT_TRUE(anim.IsInState("Firing"));
}

TEST_F(AnimTest, BoolConditionsAndTheirConjunctionWithTriggers) {
    anim.SetGraph(Built(AnimGraphBuilder("Aim")
                            .Bool("Aiming")
                            .Bool("Loaded", true)
                            .Trigger("Fire")
                            .State("Idle", 1.0f).Loop()
                            .State("Aim", 1.0f).Loop()
                            .State("AimFire", 0.2f)
                            .Transition("Idle", "Aim").WhenTrue("Aiming")
                            .Transition("Aim", "Idle").WhenFalse("Aiming")
                            .Transition("Aim", "AimFire").WhenTrigger("Fire").WhenTrue("Loaded")
                            .Transition("AimFire", "Aim").ExitTime(1.0f)));
    EXPECT_FALSE(anim.GetBool("Aiming"));
    EXPECT_TRUE(anim.GetBool("Loaded"));

    anim.SetBool("Aiming", true);
    Frames(1);
    EXPECT_TRUE(anim.IsInState("Aim"));
    Frames(10);
    EXPECT_TRUE(anim.IsInState("Aim")) << "a bool that holds does not re-enter";

    // Trigger set but the bool beside it false: no transition, and the trigger is kept.
    anim.SetBool("Loaded", false);
    // A transition's conditions must all hold before it is taken, and a trigger is used up by
    // taking it, not by testing it. Here Loaded is false, so Fire outlives five steps and is
    // answered as soon as Loaded turns true.
    anim.SetTrigger("Fire");
    Frames(5);
    EXPECT_TRUE(anim.IsInState("Aim"));
    EXPECT_TRUE(anim.IsTriggerSet("Fire"));
    anim.SetBool("Loaded", true);
    Frames(1);
    EXPECT_TRUE(anim.IsInState("AimFire"));
    EXPECT_FALSE(anim.IsTriggerSet("Fire"));

    Frames(10);
    ASSERT_TRUE(anim.IsInState("Aim"));
    anim.SetBool("Aiming", false);
    Frames(1);
    EXPECT_TRUE(anim.IsInState("Idle"));
}

TEST_F(AnimTest, AnyStateTransitionsComeFirstThenDeclaredOrder) {
    anim.SetGraph(Built(AnimGraphBuilder("Order")
                            .Trigger("Go")
                            .Trigger("Die")
                            .State("Idle", 1.0f).Loop()
                            .State("A", 1.0f)
                            .State("B", 1.0f)
                            .State("Death", 1.0f)
                            .Transition("Idle", "A").WhenTrigger("Go")
                            .Transition("Idle", "B").WhenTrigger("Go")
                            .AnyTransition("Death").WhenTrigger("Die")));
    anim.SetTrigger("Go");
    anim.SetTrigger("Die");
    Frames(1);
    EXPECT_TRUE(anim.IsInState("Death"));
    EXPECT_TRUE(anim.IsTriggerSet("Go")) << "only the transition taken consumes";

    // Die was used up by the first step, Go was not. From Idle two transitions answer Go, and the
    // one declared first leads to A.
    anim.Play("Idle");
    Frames(1);
    EXPECT_TRUE(anim.IsInState("A"));
}

TEST_F(AnimTest, AnyStateTransitionReentersItsTargetOnlyWhenAllowed) {
    struct Case {
        bool allowSelf;
        float expectedTime;  // after the 10th frame in Death
    };
    for (const Case c : {Case{false, 10.0f / 30.0f}, Case{true, 0.0f}}) {
        AnimGraphBuilder b("Death");
        b.Bool("Dead").State("Idle", 1.0f).Loop().State("Death", 1.0f);
        b.AnyTransition("Death").WhenTrue("Dead").AllowSelf(c.allowSelf);
        anim.SetGraph(Built(b));
        anim.SetBool("Dead", true);
        Frames(1);
        ASSERT_TRUE(anim.IsInState("Death"));
        // Death is entered on the first frame at time 0, and Dead stays true. Without AllowSelf
        // ten steps bring it to 10/30 of its one second; with it each step enters Death again, so
        // the time after a step is 0.
        Frames(10);
        EXPECT_NEAR(anim.normalizedTime(), c.expectedTime, 1e-5) << "allowSelf " << c.allowSelf;
    }
}

TEST_F(AnimTest, ExitTimeLeavesOnTheFrameItIsReached) {
    struct Case {
        float length, stateSpeed, animatorSpeed, exitTime;
        bool loop;
        int frame;  // at 45 fps, the frame whose step leaves
    };
    // The frame is exitTime * length / (stateSpeed * animatorSpeed) * 45, rounded up, and at least
    // 1. With length 0.5 and exit 1.5 on a loop that is 33.75, so 34; with speeds 1.5 and 2 it is
    // exactly 15. Where the product is whole, rounding in the summed steps must not delay the exit
    // by a frame.
    const std::vector<Case> cases = {
        {1.0f, 1.0f, 1.0f, 1.0f, false, 45},
        {0.5f, 1.0f, 1.0f, 1.0f, false, 23},
        {0.2f, 1.0f, 1.0f, 1.0f, false, 9},
        {1.0f, 2.0f, 1.0f, 1.0f, false, 23},
        {1.0f, 1.0f, 0.5f, 1.0f, false, 90},
        {1.0f, 1.5f, 2.0f, 1.0f, false, 15},
        {1.0f, 1.0f, 1.0f, 0.5f, false, 23},
        {1.0f, 1.0f, 1.0f, 1.0f / 3.0f, false, 15},
        {1.0f, 1.0f, 1.0f, 0.0f, false, 1},
        {1.0f, 1.0f, 1.0f, 2.0f, true, 90},
        {0.5f, 1.0f, 1.0f, 1.5f, true, 34},
    };
    const float dt = 1.0f / 45.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "length " << c.length << " state speed " << c.stateSpeed
                                        << " speed " << c.animatorSpeed << " exit " << c.exitTime
                                        << (c.loop ? " loop" : ""));
        anim.SetGraph(Built(AnimGraphBuilder("Exit")
                                .State("A", c.length).Speed(c.stateSpeed).Loop(c.loop)
                                .State("B", 1.0f).Loop()
                                .Transition("A", "B").ExitTime(c.exitTime)));
        anim.speed = c.animatorSpeed;
        // For the exit time 0 this runs no frame at all: SetGraph() alone has put the animator in
        // A, and the first step leaves it.
        Frames(c.frame - 1, dt);
        EXPECT_TRUE(anim.IsInState("A"));
        Frames(1, dt);
        EXPECT_TRUE(anim.IsInState("B"));
    }
}

TEST_F(AnimTest, LoopingStateFiresItsEventsEveryCycle) {
    auto graph = Built(AnimGraphBuilder("Walk")
                           .State("Walk", 0.5f).Loop()
                           .Event(1.0f, "End")
                           .Event(0.5f, "Mid")
                           .Event(0.0f, "Begin"));
    anim.SetGraph(graph);
    Frames(60);  // two seconds: four cycles
    // A cycle is 15 frames. Begin fires on the first advance, then on each frame that completes a
    // cycle, together with End. Mid is due at 7.5 frames, so it comes on frame 8, then 23, 38 and
    // 53.
    EXPECT_THAT(probe.FramesOf("Begin"), ElementsAre(1, 15, 30, 45, 60));
    EXPECT_THAT(probe.FramesOf("Mid"), ElementsAre(8, 23, 38, 53));
    EXPECT_THAT(probe.FramesOf("End"), ElementsAre(15, 30, 45, 60));
    // At a cycle boundary the old cycle ends before the new one begins.
    const auto stepped = probe.Sequence();
    EXPECT_THAT(std::vector<std::string>(stepped.begin(), stepped.begin() + 5),
                ElementsAre("Begin", "Mid", "End", "Begin", "Mid"));

    // One long step fires the same events as the frames it stands for.
    probe.calls.clear();
    anim.SetGraph(graph);
    // Two seconds in one step cross four cycles and touch the start of the fifth: five Begin, four
    // Mid and four End, in the same order as before.
    Frames(1, 2.0f);
    EXPECT_EQ(probe.Sequence(), stepped);

    // A step over very many cycles fires a bounded number of them, and time still moves.
    probe.calls.clear();
    anim.SetGraph(graph);
    Frames(1, 1000.0f);
    // 1000 s are 2000 cycles. Events are capped at kMaxEventCycles cycles of three events, which
    // bounds the work of one huge step; time is not capped and reads the full 2000, as a loop's
    // normalised time counts whole cycles.
    EXPECT_EQ(probe.Count("Begin"), plat::Animator::kMaxEventCycles);
    EXPECT_LE(probe.calls.size(), 3u * plat::Animator::kMaxEventCycles);
    EXPECT_NEAR(anim.normalizedTime(), 2000.0f, 1e-2);
}

TEST_F(AnimTest, EventAtTheEndOfANonLoopingStateFiresOnce) {
    for (const bool leaves : {false, true}) {
        AnimGraphBuilder b("Shot");
        b.State("Firing", 0.25f).Event(1.0f, "End").State("Idle", 1.0f).Loop();
        if (leaves) b.Transition("Firing", "Idle").ExitTime(1.0f);
        probe.calls.clear();
        anim.SetGraph(Built(b));
        // The 0.25 s are over at the eighth step, and the other 52 show that a held state does not
        // fire its end again.
        Frames(60);
        // frame runs on through both rounds: End is expected at frame 8 in the first and at 68 in
        // the second.
        ASSERT_THAT(probe.FramesOf("End"), ElementsAre(frame - 60 + 8)) << "leaves " << leaves;
        // The event sees the state it belongs to, even when the same step leaves it.
        EXPECT_EQ(probe.calls[0].state, "Firing");
        EXPECT_TRUE(anim.IsInState(leaves ? "Idle" : "Firing"));
        if (!leaves) {
            EXPECT_FLOAT_EQ(anim.normalizedTime(), 1.0f);
        }
    }
}

TEST_F(AnimTest, HandlerThatReplaysItsStateCyclesWithoutDoubleFiring) {
    // Reload one shell per cycle until three are in, then let the graph leave.
    anim.SetGraph(Built(AnimGraphBuilder("Reload")
                            .Trigger("Done")
                            .State("Reload", 0.5f)
                            .Event(0.0f, "Begin")
                            .Event(1.0f, "End")
                            .Event(1.0f, "Tail")
                            .State("Idle", 1.0f).Loop()
                            .Transition("Reload", "Idle").WhenTrigger("Done")));
    int shells = 0;
    probe.onCall = [&](animtest::Probe&, const std::string& method) {
        if (method != "End") return;
        // Play() from inside the handler restarts the state at once, which ends the old cycle: its
        // Tail, due at the same time as End but declared after it, is dropped. Done set from the
        // handler is seen by the transitions of that same step.
        if (++shells < 3) anim.Play("Reload");
        else anim.SetTrigger("Done");
    };
    Frames(60);
    // The replay on frame 15 restarts at time 0, so Begin comes with the next advance, on frame
    // 16, and End 15 advances after the restart, on frame 30.
    EXPECT_THAT(probe.FramesOf("Begin"), ElementsAre(1, 16, 31));
    EXPECT_THAT(probe.FramesOf("End"), ElementsAre(15, 30, 45));
    // The replayed cycles drop the rest of their events; the last one keeps them.
    EXPECT_THAT(probe.FramesOf("Tail"), ElementsAre(45));
    EXPECT_TRUE(anim.IsInState("Idle"));
    EXPECT_FALSE(anim.IsTriggerSet("Done"));
}

TEST_F(AnimTest, PlaySwitchesAtOnceAndItsEventAtZeroFiresOnTheNextAdvance) {
    anim.SetGraph(Built(AnimGraphBuilder("P")
                            .State("Idle", 1.0f).Loop()
                            .State("Hit", 0.5f).Event(0.0f, "Say", "ouch")));
    Frames(10);
    // Outside a step Play() changes the state and the time right away but fires nothing itself:
    // events come from advances.
    anim.Play("Hit");
    EXPECT_TRUE(anim.IsInState("Hit"));
    EXPECT_EQ(anim.GetCurrentStateName(), "Hit");
    EXPECT_EQ(anim.normalizedTime(), 0.0f);
    EXPECT_EQ(probe.Count("Say:ouch"), 0);
    Frames(1);
    EXPECT_THAT(probe.FramesOf("Say:ouch"), ElementsAre(11));
    anim.Play("Hit");  // restarting the state that plays fires its start again
    // Three frames, yet Say comes once, on the first of them: an event at 0 is not repeated while
    // the state plays on.
    Frames(3);
    EXPECT_THAT(probe.FramesOf("Say:ouch"), ElementsAre(11, 12));
}

TEST_F(AnimTest, FrozenWhileDisabledOrInactive) {
    auto& holster = scene.CreateObject("holster");
    auto& rig = scene.CreateObject("rig", &holster);
    auto& a = rig.AddComponent<plat::Animator>();
    auto& p = rig.AddComponent<animtest::Probe>();
    p.frame = &frame;
    struct Case {
        const char* name;
        std::function<void(bool frozen)> freeze;
        bool rewinds;  // an object switched off and on starts from its entry state
    };
    const std::vector<Case> cases = {
        {"component disabled", [&](bool f) { a.SetEnabled(!f); }, false},
        {"object inactive", [&](bool f) { rig.SetActive(!f); }, true},
        {"parent inactive", [&](bool f) { holster.SetActive(!f); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        a.SetGraph(Built(AnimGraphBuilder("F")
                             .Trigger("Fire")
                             .State("Idle", 1.0f).Loop().Event(0.5f, "Mid")
                             .State("Firing", 0.25f)
                             .Transition("Idle", "Firing").WhenTrigger("Fire")));
        p.calls.clear();
        Frames(6);
        // Six steps reach 0.2, short of Mid at 0.5. If the animator were not frozen, the 60 steps
        // below would move the time and fire Mid or take the trigger.
        const float before = a.normalizedTime();
        c.freeze(true);
        a.SetTrigger("Fire");
        Frames(60);
        EXPECT_EQ(a.normalizedTime(), before);
        EXPECT_TRUE(p.calls.empty());
        EXPECT_TRUE(a.IsInState("Idle"));
        EXPECT_TRUE(a.IsTriggerSet("Fire"));
        c.freeze(false);
        Frames(1);
        // Rewound or not, the kept trigger takes the animator on.
        EXPECT_TRUE(a.IsInState("Firing"));
        EXPECT_FALSE(a.IsTriggerSet("Fire"));
    }
}

TEST_F(AnimTest, SetGraphAtRunTimeStartsTheNewGraphAfresh) {
    auto walk = Built(AnimGraphBuilder("Walk")
                          .Bool("Fast")
                          .Trigger("Stop")
                          .State("Stroll", 1.0f).Loop().Event(0.5f, "Mid")
                          .State("Run", 1.0f).Loop()
                          .Transition("Stroll", "Run").WhenTrue("Fast"));
    auto drive = Built(AnimGraphBuilder("Drive")
                           .Bool("Fast", true)
                           .Trigger("Stop")
                           .State("Park", 1.0f)
                           .State("Cruise", 1.0f).Loop().Event(0.0f, "Begin")
                           .Entry("Cruise"));
    anim.SetGraph(walk);
    Frames(10);
    anim.SetTrigger("Stop");
    anim.SetGraph(drive);
    EXPECT_EQ(anim.GetCurrentStateName(), "Cruise");
    EXPECT_EQ(anim.normalizedTime(), 0.0f);
    EXPECT_TRUE(anim.GetBool("Fast"));
    EXPECT_FALSE(anim.IsTriggerSet("Stop"));
    Frames(30);
    EXPECT_EQ(probe.Count("Mid"), 0);
    // Cruise gets its first advance on frame 11, right after the switch, and completes its one
    // second, 30 steps, on frame 40.
    EXPECT_THAT(probe.FramesOf("Begin"), ElementsAre(11, 40));

    // Two animators share one graph and play it independently.
    auto& other = scene.CreateObject("other").AddComponent<plat::Animator>();
    other.SetGraph(walk);
    anim.SetGraph(walk);
    // The graph is shared and constant; parameter values, state and time belong to each animator,
    // so this Fast does not reach the other one.
    anim.SetBool("Fast", true);
    Frames(2);
    EXPECT_TRUE(anim.IsInState("Run"));
    EXPECT_TRUE(other.IsInState("Stroll"));
    EXPECT_EQ(anim.graph(), other.graph());
}

TEST_F(AnimTest, HandlerReplacingTheGraphStopsTheOldStatesEvents) {
    auto next = Built(AnimGraphBuilder("Next").State("Fresh", 1.0f).Event(0.0f, "Say", "fresh"));
    // The graph is handed straight over, so the test keeps no pointer to it. Echo reads its
    // argument after its handler has swapped the graph, so "old" must still be alive then, and
    // Tail, due at the same time, must not follow.
    anim.SetGraph(Built(AnimGraphBuilder("Old")
                            .State("Old", 0.1f).Event(1.0f, "Echo", "old").Event(1.0f, "Tail")));
    probe.onCall = [&](animtest::Probe&, const std::string& m) {
        // The name is checked because the new state's Say calls the handler too, and setting the
        // graph again there would restart it.
        if (m == "Echo") anim.SetGraph(next);  // drops the only other owner of "Old"
    };
    Frames(10);
    EXPECT_THAT(probe.Sequence(), ElementsAre("Echo:old", "Say:fresh"));
    EXPECT_TRUE(anim.IsInState("Fresh"));
}

TEST_F(AnimTest, UnknownNamesAreLoggedOncePerName) {
    plat::log::Capture log;
    anim.SetGraph(Built(AnimGraphBuilder("Gun")
                            .Trigger("Fire")
                            .Bool("Aiming")
                            .State("Idle", 0.1f).Loop().Event(0.5f, "Vanish")
                            .State("Firing", 0.25f)
                            .Transition("Idle", "Firing").WhenTrigger("Fire")));
    for (int i = 0; i < 3; ++i) {
        anim.SetTrigger("Nope");
        anim.Play("Nowhere");
        // A name of the wrong kind changes nothing: if this set Fire, the animator would go to
        // Firing, which has no way back to Idle.
        anim.SetBool("Fire", true);  // a trigger, not a bool
        anim.SetTrigger("Aiming");   // a bool, not a trigger
        EXPECT_FALSE(anim.GetBool("Missing"));
        Frames(30);  // the missing method is asked for every cycle
    }
    EXPECT_TRUE(anim.IsInState("Idle"));
    EXPECT_EQ(log.Count("\"Nope\""), 1);
    EXPECT_EQ(log.Count("\"Nowhere\""), 1);
    EXPECT_EQ(log.Count("\"Fire\""), 1);
    EXPECT_EQ(log.Count("\"Aiming\""), 1);
    EXPECT_EQ(log.Count("\"Missing\""), 1);
    EXPECT_EQ(log.Count("\"Vanish\""), 1);
    EXPECT_TRUE(log.Contains("/gun")) << "lines name the object";

    // Without a graph nothing plays and nothing breaks.
    anim.SetGraph(nullptr);
    anim.SetTrigger("Fire");
    anim.Play("Idle");
    Frames(3);
    EXPECT_EQ(anim.GetCurrentStateName(), "");
}

TEST_F(AnimTest, InstantaneousStateReachesItsEndOnItsFirstAdvance) {
    struct Case {
        float length;
        bool loop;
        float dt;
    };
    // The last case advances by no time at all and still reaches the end. Loop() has no effect at
    // a length of 0 or less, so the looping cases must fire their events once as well.
    for (const Case c : {Case{0.0f, false, 1.0f / 30}, Case{0.0f, true, 1.0f / 30},
                         Case{-2.0f, true, 1.0f / 30}, Case{0.0f, false, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << "length " << c.length << " loop " << c.loop << " dt "
                                        << c.dt);
        for (const bool leaves : {false, true}) {
            AnimGraphBuilder b("Flash");
            b.State("Flash", c.length).Loop(c.loop)
                .Event(0.0f, "Begin").Event(0.5f, "Mid").Event(1.0f, "End")
                .State("Idle", 1.0f).Loop();
            if (leaves) b.Transition("Flash", "Idle").ExitTime(1.0f);
            probe.calls.clear();
            anim.SetGraph(Built(b));
            // The first advance goes straight to 1 and passes the three events in time order; the
            // other 19 steps show that nothing is repeated, whether the animator is held in Flash
            // or has gone to Idle.
            Frames(20, c.dt);
            EXPECT_THAT(probe.Sequence(), ElementsAre("Begin", "Mid", "End"));
            EXPECT_TRUE(anim.IsInState(leaves ? "Idle" : "Flash"));
            if (!leaves) {
                EXPECT_EQ(anim.normalizedTime(), 1.0f);
            }
        }
    }
}

TEST_F(AnimTest, TracksMoveSelfAndChildren) {
    auto& glass = obj.CreateChild("Glass");
    auto& left = glass.CreateChild("Left");
    auto& flash = obj.CreateChild("Flash");
    left.transform().SetLocalScale({2, 2, 2});
    anim.SetGraph(Built(AnimGraphBuilder("Kick")
                            .State("Kick", 1.0f)
                            .Track("", plat::AnimProperty::Position,
                                   {{0.0f, {0, 0, 0}}, {0.5f, {0, 1, 0}}, {1.0f, {0, 1, 2}}})
                            .Track("Glass/Left", plat::AnimProperty::Rotation,
                                   {{0.0f, {0, 0, 0}}, {1.0f, {0, 90, 0}}})
                            .ActiveTrack("Flash", {{0.0f, true}, {0.5f, false}})
                            .Track("Glass/Right", plat::AnimProperty::Scale, {{0.0f, {1, 1, 1}}})));
    // No object is at Glass/Right. Capturing from here counts the lines written while stepping:
    // one over 45 frames, not one a frame.
    plat::log::Capture log;
    // 0.2 is two fifths of the way to the key at 0.5, so y is 0.4, and a fifth of the turn to 90
    // is 18.
    Frames(6);  // t = 0.2
    EXPECT_NEAR(obj.transform().localPosition().y, 0.4f, 1e-4);
    EXPECT_NEAR(left.transform().localEulerAngles().y, 18.0f, 1e-2);
    EXPECT_EQ(left.transform().localScale(), (plat::Vec3{2, 2, 2})) << "no scale track: untouched";
    EXPECT_TRUE(flash.activeSelf());
    Frames(9);  // t = 0.5
    EXPECT_NEAR(obj.transform().localPosition().y, 1.0f, 1e-4);
    EXPECT_NEAR(left.transform().localEulerAngles().y, 45.0f, 1e-2);
    EXPECT_FALSE(flash.activeSelf());
    Frames(30);  // held at the end
    const plat::Vec3 end = obj.transform().localPosition();
    EXPECT_NEAR(end.y, 1.0f, 1e-4);
    EXPECT_NEAR(end.z, 2.0f, 1e-4);
    EXPECT_NEAR(left.transform().localEulerAngles().y, 90.0f, 1e-2);
    EXPECT_EQ(log.Count("\"Glass/Right\""), 1);
}

// The objects a track names are found once and kept: every change to the paths below the
// animator (made, renamed, moved, removed) has the track find its object again.
TEST_F(AnimTest, TracksFollowTheObjectTheirPathNamesNow) {
    // Both keys are {0, 5, 0}, so a single step puts the found object at y = 5 whatever the time,
    // and the exact comparison in lifted holds.
    anim.SetGraph(Built(AnimGraphBuilder("Lift")
                            .State("Up", 1.0f).Loop()
                            .Track("Arm/Hand", plat::AnimProperty::Position,
                                   {{0.0f, {0, 5, 0}}, {1.0f, {0, 5, 0}}})));
    auto& arm = obj.CreateChild("Arm");
    auto& loose = obj.CreateChild("Hand");  // not below Arm: the path does not name it
    auto lifted = [](plat::GameObject& o) { return o.transform().localPosition().y == 5; };
    plat::log::Capture log;
    Frames(1);  // nothing named yet
    auto& hand = arm.CreateChild("Hand");
    auto& spare = arm.CreateChild("Spare");
    Frames(1);
    EXPECT_TRUE(lifted(hand)) << "made after the first frame";
    EXPECT_FALSE(lifted(loose));

    // Each change alone, with a frame before it so that what was found is kept.
    struct Case {
        const char* change;
        std::function<plat::GameObject&()> apply;  // returns the object the path names now
    };
    // The cases build on one another and must run in this order: the path names spare after the
    // rename and loose after the move.
    const Case cases[] = {
        {"renamed", [&]() -> plat::GameObject& {
             hand.SetName("Palm");
             spare.SetName("Hand");
             return spare;
         }},
        {"moved", [&]() -> plat::GameObject& {
             spare.SetParent(&obj, false);
             loose.SetParent(&arm, false);
             return loose;
         }},
        {"removed", [&]() -> plat::GameObject& {
             auto& second = arm.CreateChild("Hand");  // found after the first one
             // With two objects at the same path the first one found stays in use, so second is
             // not lifted in this frame. Destroy() takes effect at the end of the next frame,
             // after its step, so second is still unlifted when apply() returns.
             Frames(1);
             plat::Destroy(loose);
             Frames(1);
             return second;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        plat::GameObject& now = c.apply();
        EXPECT_FALSE(lifted(now));
        Frames(1);
        EXPECT_TRUE(lifted(now));
    }
    EXPECT_EQ(log.Count("\"Arm/Hand\""), 1) << "the first frame only";
}

TEST_F(AnimTest, StateEnteredByTransitionShowsItsFirstKeyThatFrame) {
    anim.SetGraph(Built(AnimGraphBuilder("Recoil")
                            .Trigger("Fire")
                            .State("Idle", 1.0f).Loop()
                            .Track("", plat::AnimProperty::Position, {{0.0f, {0, 0, 0}}})
                            .State("Firing", 0.25f)
                            .Track("", plat::AnimProperty::Position,
                                   {{0.0f, {0, 0, -1}}, {1.0f, {0, 0, 0}}})
                            .Transition("Idle", "Firing").WhenTrigger("Fire")));
    Frames(2);
    anim.SetTrigger("Fire");
    // The transition and the pose belong to the same step: Firing is at time 0 and its first key
    // is already written. If the pose waited for the next advance, Idle's {0, 0, 0} would show for
    // a frame.
    Frames(1);
    EXPECT_EQ(obj.transform().localPosition(), (plat::Vec3{0, 0, -1}));
}

TEST_F(AnimTest, HandlerThatDestroysItsObjectMidStepIsSafe) {
    auto& bystander = scene.CreateObject("bystander");
    auto& b = bystander.AddComponent<plat::Animator>();
    auto& bp = bystander.AddComponent<animtest::Probe>();
    auto graph = Built(AnimGraphBuilder("Die")
                           .State("Dying", 0.1f).Event(1.0f, "End").Event(1.0f, "Tail")
                           .State("Gone", 1.0f)
                           .Track("", plat::AnimProperty::Position, {{0.0f, {0, 0, 0}}})
                           .Transition("Dying", "Gone").ExitTime(1.0f));
    auto still = Built(AnimGraphBuilder("Still").State("S", 1.0f));
    anim.SetGraph(graph);
    // b was made after the gun's animator, so it is stepped later in the same pass and shows
    // whether the pass survives what the handler does.
    b.SetGraph(graph);
    // The gun and its probe are freed at the end of the frame: record out here.
    std::vector<std::string> gunCalls;
    probe.onCall = [&](animtest::Probe& self, const std::string& m) {
        gunCalls.push_back(m);
        if (m != "End") return;
        // Grow the registry under the step, then go.
        for (int i = 0; i < 16; ++i)
            scene.CreateObject("spawn").AddComponent<plat::Animator>().SetGraph(still);
        // Tail is due at the same time as End. It must not reach the gun once Destroy() is called,
        // though the object itself lives until the end of the frame.
        plat::Destroy(self.gameObject());
    };
    Frames(4);
    // From here on obj, anim and probe refer to freed objects, so the check reads gunCalls
    // instead.
    EXPECT_THAT(gunCalls, ElementsAre("End"));
    EXPECT_EQ(scene.Find("gun"), nullptr);
    EXPECT_THAT(bp.Sequence(), ElementsAre("End", "Tail")) << "later animators still run";
    EXPECT_TRUE(b.IsInState("Gone"));
    EXPECT_EQ(scene.Registry<plat::Animator>().size(), 17u);
    Frames(10);
}

TEST_F(AnimTest, HandlerThatDestroysALaterAnimatorSkipsIt) {
    auto& target = scene.CreateObject("target");
    auto& t = target.AddComponent<plat::Animator>();
    int targetCalls = 0;
    target.AddComponent<animtest::Probe>().onCall = [&](animtest::Probe&, const std::string&) {
        ++targetCalls;
    };
    // Mid is due at 0.05 s, on the second step for both animators. The gun is stepped first, so
    // its handler destroys target in the very step in which target's event would fire; target is
    // freed at the end of the frame, so the step itself has to pass over it.
    auto graph = Built(AnimGraphBuilder("G").State("S", 0.1f).Event(0.5f, "Mid"));
    anim.SetGraph(graph);
    t.SetGraph(graph);
    probe.onCall = [&](animtest::Probe&, const std::string&) { plat::Destroy(target); };
    Frames(5);
    EXPECT_EQ(probe.Count("Mid"), 1);
    EXPECT_EQ(targetCalls, 0);
    EXPECT_EQ(scene.Registry<plat::Animator>().size(), 1u);
}

// A step that takes no transition is remembered, and later steps skip the search while
// nothing it read has changed: each way of changing what it read must be seen on the
// very next step, also when the change is made by an event handler during that step.
TEST_F(AnimTest, AQuietStateSeesEveryChangeOnTheNextStep) {
    // Wait holds for 5 s; Late needs Soon and half of Wait; Hold leaves at once.
    const auto waiting = [] {
        // Mid comes at 0.1 of 5 s, which is step 15, and Late opens at 2.5 s. With Stay true by
        // default and the rest off, no transition is open until a case changes something.
        return AnimGraphBuilder("Quiet")
            .Trigger("Go")
            .Bool("Flag")
            .Bool("Stay", true)
            .Bool("Soon")
            .Bool("Anywhere")
            .State("Wait", 5.0f).Event(0.1f, "Mid")
            .State("Gone", 1.0f).Loop()
            .State("Late", 1.0f).Loop()
            .State("Hold", 1.0f)
            .Transition("Wait", "Gone").WhenTrigger("Go")
            .Transition("Wait", "Gone").WhenTrue("Flag")
            .Transition("Wait", "Gone").WhenFalse("Stay")
            .Transition("Wait", "Late").WhenTrue("Soon").ExitTime(0.5f)
            .Transition("Hold", "Gone").ExitTime(0.0f)
            .AnyTransition("Hold").WhenTrue("Anywhere");
    };
    struct Case {
        const char* what;
        void (*change)(plat::Animator&);
        const char* after;  // the state after the next step
        // The same from a handler: a state played or a graph set there ends that step.
        const char* afterHandler;
    };
    // Play() from outside leaves a whole step to run, so Hold goes on to Gone; from a handler it
    // ends the step, and Hold stays for now. The any-state bool gives Hold both ways, since one
    // step takes one transition.
    const Case cases[] = {
        {"trigger set", [](plat::Animator& a) { a.SetTrigger("Go"); }, "Gone", "Gone"},
        {"bool set", [](plat::Animator& a) { a.SetBool("Flag", true); }, "Gone", "Gone"},
        {"bool cleared", [](plat::Animator& a) { a.SetBool("Stay", false); }, "Gone", "Gone"},
        {"any-state bool set", [](plat::Animator& a) { a.SetBool("Anywhere", true); }, "Hold", "Hold"},
        {"trigger set and reset", [](plat::Animator& a) { a.SetTrigger("Go"); a.ResetTrigger("Go"); },
         "Wait", "Wait"},
        {"another state played", [](plat::Animator& a) { a.Play("Hold"); }, "Gone", "Hold"},
        {"a graph whose entry leaves at once",
         [](plat::Animator& a) {
             // The same state names as in the quiet graph: what was remembered about the old Wait
             // must not hold back the new one.
             a.SetGraph(Built(AnimGraphBuilder("Other")
                                  .State("Wait", 5.0f)
                                  .State("Gone", 1.0f)
                                  .Transition("Wait", "Gone").ExitTime(0.0f)));
         },
         "Gone", "Wait"},
    };
    for (const bool fromHandler : {false, true}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(k.what) + (fromHandler ? ", by an event handler" : ""));
            anim.SetGraph(Built(waiting()));
            probe.onCall = nullptr;
            Frames(3);  // quiet steps, before the event at 0.1
            ASSERT_TRUE(anim.IsInState("Wait"));
            if (fromHandler) {
                probe.onCall = [&](animtest::Probe&, const std::string&) { k.change(anim); };
                // Three quiet steps and these twelve make 15, and 15/30 s is 0.1 of Wait.
                Frames(12);  // the step that reaches the event
                ASSERT_EQ(probe.Count("Mid"), 1);
                // Emptied so that the next case counts Mid from 0; setting a graph does not clear
                // the Probe.
                probe.calls.clear();
            } else {
                k.change(anim);
                Frames(1);
            }
            EXPECT_EQ(anim.GetCurrentStateName(), fromHandler ? k.afterHandler : k.after);
        }
    }
    // The last handler holds a reference to the loop's k, which no longer exists, and the steps
    // below reach Mid again.
    probe.onCall = nullptr;

    // Quiet with Late's conditions holding: it leaves on the step that reaches its exit time.
    anim.SetGraph(Built(waiting()));
    // Soon holds from the start, so time alone opens this transition: what a quiet step remembers
    // must not outlast the moment 2.5 s is reached, at step 2.5 * 30 = 75.
    anim.SetBool("Soon", true);
    const float dt = 1.0f / 30.0f;
    int steps = 0;
    while (anim.IsInState("Wait") && steps < 200) {
        ++steps;
        Frames(1, dt);
    }
    EXPECT_TRUE(anim.IsInState("Late"));
    EXPECT_EQ(steps, 75) << "0.5 of 5 s at 30 steps a second";
}

}  // namespace
