/*
 * Checks ray casts against a scene of box colliders: what a ray hits, at what distance and point,
 * and whether a cast notices changes made since the one before. The fixture lays out lanes of
 * boxes and hands the scene to the world, and a table of rays probes them. Other tests build a
 * temporary set of objects, cast, change one thing, cast again and destroy the set before the next
 * case. Another compares the normal cast with RaycastEveryCollider at large coordinates.
 */
#include "physics_fixture.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace {

using namespace physics_test;
using plat::Vec3;

// Lanes of boxes side by side along +z, one lane per question; rays run down a lane.
class RaycastTest : public PhysicsTest {
protected:
    // The lanes stand at least 10 apart in x, so a ray down one meets nothing of the next. A box
    // at z = 5 without a size or scale has its near face at 4.5, the distance the table expects.
    RaycastTest() {
        Box("near", {0, 0, 5});
        Box("mid", {0, 0, 10});
        Box("far", {0, 0, 15});

        // The ray must pass through this layer and report the box behind, whose near face is at 8
        // - 0.5 = 7.5.
        Box("ghost", {10, 0, 5}).gameObject().SetLayer(plat::kIgnoreRaycastLayer);
        Box("behindGhost", {10, 0, 8});

        Box("sensor", {20, 0, 5}, {.moving = true, .trigger = true});
        Box("behindSensor", {20, 0, 8});

        // Three ways for a collider to be out of play: switched off itself, below an inactive
        // parent, or on an object passed to Destroy. No RunDestroy follows here, so Destroy alone
        // has to take the box out of the ray's way.
        Box("disabled", {30, 0, 5}).SetEnabled(false);
        auto& off = scene.CreateObject("off");
        off.SetActive(false);
        Box("inactive", {30, 0, 6}, {.parent = &off});
        plat::Destroy(Box("doomed", {30, 0, 7}).gameObject());
        Box("plain", {30, 0, 9});

        // Turned by 45 degrees, the box points a corner at the ray, sqrt(2) from its centre, so
        // the hit is at 10 - 1.414 = 8.586. A ray 1.2 to the side meets the slanted face 1.414 -
        // 1.2 = 0.214 before the centre.
        auto& diamond = Box("diamond", {40, 0, 10}, {.size = {2, 2, 2}});
        diamond.transform().SetLocalEulerAngles({0, 45, 0});

        Box("twinA", {50, 0, 5});
        Box("twinB", {50, 0, 5});

        // Its long side (local x, scaled by 4) turned to run along world z: z in [8, 12].
        auto& turned = scene.CreateObject("turned");
        turned.transform().SetPosition({60, 0, 10});
        turned.transform().SetLocalScale({4, 1, 1});
        turned.transform().SetLocalEulerAngles({0, 90, 0});
        Box("stretched", {60, 0, 10}, {.parent = &turned});

        // With a y scale of 0 the box is a flat sheet at y = 0, so a ray straight down from y = 5
        // must report 5.
        auto& plate = Box("plate", {80, 0, 10});
        plate.transform().SetLocalScale({4, 0, 4});  // flattened: no inverse exists

        world.SetScene(&scene);
    }
};

