// The frame as a whole: its order, scene loading, presses, the local services and the
// store's flush at the end of the frame.
#include "platform/anim/anim_graph.h"
#include "platform/anim/animator.h"
#include "platform/core/collider.h"
#include "platform/core/log.h"
#include "platform/core/ui.h"
#include "platform/engine/engine.h"
#include "platform/engine/probe.h"
#include "platform/prefs/preference_store.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <filesystem>

namespace {

// Points at the running fixture's list from SetUp to TearDown and is null otherwise, so a hook
// that fires outside that span is dropped. Engines are locals of the test bodies and go before
// TearDown, so their destroy hooks still reach the list.
std::vector<std::string>* gTrace = nullptr;
void Trace(std::string s) {
    if (gTrace) gTrace->push_back(std::move(s));
}

// Records every hook it gets, so the frame's order can be read off.
class Probe : public plat::Behaviour<Probe> {
public:
    std::string id = "p";
    // Invoke and the animation event find these methods by text, so the strings must match the
    // ones used in the tests, whatever the functions are called.
    static plat::MethodTable DeclareMethods() {
        return plat::MethodTable().Add("Later", &Probe::Later).Add("AnimEvent", &Probe::AnimEvent);
    }
    void Start() override { Trace(id + ".start"); }
    void Update() override { Trace(id + ".update"); }
    void OnPressBegan() override { Trace(id + ".pressBegan"); }
    void OnPressReleased() override { Trace(id + ".pressReleased"); }
    // Records the name of the object on the other side, so a trace shows which pair met.
    void OnTriggerEnter(plat::Collider& other) override { Trace(id + ".enter:" + other.gameObject().name()); }
    void OnPreRender() override { Trace(id + ".prerender"); }
    void OnDestroy() override { Trace(id + ".destroy"); }
    void Later() { Trace(id + ".later"); }
    void AnimEvent() { Trace(id + ".animevent"); }
};

class ScriptInput : public plat::InputSource {
public:
    // Must be set before the engine takes its first sample, since calling an empty std::function
    // throws. Through `forced` a script can name the pressed object itself instead of relying on a
    // position.
    std::function<plat::InputState(plat::Engine&, plat::GameObject*&)> fn;
    plat::InputState Sample(plat::Engine& e, plat::GameObject*& forced) override { return fn(e, forced); }
};

class EngineTest : public ::testing::Test {
protected:
    std::vector<std::string> trace;
    plat::SceneRegistry registry;
    void SetUp() override { gTrace = &trace; }
    void TearDown() override { gTrace = nullptr; }
    // Takes the options by value and overwrites assetsDir, so a test can set any other field but
    // not that one. The registry is a fixture member and therefore outlives the engine a test
    // holds.
    std::unique_ptr<plat::Engine> Make(plat::EngineOptions opt = {}) {
        opt.assetsDir = RV_ASSET_DIR;
        return std::make_unique<plat::Engine>(registry, opt);
    }
};

TEST_F(EngineTest, OneFrameRunsItsPhasesInTheDocumentedOrder) {
    registry.Add("A", [](plat::Scene& s) {
        auto& body = s.CreateObject("Body");
        // Body and Wall are never moved apart, so their boxes overlap from the first frame and the
        // trigger reports Wall in the only step that runs.
        body.AddComponent<plat::Rigidbody>();
        body.AddComponent<plat::BoxCollider>().isTrigger = true;
        body.AddComponent<Probe>();
        auto& anim = body.AddComponent<plat::Animator>();
        // The event has to fire within that same step, and it reaches the probe through the name
        // "AnimEvent" in its method table.
        anim.SetGraph(plat::AnimGraphBuilder("G").State("Go", 0.01f).Event(1.0f, "AnimEvent").Build().graph);
        auto& wall = s.CreateObject("Wall");
        wall.AddComponent<plat::BoxCollider>();
        auto& ui = s.CreateObject("Button");
        // This element covers the whole screen and would take a press chosen by position. That
        // p.pressBegan still appears in the trace shows that the forced object comes first.
        ui.AddComponent<plat::UIImage>().rect = {0, 0, 1, 1};
    });
    auto engine = Make();
    auto input = std::make_unique<ScriptInput>();
    input->fn = [](plat::Engine& e, plat::GameObject*& forced) {
        plat::InputState s;
        s.pressBegan = s.pressHeld = true;
        forced = e.scene()->Find("Body");
        return s;
    };
    engine->SetInputSource(std::move(input));
    engine->LoadSceneNow("A");
    auto* probe = engine->scene()->Find("Body")->GetComponent<Probe>();
    // A delay of zero doesn't mean at once: the call waits for its own phase, so p.later comes
    // after p.update in the trace.
    probe->Invoke("Later", 0.0f);
    engine->renderHook = [](plat::Scene&) { Trace("render"); };
    engine->Step();
    EXPECT_EQ(trace, (std::vector<std::string>{"p.start", "p.enter:Wall", "p.pressBegan", "p.update",
                                               "p.later", "p.animevent", "p.prerender", "render"}));
}

TEST_F(EngineTest, SceneLoadsHappenAtTheEndOfTheFrameAndReplaceEverything) {
    registry.Add("A", [](plat::Scene& s) { s.CreateObject("a").AddComponent<Probe>().id = "a"; });
    registry.Add("B", [](plat::Scene& s) { s.CreateObject("b").AddComponent<Probe>().id = "b"; });
    auto engine = Make();
    engine->LoadSceneNow("A");
    // A handle can still be tested after its object is destroyed, which a plain pointer could not
    // be once the scene is replaced.
    plat::Handle<plat::GameObject> old(engine->scene()->Find("a"));
    engine->Step();
    engine->LoadScene("B");
    EXPECT_EQ(engine->scene()->name(), "A") << "still A until the frame ends";
    // Drops the entries of A's first frame, so the comparison below covers only the frame in which
    // the switch happens.
    trace.clear();
    engine->Step();
    EXPECT_EQ(engine->scene()->name(), "B");
    EXPECT_FALSE(old);
    // The old scene gets its full frame before it is destroyed, and no hook of b has run by the
    // time the step returns.
    EXPECT_EQ(trace, (std::vector<std::string>{"a.update", "a.prerender", "a.destroy"}));

    plat::log::Capture logs;
    // An unknown name must leave the current scene running and put the name in the log.
    engine->LoadScene("Nowhere");
    engine->Step();
    EXPECT_EQ(engine->scene()->name(), "B");
    EXPECT_TRUE(logs.Contains("Nowhere"));
}

TEST_F(EngineTest, BackgroundLoadReportsProgressThenSwitches) {
    registry.Add("A", [](plat::Scene&) {});
    registry.Add("B", [](plat::Scene&) {});
    plat::EngineOptions opt;
    opt.asyncLoadFrames = 5;
    auto engine = Make(opt);
    engine->LoadSceneNow("A");
    auto op = engine->LoadSceneAsync("B");
    std::vector<float> progress;
    // The limit of 50 steps ends the loop if the load never finishes; the assertion after it then
    // fails instead of the test hanging.
    while (!op->isDone() && progress.size() < 50) {
        engine->Step();
        progress.push_back(op->progress());
    }
    ASSERT_TRUE(op->isDone());
    EXPECT_EQ(engine->scene()->name(), "B");
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_FLOAT_EQ(progress[progress.size() - 2], 0.9f) << "0.9 is reached before the switch";
    EXPECT_EQ(progress.back(), 1.0f);
}

TEST_F(EngineTest, PressesGoToTheTopmostInterfaceElementThenTheWorld) {
    registry.Add("A", [](plat::Scene& s) {
        auto& cam = s.CreateObject("Cam");
        cam.SetTag("MainCamera");
        cam.AddComponent<plat::Camera>();
        auto& cube = s.CreateObject("Cube");
        cube.transform().SetPosition({0, 0, 10});
        cube.AddComponent<plat::BoxCollider>();
        cube.AddComponent<Probe>().id = "cube";
        auto& back = s.CreateObject("Back");
        back.AddComponent<plat::UIImage>().rect = {0, 0, 0.4f, 1};
        back.AddComponent<Probe>().id = "back";
        auto& front = back.CreateChild("Front");
        front.AddComponent<plat::UIImage>().rect = {0, 0, 0.25f, 0.5f};
        front.AddComponent<Probe>().id = "front";
    });
    auto engine = Make();
    engine->LoadSceneNow("A");
    // The screen is 1280 by 720, so Back reaches x = 0.4 * 1280 = 512 and Front covers 320 by 360.
    // The point (100, 100) lies in both and goes to the child, (500, 600) lies in Back only, (960,
    // 360) misses everything, and (640, 360) is clear of the interface and meets the cube straight
    // ahead of the camera.
    struct Case {
        plat::Vec2 at;
        const char* expect;
    };
    const Case cases[] = {{{100, 100}, "front"}, {{500, 600}, "back"}, {{960, 360}, "nobody"}, {{640, 360}, "cube"}};
    for (const auto& c : cases) {
        plat::GameObject* hit = engine->Pick(c.at);
        // Reads the probe without a null check, so each object that can be hit in this scene needs
        // one.
        std::string name = hit ? hit->GetComponent<Probe>()->id : "nobody";
        EXPECT_EQ(name, c.expect) << c.at.x << "," << c.at.y;
    }
    // The opposite direction, from world to screen: an object on the camera's axis lands in the
    // middle, within half a pixel.
    auto cube = engine->ScreenPointOf(*engine->scene()->Find("Cube"));
    ASSERT_TRUE(cube);
    EXPECT_NEAR(cube->x, 640, 0.5);
    EXPECT_NEAR(cube->y, 360, 0.5);
}

// Presses look for windows only on objects that hold one, and pass over switched-off
// subtrees: a window added, switched off, switched on or removed is seen by the next press.
TEST_F(EngineTest, AModalWindowTakesPressesWhileItIsThere) {
    registry.Add("A", [](plat::Scene& s) {
        auto& button = s.CreateObject("Button");
        button.AddComponent<plat::UIImage>().rect = {0, 0, 0.5f, 0.5f};
        auto& off = s.CreateObject("Off");
        off.SetActive(false);
        // Covers the whole screen, so it would take the press at (1000, 600) if the switched-off
        // parent were ignored.
        off.CreateChild("Hidden").AddComponent<plat::UIImage>().rect = {0, 0, 1, 1};
        s.CreateObject("Shield");  // no element of its own: a window covers the screen
    });
    auto engine = Make();
    engine->LoadSceneNow("A");
    plat::Scene& scene = *engine->scene();
    plat::GameObject& shield = *scene.Find("Shield");
    const auto at = [&](plat::Vec2 p) {
        plat::GameObject* hit = engine->Pick(p);
        return hit ? hit->name() : std::string("nobody");
    };
    EXPECT_EQ(at({100, 100}), "Button");
    EXPECT_EQ(at({1000, 600}), "nobody") << "the hidden element is switched off";
    // The window takes both points: one where Button was hit before and one where nothing was.
    auto& window = shield.AddComponent<plat::UIWindow>();
    EXPECT_EQ(at({100, 100}), "Shield");
    EXPECT_EQ(at({1000, 600}), "Shield");
    // A window that isn't modal lets the press through to the elements around it, even though it
    // is still on the object.
    window.modal = false;
    EXPECT_EQ(at({100, 100}), "Button");
    window.modal = true;
    shield.SetActive(false);
    EXPECT_EQ(at({100, 100}), "Button");
    shield.SetActive(true);
    EXPECT_EQ(at({100, 100}), "Shield");
    // Only the component is destroyed, so `shield` stays a valid reference. The count is read
    // after a step, when the removal has taken effect.
    scene.Destroy(window);
    engine->Step();
    EXPECT_EQ(shield.uiWindowCount(), 0);
    EXPECT_EQ(at({100, 100}), "Button");
    // Button ends at (640, 360), so this point can only go to the element that has just been
    // switched on with its parent.
    scene.Find("Off")->SetActive(true);
    EXPECT_EQ(at({1000, 600}), "Hidden");
}

// A frame without a press leaves the interface's rectangles to the pass after
// pre-render; a press placed the next frame still sees a change made in between.
TEST_F(EngineTest, APressSeesAnInterfaceChangeMadeBetweenFrames) {
    registry.Add("A", [](plat::Scene& s) {
        auto& button = s.CreateObject("Button");
        button.AddComponent<plat::UIImage>().SetRelativeRect({0, 0, 0.25f, 0.25f});
        button.AddComponent<Probe>().id = "button";
    });
    auto engine = Make();
    bool press = false;
    auto input = std::make_unique<ScriptInput>();
    input->fn = [&](plat::Engine&, plat::GameObject*&) {
        plat::InputState s;
        // Hands out the flag and clears it in one go, so setting `press` gives a press in exactly
        // one frame.
        s.pressBegan = std::exchange(press, false);
        s.position = {960, 540};  // where the button is moved to
        return s;
    };
    engine->SetInputSource(std::move(input));
    engine->LoadSceneNow("A");
    // Two frames without a press settle the old rectangle, which ends at (320, 180). A press
    // placed by that stale rectangle would miss the button.
    engine->Run(2);
    auto* image = engine->scene()->Find("Button")->GetComponent<plat::UIImage>();
    image->SetRelativeRect({0.5f, 0.5f, 0.5f, 0.5f});
    trace.clear();
    press = true;
    engine->Step();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "button.pressBegan"), 1);
    // Scaling keeps the centre: the rectangle from 0.5 to 1 has its centre at 0.75 and shrinks to
    // a size of 0.25, so it starts at 0.75 - 0.125 = 0.625. These fractions are exact in binary,
    // which allows the comparison without a tolerance.
    image->scale = 0.5f;
    engine->Step();  // no press: the end of the frame places it
    EXPECT_EQ(image->rect, (plat::UIRect{0.625f, 0.625f, 0.25f, 0.25f}));
}

