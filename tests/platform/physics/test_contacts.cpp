/*
 * Checks which overlapping colliders count as contacts, what events each side hears, and in what
 * order. The tests place boxes, run a step and compare the log, where a line such as "hero
 * collision-enter wall" means that the hero heard about the wall. Contacts live on in the world
 * between steps, so many tests step several times and move, disable or destroy something in
 * between. Destruction has two stages, a mark and a later RunDestroy, and steps are run on either
 * side of the second one. The last tests hang a function on a recorder to change the scene, or the
 * world itself, while events are still going out.
 */
#include "physics_fixture.h"

#include "platform/core/log.h"

#include <gmock/gmock.h>

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace physics_test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using plat::Vec3;

class ContactTest : public PhysicsTest {};

// ---- enter, stay, exit ----------------------------------------------------------------

TEST_F(ContactTest, EnterOnceStaySilentExitOnce) {
    // One trigger on either side is enough to make the events of both sides trigger events, which
    // is why three of the four rows expect the same kind.
    struct Case {
        const char* name;
        bool heroTrigger, wallTrigger;
        const char* kind;
    };
    const Case cases[] = {
        {"solid on solid", false, false, "collision"},
        {"trigger on the mover", true, false, "trigger"},
        {"trigger on the static side", false, true, "trigger"},
        {"both triggers", true, true, "trigger"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        auto& hero = Box("hero", {0, 0, 0}, {.moving = true, .trigger = c.heroTrigger});
        // Boxes are one unit wide, so the hero ends at x 0.5 and the wall begins at 0.4: an
        // overlap of 0.1.
        Box("wall", {0.9f, 0, 0}, {.trigger = c.wallTrigger});
        const std::string enter = std::string(c.kind) + "-enter";
        const std::string exit = std::string(c.kind) + "-exit";

        EXPECT_THAT(Step(), ElementsAre("hero " + enter + " wall", "wall " + enter + " hero"));
        EXPECT_EQ(world.ContactCount(), 1u);
        // The hero now spans -0.3 to 0.7. A contact that goes on gives no event, whether the mover
        // moved or, as in the next step, stood still.
        MoveTo(hero, {0.2f, 0, 0});  // still touching
        EXPECT_THAT(Step(), IsEmpty());
        EXPECT_THAT(Step(), IsEmpty());
        MoveTo(hero, {-0.2f, 0, 0});  // 0.1 apart
        EXPECT_THAT(Step(), ElementsAre("hero " + exit + " wall", "wall " + exit + " hero"));
        EXPECT_EQ(world.ContactCount(), 0u);
        EXPECT_THAT(Step(), IsEmpty());
        // Coming back after an exit must count as a new contact, so the world may not remember the
        // pair once it has parted.
        MoveTo(hero, {0, 0, 0});
        EXPECT_THAT(Step(), ElementsAre("hero " + enter + " wall", "wall " + enter + " hero"));
    }
}

// Both faces lie at x 0.5 exactly, so the overlap test has to include equality. The two lines are
// one contact heard from both sides.
TEST_F(ContactTest, FacesThatJustTouchCount) {
    Box("hero", {0, 0, 0}, {.moving = true});
    Box("wall", {1, 0, 0});
    EXPECT_EQ(Step().size(), 2u);
}

TEST_F(ContactTest, TurningIntoATriggerWhileTouchingSwapsTheKind) {
    auto& hero = Box("hero", {0, 0, 0}, {.moving = true});
    Box("wall", {0.5f, 0, 0});
    Step();
    // A plain field write, with no setter that could tell the world, so the step has to read the
    // flag afresh. The old contact ends under its old kind before the new one begins.
    hero.isTrigger = true;
    EXPECT_THAT(Step(), ElementsAre("hero collision-exit wall", "wall collision-exit hero",
                                    "hero trigger-enter wall", "wall trigger-enter hero"));
    ASSERT_EQ(world.ContactCount(), 1u);
    // The kept contact must carry the new kind as well, since a later exit is named after it.
    EXPECT_TRUE(world.Contacts()[0].trigger);
}

// ---- which pairs count ----------------------------------------------------------------

TEST_F(ContactTest, OnlyPairsOfDifferentBodiesWithOneMovingCount) {
    struct Case {
        const char* name;
        std::function<void(ContactTest&)> build;  // two overlapping boxes
        bool touches;
    };
    const std::vector<Case> cases = {
        {"static on static",
         [](ContactTest& t) {
             t.Box("a", {0, 0, 0});
             t.Box("b", {0.5f, 0, 0});
         },
         false},
        {"static trigger on static",
         [](ContactTest& t) {
             // A trigger needs a moving side just as a solid box does, so this pair is silent too.
             t.Box("a", {0, 0, 0}, {.trigger = true});
             t.Box("b", {0.5f, 0, 0});
         },
         false},
        {"two parts of one body",
         [](ContactTest& t) {
             auto& body = t.scene.CreateObject("body");
             // The body sits on an object without a collider, and both boxes below it belong to
             // that body, so they never meet each other.
             body.AddComponent<plat::Rigidbody>();
             t.Box("a", {0, 0, 0}, {.parent = &body});
             t.Box("b", {0.5f, 0, 0}, {.parent = &body});
         },
         false},
        {"body collider and its own child",
         [](ContactTest& t) {
             auto& a = t.Box("a", {0, 0, 0}, {.moving = true});
             // The child has no body of its own and counts as part of its parent's, so this is
             // again one body overlapping itself.
             t.Box("b", {0.5f, 0, 0}, {.parent = &a.gameObject()});
         },
         false},
        {"grandchild of a body against static",
         [](ContactTest& t) {
             auto& body = t.scene.CreateObject("body");
             body.AddComponent<plat::Rigidbody>();
             // The arm has neither body nor collider, so the search for a box's body must go on
             // past the direct parent.
             auto& arm = t.scene.CreateObject("arm", &body);
             t.Box("a", {0, 0, 0}, {.parent = &arm});
             t.Box("b", {0.5f, 0, 0});
         },
         true},
        {"child with its own body inside another body",
         [](ContactTest& t) {
             auto& a = t.Box("a", {0, 0, 0}, {.moving = true});
             // A box's own body comes before the one above it. Parent and child are therefore two
             // bodies here, and their overlap counts.
             t.Box("b", {0.5f, 0, 0}, {.moving = true, .parent = &a.gameObject()});
         },
         true},
        {"two bodies",
         [](ContactTest& t) {
             t.Box("a", {0, 0, 0}, {.moving = true});
             t.Box("b", {0.5f, 0, 0}, {.moving = true});
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        c.build(*this);
        // Each contact is heard once by each side, hence 2 lines for 1 contact.
        EXPECT_EQ(Step().size(), c.touches ? 2u : 0u);
        EXPECT_EQ(world.ContactCount(), c.touches ? 1u : 0u);
    }
}

// Both colliders stay in place and only the pair stops counting, so each side is told of the exit.
// A collider that itself goes away gets no such event, as the next test shows.
TEST_F(ContactTest, LosingTheBodyWhileTouchingIsAnExit) {
    auto& hero = Box("hero", {0, 0, 0}, {.moving = true});
    Box("wall", {0.5f, 0, 0});
    Step();
    scene.Destroy(*hero.GetComponent<plat::Rigidbody>());
    scene.RunDestroy();
    EXPECT_THAT(Step(), ElementsAre("hero collision-exit wall", "wall collision-exit hero"));
}

// ---- colliders that go away -----------------------------------------------------------

TEST_F(ContactTest, AColliderThatGoesAwayIsForgottenAndComesBackFresh) {
    struct Case {
        const char* name;
        std::function<void(plat::BoxCollider&)> remove;
        // Brings a collider back where the old one was (the same one, or a new one).
        std::function<void(ContactTest&, plat::BoxCollider&)> restore;
    };
    // The old collider is gone by the time this runs, so the second argument is left unnamed and a
    // new box takes its place.
    auto remake = [](ContactTest& t, plat::BoxCollider&) { t.Box("pickup2", {0.5f, 0, 0}); };
    const std::vector<Case> cases = {
        {"object destroyed", [](plat::BoxCollider& b) { plat::Destroy(b.gameObject()); }, remake},
        {"collider destroyed", [](plat::BoxCollider& b) { plat::Destroy(b); }, remake},
        {"collider disabled", [](plat::BoxCollider& b) { b.SetEnabled(false); },
         [](ContactTest&, plat::BoxCollider& b) { b.SetEnabled(true); }},
        {"object deactivated", [](plat::BoxCollider& b) { b.gameObject().SetActive(false); },
         [](ContactTest&, plat::BoxCollider& b) { b.gameObject().SetActive(true); }},
        {"parent deactivated",
         [](plat::BoxCollider& b) { b.gameObject().parent()->SetActive(false); },
         [](ContactTest&, plat::BoxCollider& b) { b.gameObject().parent()->SetActive(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Box("hero", {0, 0, 0}, {.moving = true, .trigger = true});
        // Gives the pickup a parent, which the last case needs in order to switch it off from
        // above.
        auto& holder = scene.CreateObject("holder");
        auto& pickup = Box("pickup", {0.5f, 0, 0}, {.parent = &holder});
        ASSERT_EQ(Step().size(), 2u);

        // The step comes before RunDestroy on purpose: an object that is only marked must already
        // be out of the contacts, with no event for the hero either.
        c.remove(pickup);
        EXPECT_THAT(Step(), IsEmpty()) << "no Exit for a collider on its way out";
        EXPECT_EQ(world.ContactCount(), 0u);
        scene.RunDestroy();
        EXPECT_THAT(Step(), IsEmpty());

        // For the two destroyed cases this reference no longer names a live collider. It may be
        // passed on only because their restore function does not touch it.
        c.restore(*this, pickup);
        const Log again = Step();
        // Stops the test here if the log is short, since the next line reads its first entry. The
        // text is matched in part because the name is either pickup or pickup2.
        ASSERT_EQ(again.size(), 2u);
        EXPECT_THAT(again[0], ::testing::HasSubstr("trigger-enter"));
        EXPECT_EQ(world.ContactCount(), 1u);
    }
}

TEST_F(ContactTest, ANewColliderInADeadOnesPlaceGetsItsOwnEnter) {
    Box("hero", {0, 0, 0}, {.moving = true});
    auto* first = &Box("coin", {0.5f, 0, 0});
    Step();
    // Gone and replaced between two steps: the slot (and often the memory) is reused.
    plat::Destroy(first->gameObject());
    scene.RunDestroy();
    // Name and place are the same as before, so a world that knew colliders by slot or address
    // alone would take this for the old contact and stay silent.
    Box("coin", {0.5f, 0, 0});
    EXPECT_THAT(Step(), ElementsAre("hero collision-enter coin", "coin collision-enter hero"));
}

TEST_F(ContactTest, ReplacingTheSceneForgetsItsContacts) {
    // An optional keeps its value inside itself, so the second emplace builds the new scene at the
    // address of the first.
    std::optional<plat::Scene> level;
    level.emplace("one", ctx);
    auto fill = [&](plat::Scene& s) {
        auto& hero = s.CreateObject("hero");
        hero.AddComponent<plat::Rigidbody>();
        hero.AddComponent<plat::BoxCollider>();
        auto& wall = s.CreateObject("wall");
        wall.AddComponent<plat::BoxCollider>();
        // Only the wall gets a recorder, so one contact gives a single line in this test.
        wall.AddComponent<Recorder>(log);
    };
    fill(*level);
    world.Step(*level);
    EXPECT_EQ(world.ContactCount(), 1u);

    // The next level lands at the very same address without anyone telling the world.
    level.reset();
    level.emplace("two", ctx);
    fill(*level);
    // The world is stepped directly here, and the first level's enter is still in the log. Without
    // this the check could not tell the two levels apart.
    log.clear();
    world.Step(*level);
    EXPECT_THAT(log, ElementsAre("wall collision-enter hero"));

    // With no scene set, the contacts must be dropped at once, without another step, and a ray
    // must find nothing.
    world.SetScene(nullptr);
    EXPECT_EQ(world.ContactCount(), 0u);
    EXPECT_FALSE(world.Raycast({0, 0, -5}, {0, 0, 1}, 100));
}

TEST_F(ContactTest, ANaNPositionTouchesNothing) {
    // Game maths gone wrong (a normalised zero vector) must not break everyone else.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Has a body, so it would count against any box it seemed to overlap. Only x is NaN, which
    // must be enough to rule out a contact.
    Box("lost", {nan, 0, 0}, {.moving = true});
    Box("hero", {0, 0, 0}, {.moving = true});
    Box("wall", {0.5f, 0, 0});
    // Enough of them, among ordinary boxes, for a sort that met NaN to lose its way.
    for (int i = 0; i < 60; ++i) {
        Box("ghost", {nan, nan, nan});
        // The crates stand at x 2 to 6 and y 3, clear of the hero, so they add finite values to
        // the sort and no contacts.
        Box("crate", {2 + static_cast<float>(i % 5), 3, 3});
    }
    EXPECT_THAT(Step(), ElementsAre("hero collision-enter wall", "wall collision-enter hero"));
    world.SetScene(&scene);
    // Starting at z -10, the ray meets the hero's near face at z -0.5.
    const auto hit = world.Raycast({0, 0, -10}, {0, 0, 1}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name(), "hero");
    // Nothing lies behind the start, so a hit here could only come from a box without a real
    // place.
    EXPECT_FALSE(world.Raycast({0, 0, -10}, {0, 0, -1}, 100));
}

// ---- dispatch order -------------------------------------------------------------------

TEST_F(ContactTest, EventsGoOutInCreationOrderExitsFirst) {
    // Creation order is A, M1, B, M2. Pairs are ordered by their earlier member and then by the
    // later one, so A with M2 comes before M1 with B, although M1 is older than M2.
    Box("A", {0, 0, 0});
    auto& m1 = Box("M1", {10, 0, 0}, {.moving = true});
    Box("B", {10.5f, 0, 0});
    Box("M2", {0.5f, 0, 0}, {.moving = true});
    EXPECT_THAT(Step(), ElementsAre("A collision-enter M2", "M2 collision-enter A",
                                    "M1 collision-enter B", "B collision-enter M1"));
    // M1 now spans -1 to 0. It overlaps A, and its face at x 0 just touches M2, which spans 0 to
    // 1. It has left B, and that exit goes out before both enters.
    MoveTo(m1, {-0.5f, 0, 0});
    EXPECT_THAT(Step(), ElementsAre("M1 collision-exit B", "B collision-exit M1",
                                    "A collision-enter M1", "M1 collision-enter A",
                                    "M1 collision-enter M2", "M2 collision-enter M1"));
    ASSERT_EQ(world.ContactCount(), 3u);
    // The kept list follows the same order as the events: A with M1 is new, yet stands before A
    // with M2, which was there already.
    EXPECT_EQ(world.Contacts()[0].a->gameObject().name(), "A");
    EXPECT_EQ(world.Contacts()[0].b->gameObject().name(), "M1");
}

TEST_F(ContactTest, EveryEnabledComponentOnTheObjectHearsIt) {
    auto& hero = Box("hero", {0, 0, 0}, {.moving = true});
    // The box came with one recorder. This one is switched off and the next is on, so two of the
    // hero's three write a line.
    hero.gameObject().AddComponent<Recorder>(log).SetEnabled(false);
    hero.gameObject().AddComponent<Recorder>(log);
    Box("wall", {0.5f, 0, 0});
    EXPECT_THAT(Step(), ElementsAre("hero collision-enter wall", "hero collision-enter wall",
                                    "wall collision-enter hero"));
}

// ---- callbacks that change the scene --------------------------------------------------

TEST_F(ContactTest, DestroyingTheOtherSideStopsItsCallbacks) {
    auto& hero = Box("hero", {0, 0, 0}, {.moving = true});
    Box("coin1", {0.5f, 0, 0}, {.trigger = true});
    Box("coin2", {-0.5f, 0, 0}, {.trigger = true});
    // The hero is older than the coins and hears first, so each coin is marked before its own turn
    // and is skipped. The hero still hears about the second coin, which nobody had marked yet.
    RecorderOf(hero).then = [](const std::string&, plat::Collider& other) {
        plat::Destroy(other.gameObject());
    };
    EXPECT_THAT(Step(), ElementsAre("hero trigger-enter coin1", "hero trigger-enter coin2"));
    scene.RunDestroy();
    EXPECT_THAT(Step(), IsEmpty());
    EXPECT_EQ(world.ContactCount(), 0u);
}

TEST_F(ContactTest, OneBodysPartsCannotTakeAPickupTwice) {
    struct Case {
        const char* name;
        std::function<void(plat::Collider&)> take;
    };
    const Case cases[] = {
        {"destroyed", [](plat::Collider& c) { plat::Destroy(c.gameObject()); }},
        {"disabled", [](plat::Collider& c) { c.SetEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        auto& body = scene.CreateObject("hero");
        body.AddComponent<plat::Rigidbody>();
        // Left spans -0.8 to 0.2 and right -0.2 to 0.8, so both overlap the pickup's -0.5 to 0.5
        // and two pairs are found in one step.
        Box("left", {-0.3f, 0, 0}, {.parent = &body});
        Box("right", {0.3f, 0, 0}, {.parent = &body});
        auto& pickup = Box("pickup", {0, 0, 0}, {.trigger = true});
        int taken = 0;
        // Runs on the pickup's own turn, after left has heard. The pair with right has not begun
        // by then, and with the pickup gone neither of its sides is told.
        RecorderOf(pickup).then = [&](const std::string&, plat::Collider&) {
            ++taken;
            c.take(pickup);
        };
        EXPECT_THAT(Step(), ElementsAre("left trigger-enter pickup", "pickup trigger-enter left"));
        EXPECT_EQ(taken, 1);
        EXPECT_EQ(world.ContactCount(), 1u) << "only the pair that was told is kept";
        // The object is only marked, as RunDestroy has not run, so its state can still be read.
        // There is nothing to bring back in that case.
        if (pickup.destroyed()) continue;
        // Back before the next step: the part that never heard of it hears now.
        pickup.SetEnabled(true);
        // The pair with left was kept and no step saw the pickup disabled, so left gets no second
        // enter. Only the untold pair is new.
        EXPECT_THAT(Step(),
                    ElementsAre("right trigger-enter pickup", "pickup trigger-enter right"));
    }
}

TEST_F(ContactTest, BothSidesHearEvenIfTheFirstDestroysItself) {
    auto& bullet = Box("bullet", {0, 0, 0}, {.moving = true, .trigger = true});
    Box("soldier", {0.5f, 0, 0});
    // The bullet marks itself, not the other side, so the soldier can still be told. A side misses
    // its turn when it is itself gone, not when its partner went during the same pair.
    RecorderOf(bullet).then = [&](const std::string&, plat::Collider&) {
        plat::Destroy(bullet.gameObject());
    };
    EXPECT_THAT(Step(),
                ElementsAre("bullet trigger-enter soldier", "soldier trigger-enter bullet"));
}

TEST_F(ContactTest, CollidersAddedByACallbackCountFromTheNextStep) {
    auto& hero = Box("hero", {0, 0, 0}, {.moving = true});
    hero.gameObject().AddComponent<Recorder>(log);  // so the one that spawns is not the last
    Box("gate", {0.5f, 0, 0}, {.trigger = true});
    int spawned = 0;
    RecorderOf(hero).then = [&](const std::string& event, plat::Collider&) {
        // Lets the spawning happen once, on the first enter. The 40 enters of the next step would
        // otherwise each add more boxes.
        if (event != "trigger-enter" || spawned) return;
        // Enough to move the registry and this object's component list in memory.
        for (int i = 0; i < 40; ++i, ++spawned) {
            Box("spawn", {0, 0.1f * static_cast<float>(i % 5), 0});
            hero.gameObject().AddComponent<Recorder>(log);
        }
    };
    // Two hero lines come from the recorders present when the event began. The 40 added during the
    // callback must not hear it, and the new boxes must not join this step.
    EXPECT_THAT(Step(), ElementsAre("hero trigger-enter gate", "hero trigger-enter gate",
                                    "gate trigger-enter hero"));
    EXPECT_EQ(world.ContactCount(), 1u);
    // 40 new pairs, each heard by the hero's 42 recorders and the spawn's one.
    EXPECT_EQ(Step().size(), 40u * 43u);
    // The gate's contact goes on silently beside the 40 new ones.
    EXPECT_EQ(world.ContactCount(), 41u);
}

TEST_F(ContactTest, ChangingSceneFromACallbackStopsTheRest) {
    auto& hero = Box("hero", {0, 0, 0}, {.moving = true});
    Box("portal", {0.5f, 0, 0}, {.trigger = true});
    Box("wall", {-0.5f, 0, 0});
    // Taking the scene away must end the sending at once: the portal does not hear its half, and
    // the pair with the wall is never told.
    RecorderOf(hero).then = [&](const std::string&, plat::Collider&) { world.SetScene(nullptr); };
    EXPECT_THAT(Step(), ElementsAre("hero trigger-enter portal"));
    EXPECT_EQ(world.ContactCount(), 0u);
    EXPECT_EQ(world.scene(), nullptr);
}

TEST_F(ContactTest, SteppingFromACallbackIsRefused) {
    auto& hero = Box("hero", {0, 0, 0}, {.moving = true});
    Box("wall", {0.5f, 0, 0});
    // Events of the outer step are still going out when this runs. A nested step would change the
    // contacts under it, so the world turns it down and logs the reason.
    RecorderOf(hero).then = [&](const std::string&, plat::Collider&) { world.Step(scene); };
    // Has to exist before the step, so that the message is caught when it is written.
    plat::log::Capture capture;
    // The refused call must not disturb the outer step: the wall still hears its half, and the
    // contact is kept once.
    EXPECT_THAT(Step(), ElementsAre("hero collision-enter wall", "wall collision-enter hero"));
    EXPECT_TRUE(capture.Contains("inside a contact callback"));
    EXPECT_EQ(world.ContactCount(), 1u);
}

}  // namespace
