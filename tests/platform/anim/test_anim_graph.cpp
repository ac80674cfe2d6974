/*
 * Checks the building of animation graphs and the sampling of keyed tracks on their own, with no
 * scene and no animator. Build() returns a result that holds either a graph or an error text, so
 * the tests look at ok() before they touch the graph. The error cases start from one small valid
 * graph and spoil it in a single way, which ties the message to that edit. The track test calls
 * SampleTrack() directly with hand-written keys.
 */
#include "platform/anim/anim_graph.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;
using plat::AnimGraphBuilder;
using plat::AnimProperty;

// Idle is states[0] and Firing states[1]; Fire is parameters[0] and Aiming parameters[1]. Firing
// comes last, so an Event(), Speed() or Track() added afterwards lands on it, and a further state
// or parameter gets index 2. The error texts below count on this order.
AnimGraphBuilder Base() {
    AnimGraphBuilder b("Gun");
    b.Trigger("Fire").Bool("Aiming").State("Idle", 1.0f).Loop().State("Firing", 0.25f);
    return b;
}

TEST(AnimGraphBuilder, BuildsTheDeclaredGraph) {
    auto r = AnimGraphBuilder("Gun")
                 .Trigger("Fire")
                 .Bool("Aiming", true)
                 .State("Idle", 1.0f).Loop()
                 .State("Firing", 0.25f).Speed(2.0f)
                 .Event(1.0f, "End").Event(0.0f, "Say", "bang").Event(1.0f, "Tail")
                 .Transition("Idle", "Firing").WhenTrigger("Fire").WhenTrue("Aiming")
                 .Transition("Firing", "Idle").ExitTime(1.0f)
                 .AnyTransition("Idle").WhenFalse("Aiming")
                 .Build();
    ASSERT_TRUE(r.ok()) << r.error;
    const plat::AnimGraph& g = *r.graph;
    EXPECT_EQ(g.entry(), g.FindState("Idle")) << "the first state is the entry by default";
    EXPECT_EQ(g.FindState("Nope"), -1);
    EXPECT_TRUE(g.parameters()[g.FindParameter("Aiming")].defaultValue);
    const plat::AnimState& firing = g.states()[g.FindState("Firing")];
    EXPECT_FLOAT_EQ(firing.speed, 2.0f);
    // Events are kept in time order, ties in declared order.
    std::vector<std::string> methods;
    for (const auto& e : firing.events) methods.push_back(e.method);
    // Declared as End at 1, Say at 0, Tail at 1. Sorting by time moves Say to the front and must
    // be stable, or End and Tail could swap.
    EXPECT_EQ(methods, (std::vector<std::string>{"Say", "End", "Tail"}));
    EXPECT_EQ(firing.events[0].arg, "bang");
    // The any-state transition (declared last) is tried first from every state.
    EXPECT_EQ(g.TransitionsFrom(g.FindState("Idle")), (std::vector<int>{2, 0}));
    // The numbers are positions in transitions(), in declared order: 0 is Idle to Firing, 1 is
    // Firing to Idle, 2 is the any-state one.
    EXPECT_EQ(g.TransitionsFrom(g.FindState("Firing")), (std::vector<int>{2, 1}));
    EXPECT_EQ(g.transitions()[0].conditions.size(), 2u);
}

TEST(AnimGraphBuilder, ProblemsNameTheKey) {
    struct Case {
        const char* what;
        std::function<void(AnimGraphBuilder&)> edit;
        const char* error;
    };
    // Firing does not loop, so its time is held at 1 and an exit time of 1.5 can never come; a
    // looping state may have one above 1.
    const std::vector<Case> cases = {
        {"unknown target", [](auto& b) { b.Transition("Idle", "Fier").WhenTrigger("Fire"); },
         R"(Gun: key "transitions[0].to": unknown state "Fier")"},
        {"unknown source", [](auto& b) { b.Transition("Idel", "Firing").WhenTrigger("Fire"); },
         R"(key "transitions[0].from": unknown state "Idel")"},
        {"unknown parameter", [](auto& b) { b.Transition("Idle", "Firing").WhenTrigger("Fyre"); },
         R"(key "transitions[0].conditions[0].param": unknown parameter "Fyre")"},
        {"bool as trigger", [](auto& b) { b.Transition("Idle", "Firing").WhenTrigger("Aiming"); },
         R"("Aiming" is a bool; a trigger condition needs a trigger)"},
        {"trigger as bool", [](auto& b) { b.AnyTransition("Idle").WhenTrue("Fire"); },
         R"("Fire" is a trigger; a true/false condition needs a bool)"},
        {"nothing to wait for", [](auto& b) { b.Transition("Idle", "Firing"); },
         R"(key "transitions[0]": a transition needs a condition or an exit time)"},
        {"exit past a held end", [](auto& b) { b.Transition("Firing", "Idle").ExitTime(1.5f); },
         R"(key "transitions[0].exitTime": 1.5 is never reached)"},
        {"negative exit", [](auto& b) { b.Transition("Idle", "Firing").ExitTime(-0.5f); },
         R"(key "transitions[0].exitTime": expected a normalised time of 0 or more, found -0.5)"},
        {"unknown entry", [](auto& b) { b.Entry("Start"); },
         R"(key "entry": unknown state "Start")"},
        {"duplicate state", [](auto& b) { b.State("Idle", 2.0f); },
         R"(key "states[2].name": state "Idle" is declared twice)"},
        {"duplicate parameter", [](auto& b) { b.Bool("Fire"); },
         R"(key "parameters[2].name": parameter "Fire" is declared twice)"},
        {"event out of range", [](auto& b) { b.Event(1.5f, "End"); },
         R"(key "states[1].events[0].at": expected a normalised time from 0 to 1, found 1.5)"},
        {"event without method", [](auto& b) { b.Event(0.5f, ""); },
         R"(key "states[1].events[0].method": an event needs a method name)"},
        {"negative speed", [](auto& b) { b.Speed(-1.0f); },
         R"(key "states[1].speed": expected a speed of 0 or more, found -1)"},
        {"keys out of order",
         [](auto& b) { b.Track("", AnimProperty::Position, {{0.5f, {}}, {0.25f, {}}}); },
         R"(key "states[1].tracks[0].keys[1].t": keys must be in time order)"},
        {"track without keys", [](auto& b) { b.Track("", AnimProperty::Scale, {}); },
         R"(key "states[1].tracks[0].keys": a track needs at least one key)"},
    };
    for (const Case& c : cases) {
        AnimGraphBuilder b = Base();
        c.edit(b);
        auto r = b.Build();
        EXPECT_FALSE(r.ok()) << c.what;
        EXPECT_THAT(r.error, HasSubstr(c.error)) << c.what;
    }
}