TEST_F(EngineTest, ScriptedTapOnAnObjectPressesAndReleasesIt) {
    registry.Add("A", [](plat::Scene& s) {
        auto& b = s.CreateObject("Canvas").CreateChild("Play");
        b.AddComponent<plat::UIImage>().rect = {0.4f, 0.4f, 0.2f, 0.2f};
        b.AddComponent<Probe>().id = "play";
    });
    auto parsed = plat::ParseInputScript("3 tap-on /Canvas/Play\n");
    ASSERT_TRUE(parsed.errors.empty());
    auto engine = Make();
    engine->SetInputSource(std::make_unique<plat::ScriptedInput>(parsed.actions));
    engine->LoadSceneNow("A");
    // Runs past the tap's frame 3, so that the release is in the trace as well as the press.
    engine->Run(5);
    std::vector<std::string> presses;
    // Keeps only the two press hooks; start, update and pre-render entries would otherwise be
    // mixed in.
    for (auto& t : trace)
        if (t.find("press") != std::string::npos) presses.push_back(t);
    EXPECT_EQ(presses, (std::vector<std::string>{"play.pressBegan", "play.pressReleased"}));
}

TEST(InputScript, BadLinesAreReportedWithTheirNumbers) {
    auto parsed = plat::ParseInputScript(
        "# a comment\n"
        "10 press 100 200\n"
        "x press 1 2\n"
        "12 tilt\n"
        "13 fly 1 2\n"
        "14 press 5\n"
        "15 release\n"
        "16 tilt -0.5   # steer left\n");
    ASSERT_EQ(parsed.errors.size(), 4u);
    EXPECT_NE(parsed.errors[0].find("line 3"), std::string::npos);
    EXPECT_NE(parsed.errors[1].find("line 4"), std::string::npos);
    EXPECT_NE(parsed.errors[2].find("unknown action \"fly\""), std::string::npos);
    EXPECT_NE(parsed.errors[3].find("line 6"), std::string::npos);
    ASSERT_EQ(parsed.actions.size(), 3u);
    EXPECT_EQ(parsed.actions[2].value, -0.5f);
}

