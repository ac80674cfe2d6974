// The indexed ray cast against a test of every collider, on random scenes of sliding,
// turning and reshaping trees, changed between casts the ways game code changes them.
#include "platform/core/collider.h"
#include "platform/core/scene.h"
#include "platform/physics/physics_world.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using plat::Vec3;

// Climbs by recursion until an object has no parent. An object at the top level is its own root.
plat::GameObject& RootOf(plat::GameObject& o) { return o.parent() ? RootOf(*o.parent()) : o; }

// A random scene with its world and the means to change both. All choices come from one generator,
// so an extra draw anywhere changes everything drawn after it. The pointer lists own nothing and
// must be trimmed when objects die.
class RayScene {
public:
    explicit RayScene(unsigned seed) : rng_(seed) {
        // Sets along the track, each a root with boxes below it (some two levels down),
        // and loose boxes at the top level.
        for (int s = 0; s < 6; ++s) {
            auto& root = scene.CreateObject("set" + std::to_string(s));
            // Sets stand 25 apart, from z 0 to 125, while their boxes reach up to 10 either way,
            // so neighbouring sets can overlap along the track.
            root.transform().SetPosition({Uniform(-3, 3), 0, 25.0f * static_cast<float>(s)});
            roots_.push_back(&root);
            // About one box in three asks for a box as its parent. Until the set has one of its
            // own, Parent falls back to the root.
            for (int k = 0; k < 10; ++k) AddBox(Int(0, 2) == 0 && !boxes_.empty() ? Parent(root) : &root);
        }
        for (int k = 0; k < 12; ++k) AddBox(nullptr);
        // Lets rays be cast straight away, before any step has run.
        world.SetScene(&scene);
    }

    // Casts many rays both ways; returns how many hit, so a case can show it hit at all.
    int Compare(const char* when) {
        int hits = 0;
        for (int r = 0; r < 60; ++r) {
            Vec3 origin = RandomPoint();
            if (r % 7 == 0) origin = RandomBox()->transform().position();  // from inside
            Vec3 dir = RandomDirection(r);
            float reach = Uniform(0, 200);
            if (r % 11 == 0) reach = std::numeric_limits<float>::infinity();
            // Ray 0 meets both this rule and the one above. The later line wins, so it is cast
            // with a reach of 0.
            if (r % 13 == 0) reach = 0;
            const auto got = world.Raycast(origin, dir, reach);
            const auto want = world.RaycastEveryCollider(origin, dir, reach);
            SCOPED_TRACE(std::string(when) + ", ray " + std::to_string(r));
            EXPECT_EQ(got.has_value(), want.has_value());
            // A ray that misses in both casts has nothing more to compare. If only one hit, the
            // check above has already failed.
            if (!got || !want) continue;
            ++hits;
            EXPECT_EQ(got->collider, want->collider);
            // Compared exactly, not within a tolerance: the index may narrow down which colliders
            // get tested but must not alter the result.
            EXPECT_EQ(got->distance, want->distance);
            EXPECT_EQ(got->point, want->point);
        }
        return hits;
    }

    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    // The list must not be empty, or the range would run from 0 to -1.
    plat::GameObject& RandomRoot() { return *roots_[static_cast<std::size_t>(Int(0, static_cast<int>(roots_.size()) - 1))]; }
    plat::BoxCollider* RandomBox() { return boxes_[static_cast<std::size_t>(Int(0, static_cast<int>(boxes_.size()) - 1))]; }
    // Covers the track with some room to spare, so rays start inside, between and beyond the sets.
    Vec3 RandomPoint() { return {Uniform(-8, 8), Uniform(-4, 4), Uniform(-10, 160)}; }

