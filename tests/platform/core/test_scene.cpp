// Object lifecycle, deferred destruction, handles and the scheduler, on a bare scene.
#include "alloc_count.h"
#include "platform/core/log.h"
#include "platform/core/object_path.h"
#include "platform/core/scene.h"
#include "platform/core/scheduler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using plat::Component;
using plat::GameObject;

// Drives a plat::Scene without the engine around it and checks the order and timing of what it
// calls. World steps the frames by hand, Tracer components append a line per call to the list
// behind gTrace, and SceneTest points gTrace at its own list while a test runs. The later tests
// build a bare context and scene instead: they compare world transforms with values worked out
// from the local ones, check object paths, and count allocations or watch a list's storage.
// Nothing advances by itself, so a test sees exactly the frames it asks for.
struct World {
    // Members are built in this order and destroyed in reverse, so the context, clock and
    // scheduler are there before the scene and outlast it.
    plat::Context ctx;
    plat::Time time;
    plat::Scheduler scheduler;
    plat::Scene scene{"test", ctx};
    World() {
        ctx.time = &time;
        ctx.scheduler = &scheduler;
        // A frame is 1/45 s, about 0.022 s, of unscaled time. The scheduler tests derive their
        // frame counts from this rate.
        time.SetTargetFrameRate(45);
    }
    // The parts of the frame these tests need, in the engine's order.
    void Frame() {
        // The clock moves first so that updates and scheduled calls see the new time. Starting
        // comes before updating, so a component is started before its first update, and
        // destruction comes last, so what an update or a scheduled call marks is gone by the end
        // of the same frame.
        time.BeginFrame();
        scene.RunStart();
        scene.RunUpdate();
        scheduler.RunDue(time.time());
        scene.RunDestroy();
    }
};

std::vector<std::string>* gTrace = nullptr;

class Tracer : public plat::Behaviour<Tracer> {
public:
    std::string id;
    std::function<void(Tracer&)> onUpdate;
    // Invoke finds a method by the string given here, not by its C++ name, so a method left out of
    // the table cannot be scheduled.
    static plat::MethodTable DeclareMethods() {
        return plat::MethodTable().Add("Ping", &Tracer::Ping).Add("Echo", &Tracer::Echo);
    }
    void Awake() override { gTrace->push_back(id + ".awake"); }
    void Start() override { gTrace->push_back(id + ".start"); }
    void Update() override {
        gTrace->push_back(id + ".update");
        if (onUpdate) onUpdate(*this);
    }
    void OnDestroy() override {
        // The fixture's world is destroyed after TearDown has cleared gTrace, so a call arriving
        // during that destruction must find the null and record nothing.
        if (gTrace) gTrace->push_back(id + ".destroy");
    }
    void Ping() { gTrace->push_back(id + ".ping"); }
    void Echo(const std::string& arg) { gTrace->push_back(id + ".echo:" + arg); }
};

class SceneTest : public ::testing::Test {
protected:
    std::vector<std::string> trace;
    World w;
    void SetUp() override { gTrace = &trace; }
    void TearDown() override { gTrace = nullptr; }
    // The id is set after AddComponent returns, so the expected traces rely on Awake coming later,
    // from AwakePending or a frame. The reference stays good until the object is destroyed.
    Tracer& Make(const std::string& id, GameObject* parent = nullptr) {
        auto& o = w.scene.CreateObject(id, parent);
        auto& t = o.AddComponent<Tracer>();
        t.id = id;
        return t;
    }
};

TEST_F(SceneTest, AwakeBeforeStartAndUpdatesInCreationOrder) {
    Make("a");
    Make("b");
    // Wakes the components without running a frame, which lets the test see waking apart from
    // starting. With the trace cleared afterwards, a second Awake in the frame would show up as an
    // extra line.
    w.scene.AwakePending();
    EXPECT_EQ(trace, (std::vector<std::string>{"a.awake", "b.awake"}));
    trace.clear();
    w.Frame();
    EXPECT_EQ(trace, (std::vector<std::string>{"a.start", "b.start", "a.update", "b.update"}));
}