// Distances are in world units whatever the length of the direction: {0, 0, 7} still gives 4.5,
// not 4.5 / 7.
TEST_F(RaycastTest, FindsTheNearestColliderTheRayMeets) {
    const float root2 = std::sqrt(2.0f);
    const float endless = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        Vec3 origin, direction;
        float reach;
        const char* hit;  // null: no hit
        float distance;
    };
    // The limits are inclusive: a reach of 4.5 touches the face at 4.5, and x = 0.5 grazes the
    // side. A start inside a box is a hit at distance 0 even with no reach, yet a zero direction
    // hits nothing although z = 4.9 lies inside the near box. The ray from {36.3, 0, 3.7} misses
    // the diamond's centre by 2.6 in x - z: within the 2.83 of its bounds, outside the 1.414 of
    // the box itself.
    const Case cases[] = {
        {"nearest of three", {0, 0, 0}, {0, 0, 1}, 100, "near", 4.5f},
        {"direction not normalised", {0, 0, 0}, {0, 0, 7}, 100, "near", 4.5f},
        {"from the other end", {0, 0, 30}, {0, 0, -1}, 100, "far", 14.5f},
        {"reach ends just short", {0, 0, 0}, {0, 0, 1}, 4.49f, nullptr, 0},
        {"reach ends on the face", {0, 0, 0}, {0, 0, 1}, 4.5f, "near", 4.5f},
        {"no reach, outside", {0, 0, 0}, {0, 0, 1}, 0, nullptr, 0},
        {"negative reach", {0, 0, 0}, {0, 0, 1}, -1, nullptr, 0},
        {"endless reach", {0, 0, 0}, {0, 0, 1}, endless, "near", 4.5f},
        {"starting inside", {0, 0, 10}, {0, 0, 1}, 100, "mid", 0},
        {"starting inside, no reach", {0, 0, 10}, {0, 0, -1}, 0, "mid", 0},
        {"grazing a face", {0.5f, 0, 0}, {0, 0, 1}, 100, "near", 4.5f},
        {"passing beside", {0.51f, 0, 0}, {0, 0, 1}, 100, nullptr, 0},
        {"pointing away", {0, 0, 0}, {0, 0, -1}, 100, nullptr, 0},
        {"zero direction", {0, 0, 4.9f}, {0, 0, 0}, 100, nullptr, 0},
        {"ignore-ray-cast layer", {10, 0, 0}, {0, 0, 1}, 100, "behindGhost", 7.5f},
        {"trigger", {20, 0, 0}, {0, 0, 1}, 100, "sensor", 4.5f},
        {"disabled, inactive, destroyed", {30, 0, 0}, {0, 0, 1}, 100, "plain", 8.5f},
        {"turned box, its corner", {40, 0, 0}, {0, 0, 1}, 100, "diamond", 10 - root2},
        {"turned box, off centre", {41.2f, 0, 0}, {0, 0, 1}, 100, "diamond", 10 - (root2 - 1.2f)},
        {"turned box, across its bounds' corner", {36.3f, 0, 3.7f}, {1, 0, 1}, 100, nullptr, 0},
        {"equal distances", {50, 0, 0}, {0, 0, 1}, 100, "twinA", 4.5f},
        {"scaled parent, lengthwise", {60, 0, 0}, {0, 0, 1}, 100, "stretched", 8},
        {"scaled parent, across", {55, 0, 11.9f}, {1, 0, 0}, 100, "stretched", 4.5f},
        {"scaled parent, past its end", {55, 0, 12.1f}, {1, 0, 0}, 100, nullptr, 0},
        {"flattened box", {80, 5, 10}, {0, -1, 0}, 100, "plate", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto hit = world.Raycast(c.origin, c.direction, c.reach);
        if (!c.hit) {
            EXPECT_FALSE(hit) << "hit " << hit->collider->gameObject().name();
            continue;
        }
        // ASSERT leaves the test on a miss, since the lines below dereference the hit.
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider->gameObject().name(), c.hit);
        EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
        const Vec3 along = c.direction.Normalized() * c.distance;
        const Vec3 expected = c.origin + along;
        EXPECT_NEAR(hit->point.x, expected.x, 1e-4f);
        EXPECT_NEAR(hit->point.y, expected.y, 1e-4f);
        EXPECT_NEAR(hit->point.z, expected.z, 1e-4f);
    }
}

TEST_F(RaycastTest, SeesTheSceneAsItIsNow) {
    ASSERT_EQ(world.Raycast({0, 0, 0}, {0, 0, 1}, 100)->collider->gameObject().name(), "near");
    scene.Find("near")->transform().SetPosition({0, 0, 50});
    EXPECT_EQ(world.Raycast({0, 0, 0}, {0, 0, 1}, 100)->collider->gameObject().name(), "mid");
}