    plat::BoxCollider& AddBox(plat::GameObject* parent) {
        auto& o = scene.CreateObject("box" + std::to_string(boxes_.size()), parent);
        o.transform().SetLocalPosition({Uniform(-6, 6), Uniform(-3, 3), Uniform(-10, 10)});
        if (Int(0, 2) == 0) o.transform().SetLocalEulerAngles({Uniform(0, 90), Uniform(0, 90), 0});
        // The z factor may come close to 0, which leaves a box almost flat.
        if (Int(0, 3) == 0) o.transform().SetLocalScale({Uniform(0.5f, 3), Uniform(0.5f, 3), Uniform(0, 2)});
        auto& box = o.AddComponent<plat::BoxCollider>();
        box.SetSize({Uniform(0.3f, 4), Uniform(0.3f, 4), Uniform(0.3f, 8)});
        if (Int(0, 3) == 0) box.SetCenter({Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1)});
        box.isTrigger = Int(0, 4) == 0;
        // Roughly one box in eight is hidden from rays and one in ten is disabled or sits on an
        // inactive object. Both casts have to leave the same ones out.
        if (Int(0, 7) == 0) o.SetLayer(plat::kIgnoreRaycastLayer);
        if (Int(0, 9) == 0) box.SetEnabled(false);
        if (Int(0, 9) == 0) o.SetActive(false);
        boxes_.push_back(&box);
        return box;
    }

    // Destroys a box's object at the end of a frame, as the game does.
    void DestroyBox() {
        plat::BoxCollider* box = RandomBox();
        scene.Destroy(box->gameObject());
        scene.RunDestroy();
        // The destroyed object may have had other boxes below it, so the whole list is checked
        // against the registry and not just one entry dropped.
        std::erase_if(boxes_, [this](plat::BoxCollider* b) { return !Alive(b); });
    }

    // The order of these three matters: the scene is built with the context, and the world, which
    // is given the scene's address, is destroyed before it.
    plat::Context ctx;
    plat::Scene scene{"rays", ctx};
    plat::PhysicsWorld world;

private:
    // Compares addresses and never follows the pointer, since it may name a box that RunDestroy
    // has already removed.
    bool Alive(const plat::BoxCollider* b) const {
        for (const plat::Collider* c : const_cast<plat::Scene&>(scene).Registry<plat::Collider>())
            if (c == b) return true;
        return false;
    }
    // Takes the first box directly below the root, so the deeper boxes of a set all hang from the
    // same one.
    plat::GameObject* Parent(plat::GameObject& root) {
        // A box already in this set, when there is one, so some boxes are grandchildren.
        for (plat::BoxCollider* b : boxes_)
            if (b->gameObject().parent() == &root) return &b->gameObject();
        return &root;
    }
    Vec3 RandomDirection(int r) {
        // The ray number picks the kind, so each round of 60 rays has 10 of every kind up to the
        // fourth and 20 free ones. Directions are not normalised.
        switch (r % 6) {
            case 0: return {0, 0, Int(0, 1) ? 1.0f : -1.0f};  // along the sweep axis
            case 1: return {Uniform(-1, 1), Uniform(-1, 1), 0};  // across it
            case 2: return {0, 0, 0};                            // no direction
            // The x part is not zero, yet its square is too small for a float and becomes 0. Code
            // that tests the part and code that tests its square would disagree.
            case 3: return {1e-31f, 0, -3};                      // nearly along it
            default: return {Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1)};
        }
    }

    std::mt19937 rng_;
    std::vector<plat::GameObject*> roots_;
    std::vector<plat::BoxCollider*> boxes_;
};