TEST_F(SceneTest, ObjectMadeDuringAFrameStartsOnTheNextOne) {
    auto& a = Make("a");
    a.onUpdate = [this](Tracer& self) {
        if (w.time.frameCount() == 1) {
            auto& c = Make("late");
            (void)c;
            self.onUpdate = nullptr;
        }
    };
    w.Frame();
    // The new object missed this frame's start phase, so it must not get an update before it has
    // been started.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "late.update"), 0);
    trace.clear();
    w.Frame();
    // The late object wakes and starts ahead of all updates of the second frame, yet its own
    // update follows that of the older object.
    EXPECT_EQ(trace, (std::vector<std::string>{"late.awake", "late.start", "a.update", "late.update"}));
}

TEST_F(SceneTest, InactiveObjectsWaitAndInactiveParentsHideChildren) {
    auto& parent = Make("p");
    Make("child", &parent.gameObject());
    // Switched off before the first frame, so neither object has been woken yet. The empty trace
    // then shows that Awake waits for activity as well, not just Start and Update.
    parent.gameObject().SetActive(false);
    w.Frame();
    EXPECT_TRUE(trace.empty());
    parent.gameObject().SetActive(true);
    w.Frame();
    // The phases run across all components: both wake before either starts, and both start before
    // either updates.
    EXPECT_EQ(trace, (std::vector<std::string>{"p.awake", "child.awake", "p.start", "child.start",
                                               "p.update", "child.update"}));
}

TEST_F(SceneTest, DestructionIsDeferredAndHandlesReadEmptyAfterwards) {
    auto& a = Make("a");
    auto& child = Make("child", &a.gameObject());
    plat::Handle<GameObject> objHandle(&a.gameObject());
    plat::Handle<Tracer> childHandle(&child);
    bool aliveUntilFrameEnd = false;
    a.onUpdate = [&](Tracer& self) {
        w.scene.Destroy(self.gameObject());
        // Read after the marking but inside the same update, when the child is already doomed
        // through its parent. The handle must still lead to it, because removal waits for
        // RunDestroy.
        aliveUntilFrameEnd = static_cast<bool>(childHandle);
    };
    w.Frame();
    // Marked objects get no more calls, but stay in memory until the frame ends.
    EXPECT_TRUE(aliveUntilFrameEnd);
    // The child was made after its parent and would have updated after it, so the missing line
    // shows that a mark on the parent silences the child within the same frame.
    EXPECT_EQ(std::find(trace.begin(), trace.end(), "child.update"), trace.end());
    EXPECT_NE(std::find(trace.begin(), trace.end(), "child.destroy"), trace.end());
    EXPECT_FALSE(objHandle);
    EXPECT_FALSE(childHandle);
    EXPECT_EQ(w.scene.roots().size(), 0u);
}

TEST_F(SceneTest, HandleToASlotReusedByANewObjectStaysEmpty) {
    auto& a = Make("a");
    plat::Handle<Tracer> old(&a);
    w.scene.Destroy(a.gameObject());
    w.Frame();
    auto& b = Make("b");  // likely reuses the freed slot
    // If the new object took over the old address, a handle comparing addresses alone would now
    // lead to it. The old handle must stay empty whether or not the slot was reused.
    EXPECT_FALSE(old);
    EXPECT_EQ(old.Get(), nullptr);
    EXPECT_TRUE(plat::Handle<Tracer>(&b));
}

TEST_F(SceneTest, HandlesOutliveTheirWholeScene) {
    plat::Handle<Tracer> h;
    {
        World other;
        auto& o = other.scene.CreateObject("x");
        auto& t = o.AddComponent<Tracer>();
        t.id = "x";
        h = &t;
        EXPECT_TRUE(h);
    }
    // The object and the scene that owned it are both gone here, so reading the handle must not
    // depend on memory that belonged to them.
    EXPECT_FALSE(h);
}