TEST_F(RaycastTest, SeesALayerChangeInASetAtTheNextCast) {
    struct Case {
        int before, after;  // the cover's layer
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {plat::kIgnoreRaycastLayer, 0, "back", "cover"},
        {0, plat::kIgnoreRaycastLayer, "cover", "back"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        // Both cases reuse the names lane, cover and back, so the old set is destroyed and flushed
        // with RunDestroy before the next one is built and looked up by name.
        auto& lane = scene.CreateObject("lane");
        lane.transform().SetPosition({100, 0, 0});
        Box("cover", {100, 0, 5}, {.parent = &lane}).gameObject().SetLayer(c.before);
        Box("back", {100, 0, 10}, {.parent = &lane});
        const Vec3 from{100, 0, 0}, along{0, 0, 1};
        EXPECT_EQ(world.Raycast(from, along, 100)->collider->gameObject().name(), c.first);
        scene.Find("cover")->SetLayer(c.after);
        EXPECT_EQ(world.Raycast(from, along, 100)->collider->gameObject().name(), c.second);
        plat::Destroy(lane);
        scene.RunDestroy();
    }
}

TEST_F(RaycastTest, SeesAChangeBelowASetAtTheNextCast) {
    // Each case builds below the set "lane" (a root at x = 100) and changes it once; the
    // ray runs down the lane. Boxes are placed in world terms.
    struct Case {
        const char* name;
        std::function<void(RaycastTest&, plat::GameObject& lane)> build, change;
        const char* first;
        const char* second;
    };
    auto find = [](RaycastTest& t, const char* name) -> plat::GameObject& {
        return *t.scene.Find(name);
    };
    const Case cases[] = {
        {"an object with no collider carries two boxes aside",
         [](RaycastTest& t, plat::GameObject& lane) {
             auto& arm = t.scene.CreateObject("arm", &lane);
             t.Box("cover", {100, 0, 5}, {.parent = &arm});
             t.Box("hand", {100, 0, 7}, {.parent = &arm});
             t.Box("back", {100, 0, 10}, {.parent = &lane});
         },
         [&](RaycastTest& t, plat::GameObject&) {
             find(t, "arm").transform().SetLocalPosition({5, 0, 0});
         },
         "cover", "back"},
        {"an object two above a box carries it into the ray",
         [](RaycastTest& t, plat::GameObject& lane) {
             auto& arm = t.scene.CreateObject("arm", &lane);
             arm.transform().SetLocalPosition({5, 0, 0});
             auto& elbow = t.scene.CreateObject("elbow", &arm);
             t.Box("hand", {105, 0, 3}, {.parent = &elbow});
             t.Box("back", {100, 0, 10}, {.parent = &lane});
         },
         [&](RaycastTest& t, plat::GameObject&) {
             // The hand is at x = 105 because the arm is; putting the arm back at 0 brings it to x
             // = 100 and z = 3, ahead of the back box. The elbow between them is not touched.
             find(t, "arm").transform().SetLocalPosition({0, 0, 0});
         },
         "back", "hand"},
        {"a box on the set's root stays as one below it moves aside",
         [](RaycastTest& t, plat::GameObject& lane) {
             lane.AddComponent<plat::BoxCollider>();
             lane.transform().SetPosition({100, 0, 20});
             t.Box("cover", {100, 0, 5}, {.parent = &lane});
         },
         [&](RaycastTest& t, plat::GameObject&) {
             // The root sits at z = 20, so a local z of -15 keeps the cover at world z = 5 while x
             // goes to 105. The root's own box must stay put and take the hit.
             find(t, "cover").transform().SetLocalPosition({5, 0, -15});
         },
         "cover", "lane"},
        {"a box is moved under another object of its set",
         [](RaycastTest& t, plat::GameObject& lane) {
             auto& arm = t.scene.CreateObject("arm", &lane);
             arm.transform().SetLocalPosition({5, 0, 0});
             t.Box("cover", {100, 0, 5}, {.parent = &lane});
             t.Box("back", {100, 0, 10}, {.parent = &lane});
         },
         [&](RaycastTest& t, plat::GameObject&) {
             // Passing false keeps the local position, so {0, 0, 5} now counts from the arm at x =
             // 105. Keeping the world position would leave the cover in the ray.
             find(t, "cover").SetParent(&find(t, "arm"), false);
         },
         "cover", "back"},
        {"the object above a box is moved under another set",
         [](RaycastTest& t, plat::GameObject& lane) {
             auto& arm = t.scene.CreateObject("arm", &lane);
             t.Box("cover", {100, 0, 5}, {.parent = &arm});
             t.Box("back", {100, 0, 10}, {.parent = &lane});
             t.scene.CreateObject("aside").transform().SetPosition({105, 0, 0});
         },
         [&](RaycastTest& t, plat::GameObject&) {
             // The arm keeps its local zero and lands at x = 105 under a different root, carrying
             // the cover along though the cover's own parent and local transform do not change.
             find(t, "arm").SetParent(&find(t, "aside"), false);
         },
         "cover", "back"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& lane = scene.CreateObject("lane");
        lane.transform().SetPosition({100, 0, 0});
        c.build(*this, lane);
        const Vec3 from{100, 0, 0}, along{0, 0, 1};
        const auto first = world.Raycast(from, along, 100);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->collider->gameObject().name(), c.first);
        c.change(*this, lane);
        const auto second = world.Raycast(from, along, 100);
        ASSERT_TRUE(second);
        EXPECT_EQ(second->collider->gameObject().name(), c.second);
        plat::Destroy(lane);
        // By now this second root holds the arm and cover of the last case, so destroying the lane
        // alone would leave them in the scene.
        if (auto* aside = scene.Find("aside")) plat::Destroy(*aside);
        scene.RunDestroy();
    }
}

TEST_F(RaycastTest, GrazesBoxesInSetsFarDownTheTrack) {
    // A set far along the track, its box met on a face or an edge: the ray and the set are
    // far from zero, and the ray may end on the box.
    struct Case {
        const char* name;
        float z;  // of the set and its box
        Vec3 from, along;
        float reach;
    };
    // Floats are 1/128 apart near 1e5 and 0.25 apart near 3e6, so the halves used here are still
    // exact. A reach of 10 from 1e5 - 10.5 ends right on the face at 1e5 - 0.5, and the slanting
    // ray gains 8 in x and z to meet the corner at x = 99.5.
    const Case cases[] = {
        {"down a face, near", 30, {100.5f, 0, 0}, {0, 0, 1}, 100},
        {"down a face, far", 1e5f, {100.5f, 0, 1e5f - 20}, {0, 0, 1}, 100},
        {"across its near edge, far", 1e5f, {90, 0.5f, 1e5f - 0.5f}, {1, 0, 0}, 100},
        {"ending on its face, far", 1e5f, {100, 0, 1e5f - 10.5f}, {0, 0, 1}, 10},
        {"down a face, very far", 3e6f, {100.5f, 0, 3e6f - 20}, {0, 0, 1}, 100},
        {"slanting onto its corner, far", 1e5f, {99.5f - 8, 0.5f, 1e5f - 0.5f - 8}, {1, 0, 1}, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& lane = scene.CreateObject("lane");
        lane.transform().SetPosition({100, 0, c.z});
        Box("far", {100, 0, c.z}, {.parent = &lane});
        // The sets slide by as the game's do, so the boxes stay relative to where they were.
        lane.transform().SetPosition({100, 0, c.z - 1});
        lane.transform().SetPosition({100, 0, c.z});
        const auto got = world.Raycast(c.from, c.along, c.reach);
        // This cast is the yardstick: the two must agree on the collider and on the exact
        // distance, with no tolerance. Asserting its hit first keeps a case where both miss from
        // passing.
        const auto want = world.RaycastEveryCollider(c.from, c.along, c.reach);
        ASSERT_TRUE(want);
        ASSERT_TRUE(got);
        EXPECT_EQ(got->collider, want->collider);
        EXPECT_EQ(got->distance, want->distance);
        plat::Destroy(lane);
        scene.RunDestroy();
    }
}

TEST(RaycastWithoutScene, HitsNothing) {
    plat::PhysicsWorld world;
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}, 100));
}

}  // namespace
