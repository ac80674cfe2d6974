// Screen files: the tree they build, anchored rectangles and layout groups, references
// between objects and components, and every kind of mistake named with file and key.
#include "platform/core/log.h"
#include "platform/core/ui.h"
#include "platform/anim/animator.h"
#include "platform/core/audio.h"
#include "platform/ui/screen_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using plat::UIRect;

// A component with one field for each kind of value these tests have the loader convert: a whole
// number, a fraction, a list of strings, a handle to an object, a handle to a component, a list of
// handles and an audio clip.
class Holder : public plat::Behaviour<Holder> {
public:
    int count = 0;
    float ratio = 0;
    std::vector<std::string> names;
    plat::Handle<plat::GameObject> target;
    plat::Handle<plat::UIText> label;
    std::vector<plat::Handle<plat::GameObject>> many;
    plat::AudioClip clip;
    // The strings are the keys a component entry may use in the screen text, so renaming one
    // breaks the JSON below. A key missing from this table is a mistake to be reported, as the
    // "unknown field" case shows with "cont".
    static void Fields(plat::FieldTable<Holder>& f) {
        f.Field("count", &Holder::count)
            .Field("ratio", &Holder::ratio)
            .Field("names", &Holder::names)
            .Field("target", &Holder::target)
            .Field("label", &Holder::label)
            .Field("many", &Holder::many)
            .Field("clip", &Holder::clip);
    }
};

// Member order matters: the scene is built from ctx, so ctx comes first, and members are destroyed
// in reverse, so the scene goes before the screen and the context. ctx.screen and env.types point
// into this same object, so a copied fixture would still point at the old one.
struct Fixture {
    plat::Context ctx;
    plat::Screen screen;
    plat::Scene scene{"test", ctx};
    plat::ComponentTypes types;
    plat::ScreenEnv env;
    Fixture(int w = 1280, int h = 720) {
        screen.SetDeviceSize(w, h);
        ctx.screen = &screen;
        types.Add<Holder>("Holder");
        env.types = &types;
    }
    // Takes the screen text itself instead of reading an asset. The name "screens/Test" is what
    // error messages have to start with.
    plat::ScreenLoad Build(const std::string& text) {
        return plat::BuildScreen(scene, nullptr, text, "screens/Test", env);
    }
    // Rectangles hold their placed values after this pass, so a test calls it after building and
    // again after changing anything a rectangle depends on.
    void Layout() { plat::ResolveLayout(scene, screen.width(), screen.height()); }
};

// Rectangles are fractions of the screen worked out in floats, so they are compared with a
// tolerance. 1e-4 is about an eighth of a pixel across a 1280 wide screen.
void ExpectRect(const UIRect& got, const UIRect& want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.w, want.w, 1e-4f);
    EXPECT_NEAR(got.h, want.h, 1e-4f);
}

// Shared by most of the tests below. Paths are written both with and without a leading slash, the
// window starts inactive while others refer to it, and Caption has no rectangle of its own, so one
// text covers all of these at once.
const char* kWindow = R"({
  "objects": [
    {"name": "Canvas", "children": [
      {"name": "Window", "rect": [0.25, 0.25, 0.5, 0.5], "image": {"sprite": "ui_frame", "slice": [24, 24, 24, 24]},
       "window": {"dim": [0, 0, 0, 120]}, "active": false,
       "children": [
         {"name": "Title", "rect": [0, 0.8, 1, 0.2], "text": {"text": "PAUSED", "size": 36, "valign": "top"}},
         {"name": "Ok", "anchor": [0.5, 0], "pivot": [0.5, 0], "size": [200, 72], "pos": [0, 20],
          "image": {"sprite": "ui_button"}, "button": {"onClick": {"target": "/Canvas/Window", "method": "Close"}},
          "children": [{"name": "Caption", "text": {"text": "OK"}}]}
       ]},
      {"name": "Logic", "components": [
         {"type": "Holder", "count": 3, "ratio": 0.5, "names": ["a", "b"], "target": "Canvas/Window",
          "label": "Canvas/Window/Title", "many": ["Canvas/Window", "/Canvas/Window/Ok"],
          "clip": {"name": "click", "length": 0.2}}
      ]}
    ]}
  ]
})";