TEST_F(SceneTest, ScheduledCallsCountScaledTimeAndKeepOrder) {
    auto& a = Make("a");
    auto& b = Make("b");
    w.Frame();
    trace.clear();
    ASSERT_TRUE(a.Invoke("Ping", 0.1f));
    ASSERT_TRUE(b.Invoke("Ping", 0.1f));  // same due time: made later, runs later
    // Fifty frames are about 1.1 s of real time, well past the 0.1 s delay, so a scheduler that
    // counted unscaled time would have run both calls during the freeze.
    w.time.SetTimeScale(0);
    for (int i = 0; i < 50; ++i) w.Frame();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "a.ping"), 0) << "ran while time was frozen";
    w.time.SetTimeScale(1);
    trace.clear();
    int frames = 0;
    // The frame limit ends the loop if the call does not come at all; the count check below then
    // fails instead of the test hanging.
    while (std::find(trace.begin(), trace.end(), "b.ping") == trace.end() && frames < 100) {
        w.Frame();
        ++frames;
    }
    // 0.1 s at 45 frames a second is 4.5 frames: due on the 5th.
    EXPECT_EQ(frames, 5);
    std::vector<std::string> pings;
    for (auto& s : trace)
        if (s.find("ping") != std::string::npos) pings.push_back(s);
    EXPECT_EQ(pings, (std::vector<std::string>{"a.ping", "b.ping"}));
}

TEST_F(SceneTest, CallOfADestroyedObjectIsDropped) {
    auto& a = Make("a");
    w.Frame();
    a.Invoke("Ping", 0.05f);
    w.scene.Destroy(a.gameObject());
    trace.clear();
    // The call would fall due on the third frame (0.05 s is 2.25 frames), so ten frames go well
    // past it. The object itself is removed at the end of the first.
    for (int i = 0; i < 10; ++i) w.Frame();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "a.ping"), 0);
    // The entry must leave the queue too, not just be passed over.
    EXPECT_EQ(w.scheduler.pending(), 0u);
}

TEST_F(SceneTest, UnknownMethodNameIsALogLineNotACrash) {
    auto& a = Make("a");
    plat::log::Capture logs;
    EXPECT_FALSE(a.Invoke("NoSuchMethod", 0.1f));
    EXPECT_TRUE(logs.Contains("NoSuchMethod"));
    // A refused call leaves nothing behind in the queue.
    EXPECT_EQ(w.scheduler.pending(), 0u);
}

TEST_F(SceneTest, SelfReschedulingWithZeroDelayRunsOncePerFrame) {
    class Spinner : public plat::Behaviour<Spinner> {
    public:
        int runs = 0;
        static plat::MethodTable DeclareMethods() { return plat::MethodTable().Add("Spin", &Spinner::Spin); }
        void Spin() {
            ++runs;
            // This runs from inside RunDue and asks for a call due at the current time. A
            // scheduler that took up new entries in the same pass would not get out of it; the new
            // call has to wait for the next frame.
            Invoke("Spin", 0.0f);
        }
    };
    auto& s = w.scene.CreateObject("s").AddComponent<Spinner>();
    w.Frame();
    s.Invoke("Spin", 0.0f);
    for (int i = 0; i < 3; ++i) w.Frame();
    EXPECT_EQ(s.runs, 3);
}

TEST_F(SceneTest, AChainOfCallsKeepsItsRateBetweenFrames) {
    class Chain : public plat::Behaviour<Chain> {
    public:
        int runs = 0;
        static plat::MethodTable DeclareMethods() { return plat::MethodTable().Add("Step", &Chain::Step); }
        void Step() {
            ++runs;
            // The delay must count from the time this call was due, not from the frame that ran
            // it. At 2.25 frames a step, counting from the frame would round each step up to 3
            // frames and give 15 runs in 45 frames; counting from the due time gives 20.
            Invoke("Step", 0.05f);
        }
    };
    auto& c = w.scene.CreateObject("c").AddComponent<Chain>();
    w.Frame();
    c.Invoke("Step", 0.05f);
    for (int i = 0; i < 45; ++i) w.Frame();  // one second at 45 frames a second
    EXPECT_NEAR(c.runs, 20, 1) << "0.05 s apart, not rounded up to every third frame";
}

