// The interface kit's widgets in a running engine, driven by the probe's input script:
// buttons with press feedback, toggles, a dragged slider, a typed input field and a
// modal window that keeps presses from what lies behind it.
#include "platform/core/ui.h"
#include "platform/engine/engine.h"
#include "platform/engine/probe.h"
#include "platform/ui/screen_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The engine creates Listener from its registered name, leaving no place to hand it a pointer, so
// the running test's call list is reached through this global. SetUp sets it and TearDown clears
// it.
std::vector<std::string>* gCalls = nullptr;

// Records each call as object name, colon, argument, so Go's click on Canvas reads "Canvas:go".
class Listener : public plat::Behaviour<Listener> {
public:
    // The screen text calls methods by string, so this name must match the "method" values in
    // kScreen.
    static plat::MethodTable DeclareMethods() { return plat::MethodTable().Add("Heard", &Listener::Heard); }
    void Heard(const std::string& arg) {
        if (gCalls) gCalls->push_back(gameObject().name() + ":" + arg);
    }
};

// Rectangles are fractions with y growing upwards, so Behind fills the bottom left corner. The
// toggle, slider and input give no "arg"; what the listener hears from them is their new value or
// text.
const char* kScreen = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Listener"}], "children": [
    {"name": "Behind", "rect": [0, 0, 0.2, 0.2], "image": {}, "button": {"onClick": {"target": "Canvas", "method": "Heard", "arg": "behind"}}},
    {"name": "Go", "rect": [0.4, 0.4, 0.2, 0.2], "image": {}, "button": {"onClick": {"target": "Canvas", "method": "Heard", "arg": "go"}}},
    {"name": "Music", "rect": [0.7, 0.4, 0.1, 0.1], "image": {"sprite": "off"},
     "toggle": {"onSprite": "on", "offSprite": "off", "onChanged": {"target": "Canvas", "method": "Heard"}}},
    {"name": "Volume", "rect": [0.1, 0.8, 0.5, 0.05], "slider": {"min": 0, "max": 10, "whole": true,
     "onChanged": {"target": "Canvas", "method": "Heard"}}},
    {"name": "Phrase", "rect": [0.1, 0.65, 0.5, 0.08], "input": {"maxLength": 5, "onSubmit": {"target": "Canvas", "method": "Heard"}}},
    {"name": "Popup", "rect": [0.3, 0.3, 0.4, 0.4], "image": {}, "window": {}, "active": false}
  ]}
]})";

class Widgets : public ::testing::Test {
protected:
    std::vector<std::string> calls;
    plat::SceneRegistry registry;
    plat::ComponentTypes types;
    // Declared last so that it is destroyed first, while the registry it was built from is still
    // alive.
    std::unique_ptr<plat::Engine> engine;

    void SetUp() override {
        gCalls = &calls;
        types.Add<Listener>("Listener");
        // This runs when the scene is loaded, not here. It captures the fixture, which therefore
        // has to outlive the engine.
        registry.Add("UI", [this](plat::Scene& scene) {
            plat::ScreenEnv env{&types, nullptr};
            auto load = plat::BuildScreen(scene, nullptr, kScreen, "screens/UI", env);
            ASSERT_TRUE(load.ok()) << load.error;
        });
    }
    void TearDown() override { gCalls = nullptr; }

    // Each call builds a new engine and loads the scene afresh, so frame numbers in the script
    // start over and widget state is reset. The list of calls is kept, and pointers from an
    // earlier Get no longer hold.
    void Run(const std::string& script, std::uint64_t frames) {
        plat::EngineOptions opt;
        opt.assetsDir = RV_ASSET_DIR;
        engine = std::make_unique<plat::Engine>(registry, opt);
        auto parsed = plat::ParseInputScript(script);
        ASSERT_TRUE(parsed.errors.empty());
        engine->SetInputSource(std::make_unique<plat::ScriptedInput>(parsed.actions));
        engine->LoadSceneNow("UI");
        engine->Run(frames);
    }
    template <class T>
    T* Get(const char* path) {
        plat::GameObject* o = engine->scene()->Find(path);
        return o ? o->GetComponent<T>() : nullptr;
    }
};