TEST(ScreenFile, BuildsTheTreeWithElementsAndReferences) {
    Fixture f;
    plat::ScreenLoad load = f.Build(kWindow);
    ASSERT_TRUE(load.ok()) << load.error;
    ASSERT_EQ(load.screen.roots.size(), 1u);
    // The window is built inactive, so this also shows that a lookup by path finds objects that
    // are switched off.
    plat::GameObject* window = load.screen.Find("Canvas/Window");
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->activeSelf());
    EXPECT_NE(window->GetComponent<plat::UIWindow>(), nullptr);
    EXPECT_EQ(window->GetComponent<plat::UIWindow>()->dim, (plat::Color32{0, 0, 0, 120}));
    EXPECT_TRUE(window->GetComponent<plat::UIImage>()->sliced());
    auto* title = load.screen.Find("Canvas/Window/Title")->GetComponent<plat::UIText>();
    EXPECT_EQ(title->text, "PAUSED");
    // Font sizes are written in pixels of a 720 high reference screen and kept as a fraction of
    // its height: 36 / 720 = 0.05.
    EXPECT_NEAR(title->fontSize, 36.0f / 720.0f, 1e-6f);
    EXPECT_EQ(title->valign, plat::UIText::VAlign::Top);
    auto* ok = load.screen.Find("Canvas/Window/Ok");
    auto* button = ok->GetComponent<plat::UIButton>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->click.method, "Close");
    EXPECT_EQ(button->click.target.Get(), window);
    // The screen text has no key for this, yet the image beside a button has to end up able to
    // receive presses.
    EXPECT_TRUE(ok->GetComponent<plat::UIImage>()->raycastTarget);

    auto* h = load.screen.Find("Canvas/Logic")->GetComponent<Holder>();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->count, 3);
    EXPECT_EQ(h->names, (std::vector<std::string>{"a", "b"}));
    // Object references must resolve to the very object in the tree, so pointers are compared. The
    // path here has no leading slash while the button's target has one, and both lead to the same
    // window.
    EXPECT_EQ(h->target.Get(), window);
    EXPECT_EQ(h->label.Get(), title);
    // Stops the test here if the list is short, since the next line indexes its second entry.
    ASSERT_EQ(h->many.size(), 2u);
    EXPECT_EQ(h->many[1].Get(), ok);
    EXPECT_EQ(h->clip.name, "click");
}

TEST(ScreenFile, RectanglesFollowTheirParentsOnEveryScreen) {
    // Two 16:9 sizes show that fractions don't depend on resolution; the square one shows how
    // pixel widths follow the aspect.
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{1000, 1000}}) {
        Fixture f(w, h);
        plat::ScreenLoad load = f.Build(kWindow);
        ASSERT_TRUE(load.ok()) << load.error;
        f.Layout();
        const UIRect win{0.25f, 0.25f, 0.5f, 0.5f};
        // The window is still inactive, so layout has to place objects that are switched off as
        // well.
        ExpectRect(load.screen.Find("Canvas/Window")->GetComponent<plat::UIElement>()->rect, win);
        // Child fractions are taken of the parent: y = 0.25 + 0.8 * 0.5 = 0.65 and height = 0.2 *
        // 0.5 = 0.1. As y grows upwards, the title sits at the window's top.
        ExpectRect(load.screen.Find("Canvas/Window/Title")->GetComponent<plat::UIElement>()->rect,
                   {0.25f, 0.65f, 0.5f, 0.1f});
        // 200 x 72 reference pixels, 20 above the window's bottom edge, centred: the same
        // shape on every screen, its width following the screen's aspect.
        const float ux = static_cast<float>(h) / (720.0f * static_cast<float>(w));
        // The anchor is the middle of the window's bottom edge, x = 0.25 + 0.5 * 0.5 = 0.5, and
        // the pivot takes off half the width, 100 pixels. At 1280x720 ux is 1/1280, giving x
        // 0.4219 and width 0.1563; at 1000x1000 it is 1/720, giving width 0.2778.
        const UIRect ok{0.5f - 100 * ux, 0.25f + 20 / 720.0f, 200 * ux, 72 / 720.0f};
        ExpectRect(load.screen.Find("Canvas/Window/Ok")->GetComponent<plat::UIElement>()->rect, ok);
        // The caption fills its button without repeating its numbers.
        ExpectRect(load.screen.Find("Canvas/Window/Ok/Caption")->GetComponent<plat::UIElement>()->rect, ok);
    }
}