TEST_F(SceneTest, TemplatesBuildIndependentCopies) {
    // The function is run on a fresh root for each copy, so copies share the recipe but no
    // objects.
    plat::Template t{"Crate", [](GameObject& root) {
                         root.SetTag("Ammo");
                         root.CreateChild("Lid").transform().SetLocalPosition({0, 1, 0});
                     }};
    auto& first = w.scene.Instantiate(t, {5, 0, 0}, plat::Quat::Identity());
    auto& second = w.scene.Instantiate(t, {-5, 0, 0}, plat::Quat::Identity());
    // Changed after both copies exist, so a lid shared between them would show in the second: it
    // must stay at y = 1 while the first goes to y = 3.
    first.FindChild("Lid")->transform().SetLocalPosition({0, 3, 0});
    EXPECT_EQ(second.FindChild("Lid")->transform().position(), (plat::Vec3{-5, 1, 0}));
    EXPECT_EQ(first.FindChild("Lid")->transform().position(), (plat::Vec3{5, 3, 0}));
    // Both roots are named Crate, and the path leads to the one made first.
    EXPECT_EQ(w.scene.Find("/Crate/Lid"), first.FindChild("Lid"));
}

TEST_F(SceneTest, ComponentsVersionMovesWhenTheListChangesAndOnlyThen) {
    auto& a = Make("a");
    GameObject& o = a.gameObject();
    // Taken before the first frame, so the comparison further down also shows that waking,
    // starting and updating leave the version alone.
    const auto made = o.componentsVersion();
    w.Frame();
    o.SetActive(false);
    o.SetActive(true);
    a.SetEnabled(false);
    EXPECT_EQ(o.componentsVersion(), made) << "activity and enabling leave the list alone";
    auto& extra = o.AddComponent<Tracer>();
    extra.id = "extra";
    const auto added = o.componentsVersion();
    EXPECT_NE(added, made);
    w.scene.Destroy(extra);
    EXPECT_EQ(o.componentsVersion(), added) << "a marked component stays listed until the frame ends";
    w.Frame();
    // The version moves when RunDestroy takes the component off the list, so anyone keeping
    // results by version sees the removal then, not at the marking.
    EXPECT_NE(o.componentsVersion(), added);
    EXPECT_EQ(o.components().size(), 1u);
}

// The start phase only looks at waiting components after something that could let one
// start: each way of letting one start must be seen on the very next frame, whether it
// happens between frames or in another component's update.
TEST_F(SceneTest, AWaitingComponentStartsOnTheFrameAfterAnythingLetsIt) {
    // A case is a pair of steps, one that holds the component back and one that releases it. The
    // steps are plain function pointers, so they capture nothing and get both objects as
    // arguments.
    struct Case {
        const char* what;
        void (*wait)(Tracer& waiting, GameObject& off);  // keeps it from starting
        void (*let)(Tracer& waiting, GameObject& off);
        bool awake;  // a disabled component on an active object wakes, but does not start
    };
    const Case cases[] = {
        {"its object switched on", [](Tracer& t, GameObject&) { t.gameObject().SetActive(false); },
         [](Tracer& t, GameObject&) { t.gameObject().SetActive(true); }, false},
        {"its parent switched on", [](Tracer& t, GameObject& off) { t.gameObject().SetParent(&off); },
         [](Tracer&, GameObject& off) { off.SetActive(true); }, false},
        {"moved out from under a switched-off parent",
         [](Tracer& t, GameObject& off) { t.gameObject().SetParent(&off); },
         [](Tracer& t, GameObject&) { t.gameObject().SetParent(nullptr); }, false},
        {"enabled", [](Tracer& t, GameObject&) { t.SetEnabled(false); },
         [](Tracer& t, GameObject&) { t.SetEnabled(true); }, true},
    };
    for (const bool fromUpdate : {false, true}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(k.what) + (fromUpdate ? ", from an update" : ", between frames"));
            World world;
            plat::Scene& scene = world.scene;
            // A switched-off root for the cases that hide the waiting object under a parent; the
            // other cases leave it unused.
            GameObject& off = scene.CreateObject("off");
            off.SetActive(false);
            auto& waiting = scene.CreateObject("waiting").AddComponent<Tracer>();
            waiting.id = "waiting";
            auto& other = scene.CreateObject("other").AddComponent<Tracer>();
            other.id = "other";
            k.wait(waiting, off);
            // A few idle frames let the start phase reach the state where it sees no reason to
            // look. They also get the Awake of the disabled component out of the way, which is why
            // that case expects no awake line later.
            for (int i = 0; i < 3; ++i) world.Frame();
            trace.clear();
            if (fromUpdate) {
                other.onUpdate = [&](Tracer& self) {
                    k.let(waiting, off);
                    self.onUpdate = nullptr;
                };
                // The trace is not cleared after this frame, so an update given to the waiting
                // component too early would appear as an extra line below.
                world.Frame();  // the change comes after the start phase of this frame
            } else {
                k.let(waiting, off);
            }
            world.Frame();
            // The other component updates once or twice depending on the variant, so its lines are
            // dropped to let one expected list serve both.
            std::erase(trace, "other.update");
            std::vector<std::string> expected{"waiting.start", "waiting.update"};
            if (!k.awake) expected.insert(expected.begin(), "waiting.awake");
            EXPECT_EQ(trace, expected);
        }
    }
}