TEST_F(Widgets, AButtonActsOnReleaseInsideAndShrinksWhileHeld) {
    // 1280x720: Go spans x 512..768, y 288..432.
    Run("2 press-on /Canvas/Go\n"
        "5 release\n"
        "8 press 640 360\n"
        "10 hold 100 100\n"  // slid off: no click
        "11 release\n",
        12);
    // One entry for two presses: the second was released at 100, 100, which lies over Behind, and
    // counts as a click for neither button.
    EXPECT_EQ(calls, (std::vector<std::string>{"Canvas:go"}));
    auto* e = Get<plat::UIElement>("/Canvas/Go");
    EXPECT_FLOAT_EQ(e->scale, 1.0f) << "released buttons come back to size";

    // Run replaces the engine but leaves this list alone, so the first click would still be in it.
    calls.clear();
    // The script has no release, so the button is still held when the frames run out.
    Run("2 press 640 360\n", 3);
    EXPECT_TRUE(Get<plat::UIButton>("/Canvas/Go")->pressed());
    EXPECT_LT(Get<plat::UIElement>("/Canvas/Go")->rect.w, 0.2f) << "a held button shrinks";
    EXPECT_TRUE(calls.empty());
}

TEST_F(Widgets, ATogglesFlipsItsPictureAndTellsItsListener) {
    Run("2 tap-on /Canvas/Music\n6 tap-on /Canvas/Music\n10 tap-on /Canvas/Music\n", 12);
    // The toggle starts off, so three taps report on, off, on.
    EXPECT_EQ(calls, (std::vector<std::string>{"Canvas:1", "Canvas:0", "Canvas:1"}));
    EXPECT_TRUE(Get<plat::UIToggle>("/Canvas/Music")->isOn());
    EXPECT_EQ(Get<plat::UIImage>("/Canvas/Music")->sprite, "on");
}

TEST_F(Widgets, ASliderFollowsTheHeldPressAndStaysInRange) {
    // The bar spans x 128..768; whole numbers 0..10.
    Run("2 press 128 594\n"
        "3 hold 448 594\n"
        "4 hold 5000 594\n"  // far past the end: the top of the range
        "5 release 704 594\n"
        "6 hold 200 594\n",  // a move after release changes nothing
        8);
    auto* s = Get<plat::UISlider>("/Canvas/Volume");
    // The bar is 640 pixels wide, so releasing at 704 gives (704 - 128) / 640 * 10 = 9. The later
    // move to 200 would have rounded to 1 had the drag still been going.
    EXPECT_FLOAT_EQ(s->value(), 9.0f);
    EXPECT_FALSE(s->dragging());
    EXPECT_EQ(calls, (std::vector<std::string>{"Canvas:5", "Canvas:10", "Canvas:9"})) << "0 at the start is no change";
}

TEST_F(Widgets, AnInputFieldTakesTypedTextWhileFocused) {
    Run("2 type before focus\n"
        "3 tap-on /Canvas/Phrase\n"
        "6 type héllo world\n"  // five characters fit; the cap counts characters, not bytes
        "7 key backspace\n"
        "8 type !\n"
        "9 key enter\n"
        "11 tap 10 700\n"  // a press elsewhere takes the focus away
        "13 type ignored\n",
        15);
    auto* f = Get<plat::UIInputField>("/Canvas/Phrase");
    // The cap leaves "héllo", backspace makes it "héll" and "!" fills the fifth place again. Text
    // typed before the focus and after it was lost leaves no trace.
    EXPECT_EQ(f->text, "héll!");
    EXPECT_FALSE(f->focused);
    // Enter submits once; losing the focus later does not submit again.
    EXPECT_EQ(calls, (std::vector<std::string>{"Canvas:héll!"}));
}

TEST_F(Widgets, AModalWindowKeepsPressesFromWhatLiesBehind) {
    // Popup is inactive in kScreen, so this test needs a scene of its own that switches it on. Run
    // loads "UI", which is why the engine is set up by hand below.
    registry.Add("UIWithPopup", [this](plat::Scene& scene) {
        plat::ScreenEnv env{&types, nullptr};
        auto load = plat::BuildScreen(scene, nullptr, kScreen, "screens/UI", env);
        ASSERT_TRUE(load.ok());
        load.screen.Find("Canvas/Popup")->SetActive(true);
    });
    plat::EngineOptions opt;
    opt.assetsDir = RV_ASSET_DIR;
    engine = std::make_unique<plat::Engine>(registry, opt);
    engine->SetInputSource(std::make_unique<plat::ScriptedInput>(
        plat::ParseInputScript("2 tap 100 100\n5 tap 640 360\n").actions));
    engine->LoadSceneNow("UIWithPopup");
    engine->Run(8);
    // The tap at 100, 100 falls on Behind, outside the popup, and the one at 640, 360 on Go, which
    // the popup covers.
    EXPECT_TRUE(calls.empty()) << "neither the button beside the window nor the one under it";
}

}  // namespace