TEST(ScreenFile, PressedScaleShrinksTheButtonAndItsCaptionAboutTheCentre) {
    Fixture f;
    plat::ScreenLoad load = f.Build(kWindow);
    ASSERT_TRUE(load.ok()) << load.error;
    f.Layout();
    auto* ok = load.screen.Find("Canvas/Window/Ok")->GetComponent<plat::UIElement>();
    // A copy, because the next layout pass rewrites ok->rect in place.
    const UIRect before = ok->rect;
    ok->scale = 0.5f;
    f.Layout();
    // Halving the size about the centre moves each edge in by a quarter of the old extent, hence
    // the 0.25. Width 0.1563 becomes 0.0781 and x goes from 0.4219 to 0.4609.
    ExpectRect(ok->rect, {before.x + before.w * 0.25f, before.y + before.h * 0.25f, before.w * 0.5f, before.h * 0.5f});
    // The caption's own scale is untouched; it shrinks because its rectangle is worked out from
    // the button's already scaled one.
    ExpectRect(load.screen.Find("Canvas/Window/Ok/Caption")->GetComponent<plat::UIElement>()->rect, ok->rect);
}

TEST(ScreenFile, LayoutGroupsPlaceTheirChildrenInCells) {
    Fixture f(1000, 720);  // ux = 1/1000: reference pixels are easy to read
    plat::ScreenLoad load = f.Build(R"({"objects": [
      {"name": "Row", "rect": [0, 0, 1, 1], "layout": {"kind": "row", "spacing": [100, 0], "padding": [50, 0, 50, 0]},
       "children": [{"name": "A"}, {"name": "B"}, {"name": "Hidden", "active": false}, {"name": "C"}]},
      {"name": "Grid", "rect": [0, 0, 1, 1], "layout": {"kind": "grid", "columns": 2, "cell": [100, 72]},
       "children": [{"name": "G0"}, {"name": "G1"}, {"name": "G2"}]}
    ]})");
    ASSERT_TRUE(load.ok()) << load.error;
    f.Layout();
    // The cells have nothing but a name in the JSON, yet each one read here must carry an element,
    // or the group would have nothing to place.
    auto rect = [&](const char* p) { return load.screen.Find(p)->GetComponent<plat::UIElement>()->rect; };
    // 900 wide less 2 gaps of 100: three cells of 0.2333, the hidden child leaves no gap.
    const float cw = (0.9f - 0.2f) / 3;
    ExpectRect(rect("Row/A"), {0.05f, 0, cw, 1});
    ExpectRect(rect("Row/B"), {0.05f + cw + 0.1f, 0, cw, 1});
    // Hidden stands between B and C in the list, but C still takes the third cell, at 0.05 + 2 *
    // 0.3333 = 0.7167. It ends at 0.95, leaving the right padding of 0.05.
    ExpectRect(rect("Row/C"), {0.05f + 2 * (cw + 0.1f), 0, cw, 1});
    // Fixed cells, centred; rows run from the top down.
    ExpectRect(rect("Grid/G0"), {0.4f, 0.5f, 0.1f, 0.1f});
    // Two columns of 0.1 centred in the full width start at 0.5 - 0.1 = 0.4, so the second is at
    // 0.5. Three children make two rows, spanning y 0.4 to 0.6, with the first row in the upper
    // half.
    ExpectRect(rect("Grid/G1"), {0.5f, 0.5f, 0.1f, 0.1f});
    // The third child wraps to the second row and starts at the left column; a part-filled row is
    // not centred on its own.
    ExpectRect(rect("Grid/G2"), {0.4f, 0.4f, 0.1f, 0.1f});
}