TEST(Transform, WorldValuesFollowTheParentChain) {
    plat::Context ctx;
    plat::Scene scene("t", ctx);
    auto& parent = scene.CreateObject("p");
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetLocalRotation(plat::Quat::Euler(0, 90, 0));
    parent.transform().SetLocalScale({2, 2, 2});
    auto& child = parent.CreateChild("c");
    child.transform().SetLocalPosition({0, 0, 1});
    plat::Vec3 p = child.transform().position();
    // The child's offset (0, 0, 1) is scaled by 2 to (0, 0, 2), turned 90 degrees about y to (2,
    // 0, 0), and added to the parent's (10, 0, 0), which gives x = 12 and z = 0.
    EXPECT_NEAR(p.x, 12, 1e-4);
    EXPECT_NEAR(p.z, 0, 1e-4);
    // Setting a world position has to be solved back through the parent's move, turn and scale
    // into a local one; reading it again goes the other way.
    child.transform().SetPosition({0, 0, 0});
    EXPECT_NEAR(child.transform().position().x, 0, 1e-4);
    // Without a second argument SetParent keeps the world position, so the local values are
    // rewritten as the parent falls away.
    child.SetParent(nullptr);
    EXPECT_NEAR(child.transform().position().x, 0, 1e-4);
    EXPECT_EQ(scene.roots().size(), 2u);
}

// World values and activity are kept between reads, so every change anywhere above an
// object must reach it. Each case reads the whole chain first (so everything is kept),
// makes one change, and compares the leaf with the chain worked out by hand from the
// local values; the second read checks that what is kept again is right too.
struct ChainWorld {
    plat::Vec3 position;
    plat::Quat rotation;
    plat::Vec3 scale{1, 1, 1};
    bool active = true;
};

// Climbs to the root first and combines the values on the way back down. It reads nothing but
// local values and each object's own switch, so a stale kept world value cannot slip into the
// expected result.
ChainWorld ByHand(const GameObject& o) {
    ChainWorld up;
    if (o.parent()) up = ByHand(*o.parent());
    const plat::Transform& t = o.transform();
    // A root's local values are its world values and are returned as they stand.
    if (!o.parent()) return {t.localPosition(), t.localRotation(), t.localScale(), o.activeSelf()};
    // The parent's scale is applied to the offset first, then its rotation, then its position. In
    // the unchanged Chain below, mid stands at 2 * 3 = 6 on x, and the leaf's (0, 0, 1) becomes
    // (0, 0, 2), turns to (2, 0, 0) and lands at (8, 0, 0).
    return {up.position + up.rotation * plat::Vec3::Scale(up.scale, t.localPosition()),
            up.rotation * t.localRotation(), plat::Vec3::Scale(up.scale, t.localScale()),
            up.active && o.activeSelf()};
}

// root (scaled) > mid (moved and turned) > leaf, and a second root to move mid under.
struct Chain {
    plat::Context ctx;
    plat::Scene scene{"t", ctx};
    // The references are bound in order of declaration, and each child is made through the one
    // before it, so these lines cannot be rearranged freely.
    GameObject& root = scene.CreateObject("root");
    GameObject& mid = root.CreateChild("mid");
    GameObject& leaf = mid.CreateChild("leaf");
    GameObject& other = scene.CreateObject("other");
    Chain() {
        root.transform().SetLocalScale({2, 2, 2});
        mid.transform().SetLocalPosition({3, 0, 0});
        mid.transform().SetLocalRotation(plat::Quat::Euler(0, 90, 0));
        leaf.transform().SetLocalPosition({0, 0, 1});
        other.transform().SetLocalPosition({0, 7, 0});
        other.transform().SetLocalScale({0.5f, 0.5f, 0.5f});
    }
};