TEST(PrefAssignment, TypesAreInferredFromTheValue) {
    plat::PreferenceStore store({});
    std::string error;
    // Quotes force text: "42" in quotes is read back as a string without them, while a bare 11
    // becomes an integer and 2.5 a float.
    for (const char* a : {"Energy=11", "Speed=2.5", "Name=Ace", "Code=\"42\"", "Neg=-3"})
        ASSERT_TRUE(plat::ApplyPrefAssignment(store, a, error)) << a;
    EXPECT_EQ(store.GetInt("Energy"), 11);
    EXPECT_EQ(store.GetFloat("Speed"), 2.5f);
    EXPECT_EQ(store.GetString("Name"), "Ace");
    EXPECT_EQ(store.GetString("Code"), "42");
    EXPECT_EQ(store.GetInt("Neg"), -3);
    // An assignment needs both a key and an equals sign; each of these lacks one of them.
    EXPECT_FALSE(plat::ApplyPrefAssignment(store, "=5", error));
    EXPECT_FALSE(plat::ApplyPrefAssignment(store, "NoValue", error));
}

TEST_F(EngineTest, LocalAdsFollowTheirMode) {
    registry.Add("A", [](plat::Scene&) {});
    struct Case {
        plat::AdsMode mode;
        bool ready;
        plat::Reachability net;
        plat::ShowResult result;
    };
    // Readiness and result are separate: Skip and Fail report ready and still don't finish. The
    // two modes that aren't ready answer a Show with Failed rather than leaving the caller without
    // a callback.
    const Case cases[] = {
        {plat::AdsMode::Ready, true, plat::Reachability::ViaLocalArea, plat::ShowResult::Finished},
        {plat::AdsMode::Skip, true, plat::Reachability::ViaLocalArea, plat::ShowResult::Skipped},
        {plat::AdsMode::Fail, true, plat::Reachability::ViaLocalArea, plat::ShowResult::Failed},
        {plat::AdsMode::Unready, false, plat::Reachability::ViaLocalArea, plat::ShowResult::Failed},
        {plat::AdsMode::Offline, false, plat::Reachability::NotReachable, plat::ShowResult::Failed},
    };
    for (const auto& c : cases) {
        plat::EngineOptions opt;
        opt.ads = c.mode;
        auto engine = Make(opt);
        engine->LoadSceneNow("A");
        auto& ctx = engine->ctx();
        EXPECT_EQ(ctx.ads->IsReady("rewardedVideo"), c.ready);
        EXPECT_EQ(ctx.app->NetworkReachability(), c.net);
        // Starts empty so that a callback that hasn't come yet differs from every result.
        std::optional<plat::ShowResult> got;
        engine->time().SetTimeScale(0);  // a video plays even while the game is paused
        ctx.ads->Show("rewardedVideo", [&](plat::ShowResult r) { got = r; });
        EXPECT_FALSE(got) << "results arrive later, during a frame";
        // One frame more than a video takes, by which time the callback has come in each mode.
        engine->Run(plat::LocalAds::kVideoFrames + 1);
        ASSERT_TRUE(got);
        EXPECT_EQ(*got, c.result);
        // Each Show leaves two "ad" events, in the failing modes too.
        EXPECT_EQ(engine->events().OfKind("ad").size(), 2u);
    }
}