// Loop() and WhenTrigger() come before there is a state or transition for them to act on. The
// chain carries on regardless, and the two misuses and two unknown names must share one error text
// instead of stopping at the first.
TEST(AnimGraphBuilder, ReportsEveryProblemAndMisuse) {
    auto r = AnimGraphBuilder("G")
                 .Loop()
                 .WhenTrigger("Fire")
                 .State("A", 1.0f)
                 .Transition("A", "B").WhenTrigger("X")
                 .Build();
    ASSERT_FALSE(r.ok());
    EXPECT_THAT(r.error, HasSubstr("G: Loop() needs a State() before it"));
    EXPECT_THAT(r.error, HasSubstr("G: WhenTrigger() needs a Transition() before it"));
    EXPECT_THAT(r.error, HasSubstr(R"(unknown state "B")"));
    EXPECT_THAT(r.error, HasSubstr(R"(unknown parameter "X")"));

    auto empty = AnimGraphBuilder("E").Build();
    EXPECT_THAT(empty.error, HasSubstr(R"(E: key "states": a graph needs at least one state)"));
}

TEST(AnimGraphBuilder, ZeroOrNegativeLengthIsInstantaneousNotAnError) {
    auto r = AnimGraphBuilder("Z").State("Flash", 0.0f).Loop().State("Snap", -1.0f).Build();
    ASSERT_TRUE(r.ok()) << r.error;
    for (const auto& s : r.graph->states()) {
        EXPECT_TRUE(s.instantaneous()) << s.name;
        // Flash asked for Loop() and still does not loop: with no length, a step of any size would
        // hold endless cycles.
        EXPECT_FALSE(s.loops()) << s.name;
    }
}

// Two keys at 0.5 make a jump: the value runs towards {2, 4, -2} before it and starts from {10,
// 10, 10} at it. At 0.375, half way from 0.25 to 0.5, that gives {1, 2, -1}; at 0.75, half way
// from {10, 10, 10} to {20, 10, 0}, it gives {15, 10, 5}.
TEST(SampleTrack, InterpolatesAndHoldsAtTheEnds) {
    const plat::AnimTrack pos{"",
                              AnimProperty::Position,
                              {{0.25f, {0, 0, 0}},
                               {0.5f, {2, 4, -2}},
                               {0.5f, {10, 10, 10}},
                               {1.0f, {20, 10, 0}}}};
    struct Case {
        float t;
        plat::Vec3 expected;
    };
    const std::vector<Case> cases = {
        {0.0f, {0, 0, 0}},        // before the first key
        {0.375f, {1, 2, -1}},     // halfway between two keys
        {0.5f, {10, 10, 10}},     // keys at the same time: the later one from there on
        {0.75f, {15, 10, 5}},
        {1.0f, {20, 10, 0}},
        {2.0f, {20, 10, 0}},      // after the last key
    };
    for (const Case& c : cases) {
        const plat::Vec3 v = plat::SampleTrack(pos, c.t);
        EXPECT_NEAR(v.x, c.expected.x, 1e-5) << c.t;
        EXPECT_NEAR(v.y, c.expected.y, 1e-5) << c.t;
        EXPECT_NEAR(v.z, c.expected.z, 1e-5) << c.t;
    }

    // An active track keeps its switch in x, where non-zero is on, and holds a key until the next
    // one instead of blending: at 0.49 it is still on. 0.499999 is a millionth short of the key
    // and counts as there.
    const plat::AnimTrack active{
        "", AnimProperty::Active, {{0.0f, {1, 0, 0}}, {0.5f, {0, 0, 0}}, {0.9f, {1, 0, 0}}}};
    struct Step {
        float t;
        bool on;
    };
    // A switch within the animator's tolerance of the time reached has happened.
    for (const Step s : {Step{0.0f, true}, Step{0.49f, true}, Step{0.499999f, false},
                         Step{0.5f, false}, Step{0.89f, false}, Step{1.0f, true}}) {
        EXPECT_EQ(plat::SampleTrack(active, s.t).x != 0, s.on) << s.t;
    }
}

}  // namespace
