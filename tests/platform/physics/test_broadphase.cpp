// The sweep against a check of every pair, on random scenes that move, spawn, vanish and
// reshuffle between steps.
#include "platform/core/collider.h"
#include "platform/core/scene.h"
#include "platform/physics/physics_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using plat::Vec3;
using Key = std::pair<int, int>;     // collider ids, lower first
using PairSet = std::map<Key, bool>;  // -> trigger

// Runs the physics world on seeded random scenes and compares it, frame by frame, with a plain
// check of every pair. The world's pairs are read in two ways: from its contact list, and from a
// tally that listener components build out of Enter and Exit callbacks. Both must equal the plain
// check's result. Collider ids are the numbers in object names such as "c12" and also index the
// scene's collider table, so names and table must grow together. The order in a frame matters:
// change the scene, forget dead pairs, step, compare, then remove what was destroyed.
int IdOf(const plat::Collider& c) { return std::stoi(c.gameObject().name().substr(1)); }

// Both sides of a pair report it with themselves first. Sorting the ids brings them to one entry:
// (7, 3) and (3, 7) both give {3, 7}.
Key KeyOf(int a, int b) { return {std::min(a, b), std::max(a, b)}; }

// What the game has been told, rebuilt from the callbacks alone: both sides of a pair
// must hear each Enter and Exit exactly once.
struct Told {
    struct Entry {
        // How many of the two colliders currently count the pair as touching: 2 after a complete
        // Enter, 0 after a complete Exit. A 1 left after a step means only one side was told.
        int sides = 0;
        bool trigger = false;
    };
    std::map<Key, Entry> pairs;
    // Every callback in the order heard. It is not trimmed when pairs are forgotten, so two runs
    // can be compared as a whole.
    std::vector<std::string> log;
    int faults = 0;

    // The first Enter fixes whether the pair is a trigger pair, and later calls must agree. A
    // third Enter, an Exit at 0 or a changed kind adds a fault. The subscript creates missing
    // entries at 0, so an Exit for a forgotten pair is caught as well.
    void Hear(int self, const plat::Collider& other, bool trigger, bool enter) {
        const int o = IdOf(other);
        log.push_back(std::to_string(self) + (enter ? " enter " : " exit ") + std::to_string(o) +
                      (trigger ? " t" : " c"));
        Entry& e = pairs[KeyOf(self, o)];
        if (enter) {
            if (e.sides == 0) e.trigger = trigger;
            if (e.sides >= 2 || e.trigger != trigger) ++faults;
            ++e.sides;
        } else {
            if (e.sides <= 0 || e.trigger != trigger) ++faults;
            --e.sides;
        }
    }
};

class Listener : public plat::Component {
public:
    Listener(Told& told, int id) : told_(told), id_(id) {}
    void OnTriggerEnter(plat::Collider& o) override { told_.Hear(id_, o, true, true); }
    void OnTriggerExit(plat::Collider& o) override { told_.Hear(id_, o, true, false); }
    void OnCollisionEnter(plat::Collider& o) override { told_.Hear(id_, o, false, true); }
    void OnCollisionExit(plat::Collider& o) override { told_.Hear(id_, o, false, false); }

private:
    Told& told_;
    int id_;
};

// The search starts at the object itself, so a part with its own Rigidbody belongs to that one and
// not to its parent's. Null means the collider is static.
const plat::Component* NearestBody(const plat::GameObject& o) {
    for (const plat::GameObject* g = &o; g; g = g->parent())
        if (const auto* rb = g->GetComponent<plat::Rigidbody>()) return rb;
    return nullptr;
}

// The reference result: it takes bounds from the colliders and tries all pairs, sharing no state
// with the world under test. Null and inactive colliders are left out.
PairSet EveryPairCheck(const std::vector<plat::Collider*>& colliders) {
    struct Live {
        const plat::Collider* c;
        const plat::Component* body;
        Vec3 lo, hi;
    };
    std::vector<Live> live;
    for (const plat::Collider* c : colliders)
        if (c && c->isActiveAndEnabled()) {
            Live& l = live.emplace_back(Live{c, NearestBody(c->gameObject()), {}, {}});
            c->WorldBounds(l.lo, l.hi);
        }
    PairSet out;
    for (std::size_t i = 0; i < live.size(); ++i)
        for (std::size_t j = i + 1; j < live.size(); ++j) {
            const Live& a = live[i];
            const Live& b = live[j];
            // Two static colliders make no pair, nor do two parts of one body. A part with its own
            // Rigidbody can still pair with the body it rides.
            if ((!a.body && !b.body) || a.body == b.body) continue;
            // The comparisons include equality, so boxes that only share a face count: x ranges 0
            // to 1 and 1 to 2 overlap.
            if (a.lo.x <= b.hi.x && b.lo.x <= a.hi.x && a.lo.y <= b.hi.y && b.lo.y <= a.hi.y &&
                a.lo.z <= b.hi.z && b.lo.z <= a.hi.z)
                out[KeyOf(IdOf(*a.c), IdOf(*b.c))] = a.c->isTrigger || b.c->isTrigger;
        }
    return out;
}