TEST_F(EngineTest, OnlyWebAddressesAreOpened) {
    registry.Add("A", [](plat::Scene&) {});
    auto engine = Make();
    std::vector<std::string> opened;
    // Collects the addresses that get through, so the refused ones show up as gaps in the list.
    engine->app().opener = [&](const std::string& u) { opened.push_back(u); };
    for (const char* u : {"https://example.com/a", "file:///etc/passwd", "javascript:alert(1)",
                          "https://x.example/ok?a=1", "https://bad example.com", "-oProxyCommand=x"})
        engine->ctx().app->OpenURL(u);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/a", "https://x.example/ok?a=1"}));
    // All six calls are recorded as events, including the four that opened nothing.
    EXPECT_EQ(engine->events().OfKind("url").size(), 6u);
}

TEST_F(EngineTest, AFramesWritesAreOnDiskWhenTheEngineCloses) {
    auto dir = std::filesystem::temp_directory_path() / ("rv-engine-" + std::to_string(::getpid()));
    // Clears what an earlier process with the same id may have left, since old values could
    // satisfy the checks below without any write.
    std::filesystem::remove_all(dir);
    registry.Add("A", [](plat::Scene&) {});
    {
        // The inner scope destroys this engine before the second one opens the same folder.
        plat::EngineOptions opt;
        opt.dataDir = dir;
        auto engine = Make(opt);
        engine->LoadSceneNow("A");
        engine->prefs().SetInt("Energy", 12);
        engine->prefs().SetString("CodeStr_0", "ABC");
        engine->Step();
        ASSERT_NE(engine->store(), nullptr);
        // The status below is only meaningful once the pending writes are done, so the test waits
        // for the store first.
        engine->store()->WaitIdle();
        EXPECT_TRUE(engine->store()->Status().persistent);
        EXPECT_GE(engine->store()->Status().durableGeneration, 1u);
    }
    plat::EngineOptions opt;
    opt.dataDir = dir;
    auto engine = Make(opt);
    // No scene is loaded here: the saved values are available as soon as the engine is built.
    EXPECT_EQ(engine->prefs().GetInt("Energy"), 12);
    EXPECT_EQ(engine->prefs().GetString("CodeStr_0"), "ABC");
    std::filesystem::remove_all(dir);
}