TEST(ScreenFile, EveryMistakeIsNamedWithFileAndKeyAndLeavesNothingBehind) {
    struct Case {
        const char* what;
        std::string text;
        std::string error;  // a part of the message
    };
    // Keys are named by index and, in the deeper cases, by object name too, as in
    // objects[0](A).rect. An unknown key directly in an object entry, or a mistake in its name, is
    // given by index alone: objects[0].colour.
    const std::vector<Case> cases = {
        {"malformed", R"({"objects": [)", "screens/Test: malformed JSON"},
        {"no objects", R"({"note": "x"})", "key \"objects\": missing"},
        {"unknown top key", R"({"objects": [], "object": []})", "key \"object\""},
        {"unknown object key", R"({"objects": [{"name": "A", "colour": 1}]})", "key \"objects[0].colour\""},
        {"nameless", R"({"objects": [{"text": {"text": "x"}}]})", "key \"objects[0].name\""},
        {"twin names", R"({"objects": [{"name": "A"}, {"name": "A"}]})", "key \"objects[1].name\""},
        {"bad rect", R"({"objects": [{"name": "A", "rect": [0, 0, 1]}]})", "objects[0](A).rect"},
        {"anchor beside rect", R"({"objects": [{"name": "A", "rect": [0, 0, 1, 1], "anchor": [0, 0]}]})",
         "key \"objects[0](A).anchor\": expected no \"anchor\" beside \"rect\""},
        {"size beside rect", R"({"objects": [{"name": "A", "rect": [0, 0, 1, 1], "size": [10, 10]}]})",
         "key \"objects[0](A).size\": expected no \"size\" beside \"rect\""},
        {"pivot beside rect", R"({"objects": [{"name": "A", "rect": [0, 0, 1, 1], "pivot": [0, 0]}]})",
         "key \"objects[0](A).pivot\": expected no \"pivot\" beside \"rect\""},
        {"bad enum", R"({"objects": [{"name": "A", "text": {"align": "middle"}}]})",
         "key \"objects[0](A).text.align\": expected \"left\" or \"center\" or \"right\""},
        {"bad colour", R"({"objects": [{"name": "A", "image": {"color": [0, 0, 300]}}]})",
         "objects[0](A).image.color[2]"},
        {"unknown component", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "key \"objects[0](A).components[0].type\": expected the name of a registered component"},
        {"unknown field", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "cont": 1}]}]})",
         "key \"objects[0](A).components[0].cont\""},
        {"wrong type", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "count": 1.5}]}]})",
         "key \"objects[0](A).components[0].count\": expected an int"},
        {"missing reference", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "target": "B"}]}]})",
         "key \"objects[0](A).components[0].target\": expected the path of an object, found a string \"B\" (there is none)"},
        {"reference of the wrong kind",
         R"({"objects": [{"name": "A", "components": [{"type": "Holder", "label": "A"}]}]})",
         "has no component of the kind"},
        {"missing call target",
         R"({"objects": [{"name": "A", "button": {"onClick": {"target": "Z", "method": "Go"}}}]})",
         "objects[0](A).button.onClick.target"},
        {"deep children", R"({"objects": [{"name": "A", "children": [{"name": "B", "children": [{"name": "C", "layer": "x"}]}]}]})",
         "objects[0](A).children[0](B).children[0](C).layer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new scene for each case, so objects from one failed build can't be mistaken for
        // leftovers of the next.
        Fixture f;
        plat::ScreenLoad load = f.Build(c.text);
        EXPECT_FALSE(load.ok());
        EXPECT_NE(load.error.find(c.error), std::string::npos) << load.error;
        EXPECT_EQ(load.error.find("screens/Test: "), 0u) << load.error;
        EXPECT_TRUE(load.screen.roots.empty());
        // Roots made before the mistake was found may still be listed in the scene, so the test
        // asks whether each is marked destroyed instead of expecting an empty list.
        for (const auto& r : f.scene.roots()) EXPECT_TRUE(r->destroyed()) << r->name();
    }
}

TEST(ScreenFile, CheckNamesWhatTheCodeLooksUp) {
    // Serves one asset under its full name, so the check has to turn "Good" into "screens/Good"
    // itself. Returning nullopt stands for a file that can't be read.
    struct Assets : plat::TextAssets {
        std::optional<std::string> LoadText(std::string_view name) const override {
            if (name == "screens/Good") return std::string(kWindow);
            return std::nullopt;
        }
    } assets;
    plat::ComponentTypes types;
    types.Add<Holder>("Holder");
    plat::ScreenEnv env{&types, nullptr};
    EXPECT_TRUE(plat::CheckScreen(assets, "Good", env, {"Canvas/Window/Ok"}).empty());
    // Canvas/Logic exists, so two paths asked for give one problem.
    auto problems = plat::CheckScreen(assets, "Good", env, {"Canvas/Window/Cancel", "Canvas/Logic"});
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "screens/Good: no object \"Canvas/Window/Cancel\", which the game looks up");
    // With no paths to look up, the unreadable file is still reported as a problem.
    problems = plat::CheckScreen(assets, "Missing", env, {});
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "screens/Missing: cannot be read");
}

}  // namespace