class RandomScene {
public:
    // Braced initialisers are evaluated left to right, so the random draws come in a fixed order
    // and a seed gives the same scene again.
    explicit RandomScene(unsigned seed) : rng_(seed) {
        // Each seed stretches the scene along a different axis.
        std::vector<float> spans{Uniform(3, 8), Uniform(8, 20), Uniform(20, 80)};
        std::shuffle(spans.begin(), spans.end(), rng_);
        extent_ = {spans[0], spans[1], spans[2]};
        for (int i = 0; i < 120; ++i) AddStatic();
        for (int i = 0; i < 30; ++i) AddBody();
    }

    // One frame of game code: bodies move, things appear, vanish, flip and jump.
    void Mutate(int frame) {
        for (Body& b : bodies_) {
            // A body's root may have been destroyed in an earlier frame; the handle then gives
            // null and the body is skipped.
            plat::GameObject* root = b.root.Get();
            if (!root) continue;
            Vec3 p = root->transform().position() + b.velocity + Vec3{0, 0, -1};
            if (frame == 6) p.x *= 8;  // spread out sideways: the best axis changes
            root->transform().SetPosition(p);
            if (b.spins) root->transform().Rotate({0, 17, 5});
        }
        const int changes = Int(0, 8);
        for (int k = 0; k < changes; ++k) {
            // The slot may be null, hence the test in each case that uses c. The two cases that
            // add objects ignore it. A collider destroyed earlier in this frame can be drawn
            // again, since slots are cleared only in EndFrame.
            plat::Collider* c = colliders_[Int(0, static_cast<int>(colliders_.size()) - 1)];
            switch (Int(0, 7)) {
                case 0: if (c) c->SetEnabled(!c->enabled()); break;
                case 1: if (c) c->gameObject().SetActive(!c->gameObject().activeSelf()); break;
                case 2: if (c) plat::Destroy(c->gameObject()); break;
                case 3: if (c) c->isTrigger = !c->isTrigger; break;
                case 4: if (c) c->transform().SetPosition(RandomPoint()); break;
                case 5: AddStatic(); break;
                case 6: AddBody(); break;
                default: if (c) plat::Destroy(*c); break;
            }
        }
    }

    // Drops what the end of the frame removes.
    void EndFrame() {
        // Slots must be cleared before RunDestroy: the destroyed flag can be read only while the
        // collider exists, and a pointer left behind would dangle.
        for (plat::Collider*& c : colliders_)
            if (c && c->destroyed()) c = nullptr;
        scene.RunDestroy();
    }

    const std::vector<plat::Collider*>& colliders() const { return colliders_; }

    // Declared before the scene and so destroyed after it, because the listeners in the scene hold
    // a reference to this tally.
    Told told;
    plat::Context ctx;
    plat::Scene scene{"random", ctx};

private:
    struct Body {
        plat::Handle<plat::GameObject> root;
        Vec3 velocity;
        bool spins;
    };

    float Uniform(float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(rng_);
    }
    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    Vec3 RandomPoint() {
        return {Uniform(-extent_.x, extent_.x), Uniform(-extent_.y, extent_.y),
                Uniform(-extent_.z, extent_.z)};
    }

    // The object must come from NewObject, since its name supplies the id and its slot must
    // already exist.
    plat::BoxCollider& AddCollider(plat::GameObject& obj, bool onGrid) {
        auto& box = obj.AddComponent<plat::BoxCollider>();
        // Whole numbers on a grid make faces meet exactly and endpoints tie in the sort.
        if (onGrid)
            box.SetSize({static_cast<float>(Int(1, 4)), static_cast<float>(Int(1, 4)),
                        static_cast<float>(Int(0, 4))});
        else
            box.SetSize({Uniform(0.2f, 6), Uniform(0.2f, 6), Uniform(0.2f, 6)});
        if (!onGrid && Int(0, 3) == 0) box.SetCenter({Uniform(-1, 1), 0, Uniform(-1, 1)});
        box.isTrigger = Int(0, 4) == 0;
        const int id = IdOf(box);
        obj.AddComponent<Listener>(told, id);
        colliders_[static_cast<std::size_t>(id)] = &box;
        return box;
    }

    // Adds the slot and takes the next number together, which keeps id and index equal: the first
    // object is "c0" in slot 0. The slot stays null if the object gets no collider.
    plat::GameObject& NewObject(plat::GameObject* parent) {
        colliders_.push_back(nullptr);
        return scene.CreateObject("c" + std::to_string(nextId_++), parent);
    }

