// The contact pass keeps, between steps, which colliders move and where each root's boxes
// lie; every change game code makes between two steps must show in the second one.
#include "physics_fixture.h"

#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace physics_test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using plat::Vec3;

class ContactCacheTest : public PhysicsTest {};

// One contact makes two lines, one from each side. The hero comes first because the loop creates
// it before the case builds its wall.
const Log kEnter = {"hero collision-enter wall", "wall collision-enter hero"};
const Log kExit = {"hero collision-exit wall", "wall collision-exit hero"};

// Runs each case on a fresh scene: the first step lets the pass take in the scene as built, then
// the change comes, and the second step's events and contact count must fit the changed scene.
TEST_F(ContactCacheTest, ChangesBetweenStepsShowInTheNextStep) {
    struct Case {
        const char* name;
        std::function<void(ContactCacheTest&)> build;   // after Box("hero") at the origin
        std::function<void(ContactCacheTest&)> change;  // between the two steps
        Log first, second;
        // Checked besides the log because an empty log can mean two things: a touching box that
        // changes layer gives no event and keeps 1 contact, while one that is disabled gives no
        // event and leaves 0.
        std::size_t contacts;  // after the second step
    };
    // Looks the wall up on each call, since the case table is filled before any object exists and
    // cannot hold a reference. Both results are dereferenced, so the case must have built a wall
    // with a box.
    auto wallIn = [](ContactCacheTest& t) -> plat::BoxCollider& {
        return *t.scene.Find("wall")->GetComponent<plat::BoxCollider>();
    };
    const std::vector<Case> cases = {
        {"its set slides a box onto the hero",
         [](ContactCacheTest& t) {
             auto& set = t.scene.CreateObject("set");
             set.transform().SetPosition({0, 0, 50});
             // The position is in world space, so the wall sits at its set's own origin. With the
             // set at z 0.5 the wall spans 0 to 1 and meets the hero's -0.5 to 0.5.
             t.Box("wall", {0, 0, 50}, {.parent = &set});
         },
         [](ContactCacheTest& t) { t.scene.Find("set")->transform().SetPosition({0, 0, 0.5f}); },
         {}, kEnter, 1},
        {"a box moves inside its set",
         [](ContactCacheTest& t) {
             auto& set = t.scene.CreateObject("set");
             // Here the set stays at the origin and the wall's local z goes from 50 to 0.5, so
             // nothing about the root's own transform tells of the move.
             t.Box("wall", {0, 0, 50}, {.parent = &set});
         },
         [&](ContactCacheTest& t) { wallIn(t).transform().SetLocalPosition({0, 0, 0.5f}); },
         {}, kEnter, 1},
        {"its set turns a box onto the hero",
         [](ContactCacheTest& t) {
             auto& set = t.scene.CreateObject("set");
             set.transform().SetPosition({0, 0, 5});
             // World z 10 under a set at z 5 is local z 5. Half a turn about y makes it -5, so the
             // wall ends at 5 - 5 = 0, on the hero.
             t.Box("wall", {0, 0, 10}, {.parent = &set});
         },
         [](ContactCacheTest& t) {
             t.scene.Find("set")->transform().SetLocalEulerAngles({0, 180, 0});
         },
         {}, kEnter, 1},
        {"a box grows onto the hero",
         [](ContactCacheTest& t) {
             auto& set = t.scene.CreateObject("set");
             // No transform changes in this case. A depth of 25 reaches 12.5 each way from z 10,
             // so the box spans -2.5 to 22.5 and covers the hero.
             t.Box("wall", {0, 0, 10}, {.parent = &set});
         },
         [&](ContactCacheTest& t) { wallIn(t).SetSize({1, 1, 25}); }, {}, kEnter, 1},
        {"a box is moved to a set by the hero",
         [](ContactCacheTest& t) {
             auto& far = t.scene.CreateObject("far");
             far.transform().SetPosition({0, 0, 50});
             t.Box("wall", {0, 0, 50}, {.parent = &far});
             t.scene.CreateObject("near");
         },
         [&](ContactCacheTest& t) {
             // Passing false keeps the local position, which is 0 in the far set, so the wall
             // lands on the near set's origin beside the hero. Keeping the world position would
             // leave it at z 50.
             wallIn(t).gameObject().SetParent(t.scene.Find("near"), false);
         },
         {}, kEnter, 1},
        {"a touching box is taken into the hero's body",
         [](ContactCacheTest& t) { t.Box("wall", {0.5f, 0, 0}); },
         [&](ContactCacheTest& t) { wallIn(t).gameObject().SetParent(t.scene.Find("hero")); },
         kEnter, kExit, 0},
        {"a box on the ray-ignoring layer slides onto the hero",
         [](ContactCacheTest& t) {
             auto& set = t.scene.CreateObject("set");
             set.transform().SetPosition({0, 0, 50});
             t.Box("wall", {0, 0, 50}, {.parent = &set});
             // Being hidden from rays does not take a box out of the contact pass, so its place
             // must still be followed when the set moves.
             t.scene.Find("wall")->SetLayer(plat::kIgnoreRaycastLayer);
         },
         [](ContactCacheTest& t) { t.scene.Find("set")->transform().SetPosition({0, 0, 0.5f}); },
         {}, kEnter, 1},
        {"a touching box in its set goes to the ray-ignoring layer",
         [](ContactCacheTest& t) {
             auto& set = t.scene.CreateObject("set");
             // The layer change is neither an exit nor a new enter: the second log stays empty
             // while the contact is kept.
             t.Box("wall", {0.5f, 0, 0}, {.parent = &set});
         },
         [](ContactCacheTest& t) { t.scene.Find("wall")->SetLayer(plat::kIgnoreRaycastLayer); },
         kEnter, {}, 1},
        {"a box leaves the ray-ignoring layer as its set slides onto the hero",
         [](ContactCacheTest& t) {
             auto& set = t.scene.CreateObject("set");
             set.transform().SetPosition({0, 0, 50});
             t.Box("wall", {0, 0, 50}, {.parent = &set});
             t.scene.Find("wall")->SetLayer(plat::kIgnoreRaycastLayer);
         },
         [](ContactCacheTest& t) {
             // Both changes fall between the same two steps, so the pass must take in the new
             // layer and the new place together.
             t.scene.Find("wall")->SetLayer(0);
             t.scene.Find("set")->transform().SetPosition({0, 0, 0.5f});
         },
         {}, kEnter, 1},
        {"an object with no collider carries a box onto the hero",
         [](ContactCacheTest& t) {
             auto& set = t.scene.CreateObject("set");
             auto& arm = t.scene.CreateObject("arm", &set);
             t.Box("wall", {0, 0, 50}, {.parent = &arm});
             t.Box("post", {0, 0, 60}, {.parent = &set});
         },
         [](ContactCacheTest& t) {
             // The wall keeps local z 50 under the arm, so -49.5 brings it to 0.5. Neither its own
             // transform nor the root's is set.
             t.scene.Find("arm")->transform().SetLocalPosition({0, 0, -49.5f});
         },
         {}, kEnter, 1},
        {"a disabled box on the hero is enabled",
         [](ContactCacheTest& t) { t.Box("wall", {0.5f, 0, 0}).SetEnabled(false); },
         [&](ContactCacheTest& t) { wallIn(t).SetEnabled(true); }, {}, kEnter, 1},
        {"a touching box is disabled",
         [](ContactCacheTest& t) { t.Box("wall", {0.5f, 0, 0}); },
         [&](ContactCacheTest& t) { wallIn(t).SetEnabled(false); }, kEnter, {}, 0},
        {"a box is added on the hero", [](ContactCacheTest&) {},
         [](ContactCacheTest& t) { t.Box("wall", {0.5f, 0, 0}); }, {}, kEnter, 1},
        {"an earlier box is removed as the hero leaves",
         [](ContactCacheTest& t) {
             // Created first, so every other collider's place in the scene's list moves.
             auto& junk = t.scene.CreateObject("junk");
             junk.transform().SetPosition({0, 0, 90});
             junk.AddComponent<plat::BoxCollider>();
             t.Box("wall", {0.5f, 0, 0});
         },
         [](ContactCacheTest& t) {
             // Destroy marks the object and RunDestroy takes it out of the scene. The pair kept
             // from the first step must still be matched to the right colliders afterwards, or the
             // exit would be lost or name the wrong box.
             plat::Destroy(*t.scene.Find("junk"));
             t.scene.RunDestroy();
             MoveTo(*t.scene.Find("hero")->GetComponent<plat::BoxCollider>(), {-5, 0, 0});
         },
         kEnter, kExit, 0},
        {"a static box touching another gets a body",
         [](ContactCacheTest& t) {
             t.Box("wall", {0.5f, 0, 0});
             // The loop gave the hero a body, so it is taken away again before the first step.
             // That leaves two static boxes, which overlap without counting as a contact.
             plat::Destroy(*t.scene.Find("hero")->GetComponent<plat::Rigidbody>());
             t.scene.RunDestroy();
         },
         [](ContactCacheTest& t) { t.scene.Find("hero")->AddComponent<plat::Rigidbody>(); },
         {}, kEnter, 1},
        {"the body is marked for destruction and not yet gone",
         [](ContactCacheTest& t) { t.Box("wall", {0.5f, 0, 0}); },
         [](ContactCacheTest& t) {
             // No RunDestroy follows, so the mark alone must end the pair, with an exit on both
             // sides.
             plat::Destroy(*t.scene.Find("hero")->GetComponent<plat::Rigidbody>());
         },
         kEnter, kExit, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Box("hero", {0, 0, 0}, {.moving = true});
        c.build(*this);
        // Checking the first log too proves the starting state, so a case cannot pass on a setup
        // that already touched or never did.
        EXPECT_EQ(Step(), c.first);
        c.change(*this);
        EXPECT_EQ(Step(), c.second);
        EXPECT_EQ(world.ContactCount(), c.contacts);
    }
}

}  // namespace
