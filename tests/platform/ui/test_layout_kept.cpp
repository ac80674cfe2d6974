// The layout pass keeps every rectangle while nothing it reads has changed. Each way of
// changing what a rectangle is worked out from, between two frames, must show on the
// next pass exactly as a first pass over the changed interface places it.
#include "platform/core/ui.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace {

using plat::GameObject;
using plat::UIRect;

constexpr int kW = 1280, kH = 720;

// A full-screen canvas placed by code, an anchored panel laying out a row of three
// children (the first with a caption as a second element, and a leaf inside it), and a
// hidden fourth child the row skips.
struct Ui {
    plat::Context ctx;
    plat::Scene scene{"layout", ctx};
    GameObject* canvas = nullptr;
    GameObject* panel = nullptr;
    GameObject* a = nullptr;
    GameObject* b = nullptr;
    GameObject* c = nullptr;
    GameObject* hidden = nullptr;
    GameObject* leaf = nullptr;
    plat::UILayoutGroup* row = nullptr;

    Ui() {
        canvas = &scene.CreateObject("Canvas");
        canvas->AddComponent<plat::UIImage>().rect = {0, 0, 1, 1};
        panel = &canvas->CreateChild("Panel");
        panel->AddComponent<plat::UIImage>().SetRelativeRect({0.1f, 0.1f, 0.8f, 0.8f});
        row = &panel->AddComponent<plat::UILayoutGroup>();
        row->spacing = {20, 0};
        const auto cell = [&](const char* name) {
            GameObject& o = panel->CreateChild(name);
            o.AddComponent<plat::UIImage>().SetRelativeRect({0, 0, 1, 1});
            return &o;
        };
        a = cell("A");
        a->AddComponent<plat::UIText>().SetRelativeRect({0, 0, 1, 1});
        b = cell("B");
        hidden = cell("Hidden");
        hidden->SetActive(false);
        c = cell("C");
        leaf = &a->CreateChild("Leaf");
        leaf->AddComponent<plat::UIImage>().SetRelativeRect({0.25f, 0.25f, 0.5f, 0.5f});
        scene.AwakePending();
    }

    // Every element's rectangle, by its object's path and its place among the elements.
    std::map<std::string, UIRect> Rects() {
        std::map<std::string, UIRect> out;
        for (plat::UIElement* e : scene.Registry<plat::UIElement>()) {
            std::string key = e->gameObject().Path();
            while (out.count(key)) key += "+";
            out[key] = e->rect;
        }
        return out;
    }
};

struct Change {
    const char* name;
    std::function<void(Ui&)> apply;
    int w = kW, h = kH;  // the screen on the next frame
    bool moves = true;    // false: the pass puts back what code wrote over
};

TEST(LayoutKept, EveryChangeBetweenFramesShowsOnTheNextPass) {
    const Change changes[] = {
        {"anchors set again", [](Ui& u) { u.panel->GetComponent<plat::UIElement>()->SetRelativeRect({0, 0, 0.5f, 1}); }},
        {"anchor offsets", [](Ui& u) { u.leaf->GetComponent<plat::UIElement>()->SetAnchors({{0, 0}, {1, 1}, {5, 5}, {-5, -5}}); }},
        {"animated offset", [](Ui& u) { u.panel->GetComponent<plat::UIElement>()->animOffset = {30, -10}; }},
        {"animated scale", [](Ui& u) { u.a->GetComponent<plat::UIElement>()->animScale = {1.5f, 0.5f}; }},
        {"press scale", [](Ui& u) { u.b->GetComponent<plat::UIElement>()->scale = 0.9f; }},
        {"parent placed by code", [](Ui& u) { u.canvas->GetComponent<plat::UIElement>()->rect = {0.5f, 0, 0.5f, 0.5f}; }},
        {"anchored rectangle written by code", [](Ui& u) { u.leaf->GetComponent<plat::UIElement>()->rect = {0, 0, 0.01f, 0.01f}; }, kW, kH, false},
        {"second element written by code", [](Ui& u) { u.a->GetComponent<plat::UIText>()->rect = {0, 0, 0.01f, 0.01f}; }, kW, kH, false},
        {"cell switched off", [](Ui& u) { u.b->SetActive(false); }},
        {"skipped cell switched on", [](Ui& u) { u.hidden->SetActive(true); }},
        {"cell destroyed", [](Ui& u) { u.scene.Destroy(*u.b); }},
        {"cell's element removed", [](Ui& u) {
             u.scene.Destroy(*u.b->GetComponent<plat::UIElement>());
             u.scene.RunDestroy();
         }},
        {"cell added", [](Ui& u) { u.panel->CreateChild("D").AddComponent<plat::UIImage>().SetRelativeRect({0, 0, 1, 1}); }},
        {"cell moved out", [](Ui& u) { u.c->SetParent(u.canvas, false); }},
        {"cells reordered", [](Ui& u) {
             u.a->SetParent(u.canvas, false);
             u.a->SetParent(u.panel, false);
         }},
        {"spacing", [](Ui& u) { u.row->spacing = {0, 0}; }},
        {"padding", [](Ui& u) { u.row->padding = {10, 0, 0, 0}; }},
        {"cell size", [](Ui& u) { u.row->cellSize = {50, 50}; }},
        {"kind", [](Ui& u) { u.row->kind = plat::UILayoutGroup::Kind::Column; }},
        {"grid columns", [](Ui& u) {
             u.row->kind = plat::UILayoutGroup::Kind::Grid;
             u.row->columns = 2;
         }},
        {"hidden cells keep their place", [](Ui& u) { u.row->skipInactive = false; }},
        {"group disabled", [](Ui& u) { u.row->SetEnabled(false); }},
        {"group removed", [](Ui& u) {
             u.scene.Destroy(*u.row);
             u.scene.RunDestroy();
         }},
        {"group added", [](Ui& u) { u.a->AddComponent<plat::UILayoutGroup>().padding = {10, 10, 10, 10}; }},
        {"screen resized", [](Ui&) {}, 720, 1280},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        Ui kept;
        plat::ResolveLayout(kept.scene, kW, kH);
        plat::ResolveLayout(kept.scene, kW, kH);  // a frame that changes nothing
        const auto before = kept.Rects();
        change.apply(kept);
        plat::ResolveLayout(kept.scene, change.w, change.h);

        Ui fresh;  // the changed interface, placed by a first pass
        change.apply(fresh);
        plat::ResolveLayout(fresh.scene, change.w, change.h);
        const auto after = kept.Rects();
        if (change.moves) {
            EXPECT_NE(after, before) << "the change should move something";
        }
        EXPECT_EQ(after, fresh.Rects());
    }
}

}  // namespace