TEST(RayIndex, NamesEveryColliderTheRayCanMeet) {
    struct Case {
        const char* name;
        std::function<void(RayScene&)> change;
    };
    const Case cases[] = {
        {"nothing", [](RayScene&) {}},
        {"the sets slide down the track",
         [](RayScene& s) {
             // Draws a new distance for each root, loose boxes included, so the sets also shift
             // against each other.
             for (const auto& root : s.scene.roots())
                 root->transform().Translate({0, 0, -s.Uniform(0.1f, 7)}, plat::Space::World);
         }},
        {"a set turns", [](RayScene& s) { s.RandomRoot().transform().Rotate({0, s.Uniform(5, 60), 0}); }},
        {"a set scales",
         [](RayScene& s) { s.RandomRoot().transform().SetLocalScale({s.Uniform(0.5f, 2), 1, s.Uniform(0.5f, 2)}); }},
        {"a box moves in its set",
         [](RayScene& s) { s.RandomBox()->transform().SetLocalPosition(s.RandomPoint() * 0.3f); }},
        {"a box turns", [](RayScene& s) { s.RandomBox()->transform().Rotate({s.Uniform(5, 90), 0, 0}); }},
        {"a box's parent moves in its set",  // the parent may hold no box of its own
         [](RayScene& s) {
             plat::GameObject& o = s.RandomBox()->gameObject();
             // Moves the parent only when that parent is not itself the top of its tree. Otherwise
             // the box itself moves, so the change always does something.
             plat::GameObject& moved = o.parent() && o.parent()->parent() ? *o.parent() : o;
             moved.transform().SetLocalPosition(s.RandomPoint() * 0.3f);
         }},
        {"an empty object moves in a set, then a box in it",
         [](RayScene& s) {
             auto& empty = s.scene.CreateObject("empty", &s.RandomRoot());
             empty.transform().SetLocalPosition({1, 2, 3});
             // Casting here makes the index deal with the empty object's move first, before a box
             // turns, instead of meeting both at once.
             s.Compare("the empty object moved");
             s.RandomBox()->transform().Rotate({0, s.Uniform(5, 90), 0});
         }},
        {"a box moves while its set turns",
         [](RayScene& s) {
             plat::BoxCollider* b = s.RandomBox();
             // Two changes with no cast between them: the box moves within its set and the set
             // turns as a whole. For a loose box both fall on the same object.
             b->transform().SetLocalPosition(s.RandomPoint() * 0.3f);
             RootOf(b->gameObject()).transform().Rotate({0, s.Uniform(5, 60), 0});
         }},
        {"boxes in one set move one after another",
         [](RayScene& s) {
             plat::BoxCollider* b = s.RandomBox();
             // Casts follow each single move and each slide, so a box moved earlier must stay
             // right while others move and the whole track shifts.
             for (int k = 0; k < 4; ++k) {
                 b->transform().Translate({0, 0, s.Uniform(-9, 9)});
                 s.Compare("a box moved");
                 for (const auto& root : s.scene.roots())
                     root->transform().Translate({0, 0, -1}, plat::Space::World);
                 s.Compare("and the sets slid");
                 b = s.RandomBox();
             }
         }},
        {"a box grows", [](RayScene& s) { s.RandomBox()->SetSize({6, 6, 30}); }},
        {"a box's centre moves", [](RayScene& s) { s.RandomBox()->SetCenter({0, 0, s.Uniform(-20, 20)}); }},
        {"layers swap",
         [](RayScene& s) {
             auto& o = s.RandomBox()->gameObject();
             o.SetLayer(o.layer() == plat::kIgnoreRaycastLayer ? 0 : plat::kIgnoreRaycastLayer);
         }},
        {"a box is switched", [](RayScene& s) { auto* b = s.RandomBox(); b->SetEnabled(!b->enabled()); }},
        {"an object is switched",
         [](RayScene& s) { auto& o = s.RandomBox()->gameObject(); o.SetActive(!o.activeSelf()); }},
        {"a trigger becomes solid", [](RayScene& s) { auto* b = s.RandomBox(); b->isTrigger = !b->isTrigger; }},
        {"a box is added", [](RayScene& s) { s.AddBox(s.Int(0, 1) ? &s.RandomRoot() : nullptr); }},
        {"a box is destroyed", [](RayScene& s) { s.DestroyBox(); }},
        {"a box changes set",
         [](RayScene& s) { s.RandomBox()->gameObject().SetParent(&s.RandomRoot(), s.Int(0, 1) == 0); }},
        {"the track goes far away",
         [](RayScene& s) {
             // Each round adds 3000, so the last ends near z 24000, where neighbouring floats are
             // about 0.002 apart. Random starting points stay near the origin, so hits then come
             // from rays that begin at a box or have no limit.
             for (const auto& root : s.scene.roots())
                 root->transform().Translate({0, 0, 3000}, plat::Space::World);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The seed comes from the case's name, so adding or moving a case leaves the scenes of the
        // others as they were.
        RayScene s(static_cast<unsigned>(std::hash<std::string>{}(c.name)));
        // Casting before the first change matters: the index is then already in use, and the
        // change has to be noticed rather than simply built in.
        int hits = s.Compare("before");
        for (int round = 0; round < 8; ++round) {
            c.change(s);
            hits += s.Compare(("after change " + std::to_string(round)).c_str());
            // The remaining four rounds check that a step leaves the ray casts in agreement.
            if (round == 3) s.world.Step(s.scene);  // a contact pass in between changes nothing
        }
        // Nine rounds cast 540 rays. Asking for more than 20 hits keeps a case from passing merely
        // because both casts found nothing.
        EXPECT_GT(hits, 20);
    }
}

}  // namespace
