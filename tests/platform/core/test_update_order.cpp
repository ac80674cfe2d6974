// A scene's update order table: groups step in table order and keep creation order inside,
// unnamed types share the default group wherever the table puts it, pre-render follows
// the same order, and components made or destroyed during a frame behave as without one.
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/update_order.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using plat::GameObject;
using plat::UpdateOrder;
using Trace = std::vector<std::string>;

Trace* gTrace = nullptr;

// One class per letter, so the table can tell them apart.
template <char Kind>
class Step : public plat::Component {
public:
    std::string id;
    std::function<void()> onUpdate;
    void Update() override {
        gTrace->push_back(id);
        if (onUpdate) onUpdate();
    }
    void OnPreRender() override { gTrace->push_back(id + ".pre"); }
};
using A = Step<'a'>;
using B = Step<'b'>;
using C = Step<'c'>;
using D = Step<'d'>;
class SubA : public A {};  // listed only through its base

struct World {
    plat::Context ctx;
    plat::Time time;
    plat::Scene scene;
    explicit World(std::shared_ptr<const UpdateOrder> order) : scene("test", ctx, std::move(order)) {
        ctx.time = &time;
        time.SetTargetFrameRate(45);
    }
    template <class T>
    T& Make(const std::string& id) {
        auto& t = scene.CreateObject(id).AddComponent<T>();
        t.id = id;
        return t;
    }
    Trace Frame(bool preRender = false) {
        Trace trace;
        gTrace = &trace;
        time.BeginFrame();
        scene.RunStart();
        scene.RunUpdate();
        if (preRender) scene.RunPreRender();
        scene.RunDestroy();
        gTrace = nullptr;
        return trace;
    }
};

// Made in this order: b1 c1 a1 s1 d1 a2 b2 c2 (s1 is a SubA).
void MakeMix(World& w) {
    w.Make<B>("b1");
    w.Make<C>("c1");
    w.Make<A>("a1");
    w.Make<SubA>("s1");
    w.Make<D>("d1");
    w.Make<A>("a2");
    w.Make<B>("b2");
    w.Make<C>("c2");
}

struct OrderCase {
    const char* name;
    std::function<std::shared_ptr<const UpdateOrder>()> table;
    Trace expected;
};

TEST(UpdateOrder, GroupsStepInTableOrderWithCreationOrderInside) {
    const std::vector<OrderCase> cases = {
        {"no table: creation order", [] { return nullptr; },
         {"b1", "c1", "a1", "s1", "d1", "a2", "b2", "c2"}},
        {"default between the groups",
         [] {
             auto o = std::make_shared<UpdateOrder>();
             o->Group<A>("first").Default().Group<B>("last");
             return o;
         },
         {"a1", "a2", "c1", "s1", "d1", "c2", "b1", "b2"}},
        {"default never placed: after every group",
         [] {
             auto o = std::make_shared<UpdateOrder>();
             o->Group<B>("first").Group<A, D>("second");
             return o;
         },
         {"b1", "b2", "a1", "d1", "a2", "c1", "s1", "c2"}},
        {"default first",
         [] {
             auto o = std::make_shared<UpdateOrder>();
             o->Default().Group<C>("late").Group<A>("last");
             return o;
         },
         {"b1", "s1", "d1", "b2", "c1", "c2", "a1", "a2"}},
        {"a derived class is matched on its own",
         [] {
             auto o = std::make_shared<UpdateOrder>();
             o->Group<SubA>("first").Default();
             return o;
         },
         {"s1", "b1", "c1", "a1", "d1", "a2", "b2", "c2"}},
        {"a table naming nothing here: creation order",
         [] {
             auto o = std::make_shared<UpdateOrder>();
             o->Group<Step<'z'>>("absent").Default();
             return o;
         },
         {"b1", "c1", "a1", "s1", "d1", "a2", "b2", "c2"}},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        World w(c.table());
        MakeMix(w);
        EXPECT_EQ(w.Frame(), c.expected);
        EXPECT_EQ(w.Frame(), c.expected) << "the order holds from frame to frame";
    }
}

TEST(UpdateOrder, PreRenderFollowsTheSameOrder) {
    auto order = std::make_shared<UpdateOrder>();
    order->Group<A>("first").Default().Group<B>("last");
    World w(order);
    w.Make<B>("b");
    w.Make<C>("c");
    w.Make<A>("a");
    EXPECT_EQ(w.Frame(true), (Trace{"a", "c", "b", "a.pre", "c.pre", "b.pre"}));
}