TEST(Transform, KeptWorldValuesFollowEveryChangeAbove) {
    using plat::Quat;
    struct Case {
        const char* what;
        void (*change)(Chain&);
    };
    const Case cases[] = {
        {"root moves", [](Chain& c) { c.root.transform().SetLocalPosition({1, 2, 3}); }},
        {"root turns", [](Chain& c) { c.root.transform().SetLocalRotation(Quat::Euler(0, 30, 0)); }},
        {"root turns by angles", [](Chain& c) { c.root.transform().SetLocalEulerAngles({10, 0, 5}); }},
        {"root grows", [](Chain& c) { c.root.transform().SetLocalScale({2, 3, 4}); }},
        {"mid placed in the world", [](Chain& c) { c.mid.transform().SetPosition({-4, 0, 9}); }},
        {"mid turned in the world",
         [](Chain& c) { c.mid.transform().SetRotation(Quat::Euler(45, 0, 0)); }},
        {"mid translated", [](Chain& c) { c.mid.transform().Translate({0, 0, 5}); }},
        {"mid translated in the world",
         [](Chain& c) { c.mid.transform().Translate({1, 0, 0}, plat::Space::World); }},
        {"mid rotated", [](Chain& c) { c.mid.transform().Rotate({0, 15, 0}); }},
        {"mid rotated in the world",
         [](Chain& c) { c.mid.transform().Rotate({0, 0, 20}, plat::Space::World); }},
        {"leaf moves", [](Chain& c) { c.leaf.transform().SetLocalPosition({0, 1, 0}); }},
        {"mid re-parented, world kept", [](Chain& c) { c.mid.SetParent(&c.other); }},
        {"mid re-parented, local kept", [](Chain& c) { c.mid.SetParent(&c.other, false); }},
        {"mid made a root", [](Chain& c) { c.mid.SetParent(nullptr, false); }},
        {"root switched off", [](Chain& c) { c.root.SetActive(false); }},
        {"mid switched off", [](Chain& c) { c.mid.SetActive(false); }},
        {"mid moved under a switched-off object",
         [](Chain& c) {
             // Switched off while mid is still elsewhere, so the move under it is what must make
             // the leaf inactive.
             c.other.SetActive(false);
             c.mid.SetParent(&c.other);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Chain c;
        // The second root is read as well, because some cases move mid under it and would
        // otherwise meet it with nothing kept yet.
        for (GameObject* o : {&c.root, &c.mid, &c.leaf, &c.other}) {
            (void)o->transform().position();
            (void)o->activeInHierarchy();
        }
        k.change(c);
        for (int read = 0; read < 2; ++read) {
            // Worked out after the change and again for each read, from whatever parents and local
            // values the objects have now.
            const ChainWorld expected = ByHand(c.leaf);
            EXPECT_EQ(c.leaf.transform().position(), expected.position);
            EXPECT_EQ(c.leaf.transform().rotation(), expected.rotation);
            EXPECT_EQ(c.leaf.transform().lossyScale(), expected.scale);
            EXPECT_EQ(c.leaf.activeInHierarchy(), expected.active);
        }
    }
}

// Setting the Euler angles the rotation was last made from changes nothing and costs
// nothing; any other turn in between must make the same angles turn it back.
TEST(Transform, AnglesSetAgainAfterAnyOtherTurnTurnItBack) {
    using plat::Quat;
    struct Case {
        const char* what;
        void (*turn)(Chain&);
    };
    const Case cases[] = {
        {"local rotation", [](Chain& c) { c.mid.transform().SetLocalRotation(Quat::Euler(0, 0, 40)); }},
        {"world rotation", [](Chain& c) { c.mid.transform().SetRotation(Quat::Euler(45, 0, 0)); }},
        {"rotated", [](Chain& c) { c.mid.transform().Rotate({0, 15, 0}); }},
        {"rotated in the world", [](Chain& c) { c.mid.transform().Rotate({0, 0, 20}, plat::Space::World); }},
        {"re-parented under a turned object, world kept",
         [](Chain& c) {
             // No rotation setter is called on mid here. Keeping its world rotation under a turned
             // parent rewrites its local rotation all the same, so the angles it was last made
             // from no longer describe it.
             c.other.transform().SetLocalEulerAngles({0, 30, 0});
             c.mid.SetParent(&c.other);
         }},
        {"other angles", [](Chain& c) { c.mid.transform().SetLocalEulerAngles({5, 6, 7}); }},
    };
    const plat::Vec3 angles{10, 20, 30};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Chain c;
        c.mid.transform().SetLocalEulerAngles(angles);
        (void)c.leaf.transform().position();
        k.turn(c);
        // Makes sure the turn really changed the rotation; otherwise the check after the second
        // setting would pass without proving anything.
        ASSERT_NE(c.mid.transform().localRotation(), Quat::Euler(angles));
        (void)c.leaf.transform().position();
        // These are the same angles as before the turn, so a setter that compared them with the
        // last angles it was given, and ignored the turn, would wrongly skip this.
        c.mid.transform().SetLocalEulerAngles(angles);
        EXPECT_EQ(c.mid.transform().localRotation(), Quat::Euler(angles));
        // The leaf was read after the turn, so its kept values must be renewed by the turn back as
        // well.
        const ChainWorld expected = ByHand(c.leaf);
        EXPECT_EQ(c.leaf.transform().position(), expected.position);
        EXPECT_EQ(c.leaf.transform().rotation(), expected.rotation);
    }
}

// A setter given the value already there is skipped; the comparison is bit for bit, so a
// sign change of zero (which can flip an angle worked out later) is still written.
TEST(Transform, ASignedZeroIsAChange) {
    Chain c;
    plat::Transform& t = c.mid.transform();
    t.SetLocalPosition({0, 0, 0});
    // Under ordinary float comparison -0.0 equals 0.0, and this call would look like no change.
    // The sign bit is what tells them apart, so the checks read that instead of comparing values.
    t.SetLocalPosition({-0.0f, 0, 0});
    EXPECT_TRUE(std::signbit(t.localPosition().x));
    t.SetLocalScale({1, 0, 1});
    t.SetLocalScale({1, -0.0f, 1});
    EXPECT_TRUE(std::signbit(t.localScale().y));
}

}  // namespace