TEST_F(EngineTest, SteppedClockAdvancesWithUnscaledTime) {
    registry.Add("A", [](plat::Scene&) {});
    plat::EngineOptions opt;
    opt.clockStart = plat::DateTime::Parse("2019-07-18T10:00:00");
    auto engine = Make(opt);
    engine->LoadSceneNow("A");
    engine->time().SetTargetFrameRate(45);
    engine->time().SetTimeScale(0);
    // 45 frames a second for 61 seconds make 2745 frames, which moves the clock from 10:00:00 to
    // 10:01:01 although the time scale is 0. 1/45 has no exact binary value, so losses per frame
    // would add up over such a run.
    engine->Run(45 * 61);
    EXPECT_EQ(engine->ctx().clock->Now().ToString(), "2019-07-18T10:01:01");
}

TEST_F(EngineTest, DumpHoldsSceneStoreObjectsAndEvents) {
    registry.Add("A", [](plat::Scene& s) {
        auto& t = s.CreateObject("Canvas").CreateChild("Score");
        t.AddComponent<plat::UIText>().text = "320";
        t.SetTag("Hud");
    });
    auto engine = Make();
    engine->LoadSceneNow("A");
    engine->prefs().SetInt("deathCnt", 4);
    engine->ctx().vibration->Vibrate(35);
    engine->Step();
    auto dump = plat::DumpState(*engine);
    EXPECT_EQ(dump["scene"], "A");
    // The frame number counts completed steps, so one step gives 1.
    EXPECT_EQ(dump["frame"], 1);
    EXPECT_EQ(dump["prefs"]["deathCnt"], 4);
    // The flag is needed because the checks sit inside the loop: without the object in the dump
    // they would never run and the test would pass.
    bool found = false;
    for (auto& o : dump["objects"])
        if (o["path"] == "/Canvas/Score") {
            found = true;
            EXPECT_EQ(o["text"], "320");
            EXPECT_EQ(o["tag"], "Hud");
        }
    EXPECT_TRUE(found);
    bool vibrated = false;
    // Event fields are dumped as text, hence "35" in quotes, whereas the preference above keeps
    // its integer type.
    for (auto& e : dump["events"])
        if (e["kind"] == "vibration" && e["ms"] == "35") vibrated = true;
    EXPECT_TRUE(vibrated);
}

}  // namespace