    void AddStatic() {
        const bool onGrid = Int(0, 2) == 0;
        auto& obj = NewObject(nullptr);
        Vec3 p = RandomPoint();
        if (onGrid) p = {std::round(p.x), std::round(p.y), std::round(p.z)};
        obj.transform().SetPosition(p);
        if (!onGrid && Int(0, 3) == 0) obj.transform().SetLocalEulerAngles({0, Uniform(0, 90), 0});
        AddCollider(obj, onGrid);
    }

    void AddBody() {
        const bool onGrid = Int(0, 2) == 0;
        auto& root = NewObject(nullptr);
        root.AddComponent<plat::Rigidbody>();
        Vec3 p = RandomPoint();
        if (onGrid) p = {std::round(p.x), std::round(p.y), std::round(p.z)};
        root.transform().SetPosition(p);
        // About three roots in ten carry no collider of their own, so a body may touch things
        // through its parts alone, or not at all.
        if (Int(0, 9) < 7) AddCollider(root, onGrid);
        const int parts = Int(0, 3);
        for (int i = 0; i < parts; ++i) {
            auto& part = NewObject(&root);
            part.transform().SetLocalPosition({Uniform(-2, 2), Uniform(-1, 1), Uniform(-2, 2)});
            if (Int(0, 9) == 0) part.AddComponent<plat::Rigidbody>();  // a body riding a body
            AddCollider(part, false);
        }
        // Speed per frame is at most a tenth of the scene's extent on each axis: an extent of 50
        // allows up to 5 units.
        const Vec3 v = extent_ * 0.1f;
        Vec3 velocity{Uniform(-v.x, v.x), Uniform(-v.y, v.y), Uniform(-v.z, v.z)};
        if (onGrid)
            velocity = {std::round(velocity.x), std::round(velocity.y), std::round(velocity.z)};
        bodies_.push_back({&root, velocity, !onGrid && Int(0, 2) == 0});
    }

    std::mt19937 rng_;
    Vec3 extent_;
    int nextId_ = 0;
    std::vector<plat::Collider*> colliders_;  // by object id; null if none or removed
    std::vector<Body> bodies_;
};

// Runs one seed, checking every frame; returns the callbacks heard, in order.
std::vector<std::string> RunAndCheck(unsigned seed) {
    RandomScene s(seed);
    plat::PhysicsWorld world;
    for (int frame = 0; frame < 14; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        // Frame 0 checks the scene as built, when the world has no earlier pairs to compare with.
        if (frame > 0) s.Mutate(frame);

        // A pair with a collider that is gone or inactive is forgotten, unannounced.
        std::erase_if(s.told.pairs, [&](const auto& kv) {
            const plat::Collider* a = s.colliders()[static_cast<std::size_t>(kv.first.first)];
            const plat::Collider* b = s.colliders()[static_cast<std::size_t>(kv.first.second)];
            return !a || !b || !a->isActiveAndEnabled() || !b->isActiveAndEnabled();
        });

        world.Step(s.scene);

        const PairSet expected = EveryPairCheck(s.colliders());
        PairSet fromContacts, fromCallbacks;
        for (const auto& c : world.Contacts()) {
            EXPECT_LT(IdOf(*c.a), IdOf(*c.b)) << "first created first";
            fromContacts[KeyOf(IdOf(*c.a), IdOf(*c.b))] = c.trigger;
        }
        // A pair that both sides have left stays in the map at 0. It must go before the
        // comparison, as it is no longer a contact.
        std::erase_if(s.told.pairs, [](const auto& kv) { return kv.second.sides == 0; });
        for (const auto& [key, entry] : s.told.pairs) {
            EXPECT_EQ(entry.sides, 2) << key.first << "-" << key.second << " told to one side";
            fromCallbacks[key] = entry.trigger;
        }
        EXPECT_EQ(s.told.faults, 0) << "a repeated Enter, or an Exit without an Enter";
        EXPECT_EQ(fromContacts, expected);
        EXPECT_EQ(fromCallbacks, expected);
        // Stops at the first bad frame, since a wrong tally would carry over and bury the cause
        // under later failures.
        if (::testing::Test::HasFailure()) break;
        s.EndFrame();
    }
    return s.told.log;
}

TEST(BroadPhase, MatchesEveryPairCheckOnRandomScenes) {
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const auto heard = RunAndCheck(seed);
        // Guards against an empty success: with few contacts the sets would agree without proving
        // much.
        EXPECT_GT(heard.size(), 200u) << "scene too sparse to test anything";
        if (::testing::Test::HasFailure()) break;
    }
}

TEST(BroadPhase, SameSceneSameCallbacksInTheSameOrder) {
    // Nothing may depend on where things happen to sit in memory.
    EXPECT_EQ(RunAndCheck(11), RunAndCheck(11));
}

}  // namespace