// Without a hook of its own a class is left out of the pass; one that inherits a hook is
// called; one destroyed in the frame is not, and one made in it waits for its start.
class Quiet : public plat::Component {
public:
    std::string id;
    void Update() override { gTrace->push_back(id); }
};

TEST(UpdateOrder, PreRenderCallsInheritedHooksAndSkipsTheGoneAndTheUnstarted) {
    auto order = std::make_shared<UpdateOrder>();
    order->Group<B>("first").Default();
    World w(order);
    w.Make<Quiet>("q");
    auto& a = w.Make<A>("a");
    w.Make<SubA>("s");
    w.Make<B>("b");
    EXPECT_EQ(w.Frame(true), (Trace{"b", "q", "a", "s", "b.pre", "a.pre", "s.pre"}));
    a.onUpdate = [&] {
        w.scene.Destroy(a.gameObject());
        w.Make<SubA>("late");
    };
    EXPECT_EQ(w.Frame(true), (Trace{"b", "q", "a", "s", "b.pre", "s.pre"}));
    EXPECT_EQ(w.Frame(true), (Trace{"b", "q", "s", "late", "b.pre", "s.pre", "late.pre"}));
}

class OrderedScene : public ::testing::Test {
protected:
    World w{[] {
        auto o = std::make_shared<UpdateOrder>();
        o->Group<A>("first").Default().Group<B>("last");
        return o;
    }()};
};

TEST_F(OrderedScene, ComponentsMadeDuringAFrameStartNextFrameInTheirGroup) {
    auto& a1 = w.Make<A>("a1");
    w.Make<B>("b1");
    w.Make<C>("c1");
    w.Frame();
    // Made by the first group, of a type of the first and of the last group: neither
    // steps in the frame that made it, even though the last group has not run yet.
    bool done = false;
    a1.onUpdate = [&] {
        if (std::exchange(done, true)) return;
        w.Make<B>("b2");
        w.Make<A>("a2");
    };
    EXPECT_EQ(w.Frame(), (Trace{"a1", "c1", "b1"}));
    EXPECT_EQ(w.Frame(), (Trace{"a1", "a2", "c1", "b1", "b2"}));
}

TEST_F(OrderedScene, DestroyedDuringAFrameGetsNoMoreStepsAndTheRestKeepTheirOrder) {
    auto& a1 = w.Make<A>("a1");
    auto& b1 = w.Make<B>("b1");
    w.Make<A>("a2");
    w.Make<B>("b2");
    auto& b3 = w.Make<B>("b3");
    w.Make<C>("c1");
    w.Frame();
    // The first group removes, from the last group, one whole object and one component alone.
    bool done = false;
    a1.onUpdate = [&] {
        if (std::exchange(done, true)) return;
        w.scene.Destroy(b1.gameObject());
        w.scene.Destroy(b3);
    };
    EXPECT_EQ(w.Frame(), (Trace{"a1", "a2", "c1", "b2"}));
    // Compaction moves the survivors down; removing one afterwards must still find its slot.
    auto& c2 = w.Make<C>("c2");
    auto& c3 = w.Make<C>("c3");
    EXPECT_EQ(w.Frame(), (Trace{"a1", "a2", "c1", "c2", "c3", "b2"}));
    w.scene.Destroy(c2.gameObject());
    EXPECT_EQ(w.Frame(), (Trace{"a1", "a2", "c1", "c3", "b2"}));
    w.scene.Destroy(c3);
    EXPECT_EQ(w.Frame(), (Trace{"a1", "a2", "c1", "b2"}));
    for (const auto& list : w.scene.updateLists())
        for (const plat::Component* c : list) EXPECT_NE(c, nullptr) << "compacted at the frame's end";
}

TEST(UpdateOrder, ATypeListedTwiceStaysInItsFirstGroup) {
    plat::log::Capture logs;
    auto order = std::make_shared<UpdateOrder>();
    order->Group<A>("first").Default().Group<B, A>("last");
    EXPECT_TRUE(logs.Contains("group \"first\" already")) << logs.text();
    World twice(order);
    twice.Make<B>("b");
    twice.Make<C>("c");
    twice.Make<A>("a");
    EXPECT_EQ(twice.Frame(), (Trace{"a", "c", "b"}));
}

}  // namespace