namespace {

// Paths name every object from its root, however deep and whatever its names hold.
TEST(GameObjectPath, NamesEveryAncestor) {
    plat::Context ctx;
    plat::Scene scene{"test", ctx};
    const std::string longName(40, 'x');
    struct Case {
        std::vector<std::string> chain;  // root first
        std::string path;
    };
    // An empty name still gets its slash, at the root as well as at the end. The case with two
    // 40-letter names makes a path of 84 characters, which a small fixed buffer would cut.
    const std::vector<Case> cases = {
        {{"Root"}, "/Root"},
        {{"Set3", "EnemyGroup", "Soldier"}, "/Set3/EnemyGroup/Soldier"},
        {{"", "Child"}, "//Child"},
        {{"A", ""}, "/A/"},
        {{longName, "b", longName}, "/" + longName + "/b/" + longName},
        {{"Hero", "Camera", "Guns", "Gun_5", "Body", "Muzzle"}, "/Hero/Camera/Guns/Gun_5/Body/Muzzle"},
    };
    for (const Case& c : cases) {
        plat::GameObject* o = nullptr;
        // With no object yet the name makes a root; each later name makes a child of the object
        // before it, so o ends at the deepest one.
        for (const std::string& name : c.chain) o = o ? &o->CreateChild(name) : &scene.CreateObject(name);
        EXPECT_EQ(o->Path(), c.path);
        // The formatter writes the path by its own route, so it is held to the same text as
        // Path().
        EXPECT_EQ(fmt::format("{}", plat::PathOf{*o}), c.path);
    }
}

// A log line names its object without making a string of the path first: a soldier's
// line comes several times a minute.
TEST(GameObjectPath, WrittenIntoALineAllocatesNothing) {
    plat::Context ctx;
    plat::Scene scene{"test", ctx};
    plat::GameObject& muzzle = scene.CreateObject("Set3").CreateChild("EnemyGroup").CreateChild("Soldier_02");
    // The buffer holds 500 bytes before it turns to the heap. The line written here is far
    // shorter, so an allocation could come only from formatting the path.
    fmt::memory_buffer line;  // what a log line is formatted into, on the stack
    const std::uint64_t before = bench::AllocationCount();
    fmt::format_to(std::back_inserter(line), "{} wounded the hero", plat::PathOf{muzzle});
    EXPECT_EQ(bench::AllocationCount() - before, 0u);
    // Making a string may allocate, so it is done after the count has been taken.
    EXPECT_EQ(fmt::to_string(line), "/Set3/EnemyGroup/Soldier_02 wounded the hero");
}

// Marking for destruction happens in the middle of a frame (a soldier's parts as it is
// shot): the lists it fills have room from the start for more than a frame marks.
TEST(SceneDestroy, MarkingAFrameFullOfObjectsAndComponentsAllocatesNothing) {
    struct Case {
        const char* what;
        int objects, components;  // marked in one frame
    };
    const Case cases[] = {
        {"one component", 0, 1},
        {"a soldier's parts", 0, 12},
        {"a few objects with their parts", 4, 12},
        {"a burst of objects", 40, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plat::Context ctx;
        plat::Scene scene{"test", ctx};
        std::vector<plat::GameObject*> objects;
        std::vector<plat::Component*> components;
        plat::GameObject& holder = scene.CreateObject("Holder");
        for (int i = 0; i < c.components; ++i) components.push_back(&holder.AddComponent<plat::Component>());
        for (int i = 0; i < c.objects; ++i) {
            plat::GameObject& part = holder.CreateChild("Part");
            part.CreateChild("Leaf");  // marked with its parent
            objects.push_back(&part);
        }
        // The objects, the components and the two vectors naming them are all made before this
        // point, so what is counted is the marking alone. In the largest case 40 parts are marked,
        // each with a leaf beneath it, which makes 80 objects.
        const std::uint64_t before = bench::AllocationCount();
        for (plat::Component* comp : components) scene.Destroy(*comp);
        for (plat::GameObject* o : objects) scene.Destroy(*o);
        EXPECT_EQ(bench::AllocationCount() - before, 0u);
        // The removal itself is outside the count. It must take the marked parts off their
        // parent's list of children.
        scene.RunDestroy();
        EXPECT_EQ(holder.children().size(), 0u);
    }
}

// Between copies of templates, objects with an update of their own come and go by
// themselves (a blood splash when the hero is hit): the update lists have room for them.
TEST(SceneUpdateLists, ObjectsMadeBetweenCopiesOfTemplatesFindRoomInTheUpdateLists) {
    class Ticking : public plat::Behaviour<Ticking> {
    public:
        // An empty table is enough, since this component is updated by the scene and nothing
        // schedules it by name.
        static plat::MethodTable DeclareMethods() { return plat::MethodTable(); }
        void Update() override { ++ticks; }
        int ticks = 0;
    };
    struct Case {
        const char* what;
        int made;  // objects made after the copy, in one frame
    };
    const Case cases[] = {
        {"one splash", 1},
        {"a hit's splashes", 3},
        {"a burst", 40},
    };
    const plat::Template set{"Set", [](plat::GameObject& root) { root.AddComponent<Ticking>(); }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plat::Context ctx;
        plat::Scene scene{"test", ctx};
        scene.Instantiate(set);
        // The list itself is watched: where objects come from is the pool's business.
        const std::vector<plat::Component*>& list = scene.updateLists().front();
        // A vector that outgrows its capacity moves its elements to new storage, so an unchanged
        // address after the additions means that none of them made it grow.
        const plat::Component* const* room = list.data();
        for (int i = 0; i < c.made; ++i) scene.CreateObject("Splash").AddComponent<Ticking>();
        EXPECT_EQ(list.data(), room) << "the update list moved";
        // One more than the objects made here, for the component of the template's copy. No frame
        // has run, so components join the list as they are added.
        EXPECT_EQ(list.size(), static_cast<std::size_t>(c.made + 1));
    }
}

}  // namespace
