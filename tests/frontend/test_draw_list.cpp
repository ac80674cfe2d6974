// What a frame draws, read straight from the scene: draw order, batching, layers, the
// interface in hierarchy order, fills, particles, and the unit shapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>
#include <memory>

#include "frontend/draw_list.h"
#include "frontend/meshes.h"
#include "platform/engine/engine.h"

namespace {

struct TestScene {
    plat::SceneRegistry registry;
    std::unique_ptr<plat::Engine> engine;
    plat::Camera* camera = nullptr;

    explicit TestScene(std::function<void(plat::Scene&)> build) {
        registry.Add("T", [this, build](plat::Scene& s) {
            auto& cam = s.CreateObject("Main Camera");
            cam.SetTag("MainCamera");
            camera = &cam.AddComponent<plat::Camera>();
            build(s);
        });
        engine = std::make_unique<plat::Engine>(registry, plat::EngineOptions{});
        engine->LoadSceneNow("T");
    }
    plat::Scene& scene() { return *engine->scene(); }
};

plat::MeshRenderer& Box(plat::Scene& s, const char* name, plat::Vec3 at, plat::Color c = {}) {
    auto& o = s.CreateObject(name);
    o.transform().SetPosition(at);
    auto& r = o.AddComponent<plat::MeshRenderer>();
    r.material().color = c;
    return r;
}

plat::MeshRenderer& Glass(plat::Scene& s, const char* name, plat::Vec3 at, int queue) {
    auto& r = Box(s, name, at, {1, 1, 1, 0.5f});
    r.mesh = "quad";
    r.material().renderQueue = queue;
    return r;
}

float DepthOf(const fe::Instance& i) { return i.model[14]; }  // the camera looks along +z from 0

TEST(MaterialLook, SeeThroughBlendAndDepthFollowTheMaterial) {
    using B = fe::BlendFactor;
    struct Case {
        const char* what;
        std::function<void(plat::Material&)> set;
        fe::Look want;
    } cases[] = {
        {"plain", [](plat::Material&) {}, {false, 2000, B::One, B::Zero, true}},
        {"queue 3000",
         [](plat::Material& m) { m.renderQueue = 3000; },
         {true, 3000, B::SrcAlpha, B::OneMinusSrcAlpha, false}},
        {"alpha keyword",
         [](plat::Material& m) { m.EnableKeyword("_ALPHABLEND_ON"); },
         {true, 3000, B::SrcAlpha, B::OneMinusSrcAlpha, false}},
        {"premultiplied",
         [](plat::Material& m) { m.EnableKeyword("_ALPHAPREMULTIPLY_ON"); },
         {true, 3000, B::One, B::OneMinusSrcAlpha, false}},
        {"additive, writes depth",
         [](plat::Material& m) {
             m.renderQueue = 3100;
             m.SetInt("_SrcBlend", 1);
             m.SetInt("_DstBlend", 1);
             m.SetInt("_ZWrite", 1);
         },
         {true, 3100, B::One, B::One, true}},
        {"blend ints alone do not make it see-through",
         [](plat::Material& m) { m.SetInt("_SrcBlend", 5); },
         {false, 2000, B::One, B::Zero, true}},
        {"opaque without depth writes",
         [](plat::Material& m) { m.SetInt("_ZWrite", 0); },
         {false, 2000, B::One, B::Zero, false}},
        {"a nonsense factor falls back",
         [](plat::Material& m) {
             m.renderQueue = 3000;
             m.SetInt("_DstBlend", 42);
         },
         {true, 3000, B::SrcAlpha, B::OneMinusSrcAlpha, false}},
    };
    for (const Case& c : cases) {
        plat::Material m;
        c.set(m);
        EXPECT_EQ(fe::MaterialLook(m), c.want) << c.what;
    }
}

TEST(WorldCollector, OpaqueBatchesComeFirstThenSeeThroughByQueueFarToNear) {
    TestScene t([](plat::Scene& s) {
        for (int i = 0; i < 40; ++i) Box(s, "Building", {static_cast<float>(i % 5), 0, 10.0f + static_cast<float>(i)});
        Box(s, "Ball", {0, 0, 7}).mesh = "sphere";
        Glass(s, "NearGlass", {0, 0, 5}, 3000);
        Glass(s, "FarGlass", {0, 0, 50}, 3000);
        Glass(s, "MidGlass", {0, 0, 20}, 3000);
        Glass(s, "Overlay", {0, 0, 60}, 3100);  // a later queue draws later however far
        auto& hidden = Box(s, "Hidden", {0, 0, 3});
        hidden.gameObject().SetActive(false);
        auto& off = Box(s, "Off", {0, 0, 3});
        off.SetEnabled(false);
    });
    fe::WorldCollector collector;
    fe::WorldFrame f;
    collector.Collect(t.scene(), *t.camera, false, f);

    ASSERT_EQ(f.opaqueCmds, 2u);  // one batch of boxes, one of spheres
    std::uint32_t boxes = 0;
    for (std::size_t i = 0; i < f.opaqueCmds; ++i) {
        const fe::DrawCmd& c = f.cmds[i];
        EXPECT_FALSE(c.look.transparent);
        if (c.mesh == fe::MeshKind::Box) {
            boxes = c.count;
            for (std::uint32_t k = c.first + 1; k < c.first + c.count; ++k)  // near to far
                EXPECT_LE(DepthOf(f.instances[k - 1]), DepthOf(f.instances[k]));
        }
    }
    EXPECT_EQ(boxes, 40u);

    // The three glass panes of one queue alike merge into one draw, far to near.
    ASSERT_EQ(f.cmds.size(), f.opaqueCmds + 2);
    const fe::DrawCmd& glass = f.cmds[f.opaqueCmds];
    ASSERT_EQ(glass.count, 3u);
    EXPECT_FLOAT_EQ(DepthOf(f.instances[glass.first]), 50);
    EXPECT_FLOAT_EQ(DepthOf(f.instances[glass.first + 1]), 20);
    EXPECT_FLOAT_EQ(DepthOf(f.instances[glass.first + 2]), 5);
    const fe::DrawCmd& overlay = f.cmds[f.opaqueCmds + 1];
    EXPECT_EQ(overlay.look.queue, 3100);
    EXPECT_FLOAT_EQ(DepthOf(f.instances[overlay.first]), 60);
}

// What lies wholly outside the view is left out (a shape just inside at an edge is kept),
// and a figure far enough to be a few pixels high draws with its shape's far copy.
TEST(WorldCollector, OutOfSightShapesAreLeftOutAndFarFiguresDrawCoarse) {
    TestScene t([](plat::Scene& s) {
        Box(s, "Behind", {0, 0, -5});
        Box(s, "FarLeft", {-40, 0, 10});
        Box(s, "BeyondFar", {0, 0, 5000});
        Box(s, "OnTheEdge", {0, 0, 0.2f});  // its middle behind the near plane, its front inside
        Box(s, "Torso near", {0, 0, 4}).mesh = "torso";
        Box(s, "Torso far", {0, 0, 40}).mesh = "torso";
        Box(s, "Torso far but big", {0, 0, 40}).transform().SetLocalScale({8, 8, 8});
        Box(s, "Box far", {0, 0, 40});
    });
    t.scene().Find("Torso far but big")->GetComponent<plat::MeshRenderer>()->mesh = "torso";
    t.camera->nearClip = 0.3f;
    t.camera->farClip = 1000;
    fe::WorldCollector collector;
    fe::WorldFrame f;
    collector.Collect(t.scene(), *t.camera, false, f);
    std::uint32_t boxes = 0, torsoFull = 0, torsoCoarse = 0;
    for (const fe::DrawCmd& c : f.cmds) {
        if (c.mesh == fe::MeshKind::Box) {
            boxes += c.count;
            EXPECT_FALSE(c.coarse);  // a box has nothing coarser
        }
        if (c.mesh == fe::MeshKind::Torso) (c.coarse ? torsoCoarse : torsoFull) += c.count;
    }
    EXPECT_EQ(boxes, 2u);  // on the edge, and far ahead
    EXPECT_EQ(torsoFull, 2u);
    EXPECT_EQ(torsoCoarse, 1u);
}

TEST(WorldCollector, LaterCamerasTakeTheOverlayLayerAndTheMainCameraTheRest) {
    TestScene t([](plat::Scene& s) {
        Box(s, "World", {0, 0, 10});
        Box(s, "Visor", {0, 0, 2}).gameObject().SetLayer(fe::kOverlayLayer);
    });
    fe::WorldCollector collector;
    fe::WorldFrame main, later;
    collector.Collect(t.scene(), *t.camera, false, main);
    collector.Collect(t.scene(), *t.camera, true, later);
    ASSERT_EQ(main.instances.size(), 1u);
    ASSERT_EQ(later.instances.size(), 1u);
    EXPECT_FLOAT_EQ(DepthOf(main.instances[0]), 10);
    EXPECT_FLOAT_EQ(DepthOf(later.instances[0]), 2);
}

TEST(WorldCollector, PicturesLinesParticlesAndLightsAreTaken) {
    plat::ParticleSystem* sparks = nullptr;
    TestScene t([&](plat::Scene& s) {
        auto& cloud = s.CreateObject("Cloud");
        cloud.transform().SetPosition({0, 20, 100});
        auto& sprite = cloud.AddComponent<plat::SpriteRenderer>();
        sprite.sprite = "cloud_1";
        sprite.size = {60, 24};
        auto& faded = s.CreateObject("Faded").AddComponent<plat::SpriteRenderer>();
        faded.color.a = 0;  // fully faded: nothing to draw
        auto& laser = s.CreateObject("Laser").AddComponent<plat::LineRenderer>();
        laser.useWorldSpace = true;
        laser.positions = {{0, 0, 5}, {0, 0, 15}, {2, 0, 25}};
        auto& fx = s.CreateObject("Sparks");
        fx.transform().SetPosition({0, 0, 30});
        sparks = &fx.AddComponent<plat::ParticleSystem>();
        auto& sun = s.CreateObject("Sun").AddComponent<plat::Light>();
        sun.intensity = 0.5f;
        s.CreateObject("Lamp").AddComponent<plat::Light>().kind = plat::Light::Kind::Point;
    });
    sparks->Play();
    sparks->Advance(0.1f);
    fe::WorldCollector collector;
    fe::WorldFrame f;
    collector.Collect(t.scene(), *t.camera, false, f);

    EXPECT_EQ(f.dirLights.size(), 1u);
    EXPECT_FLOAT_EQ(f.dirLights[0].color.r, 0.5f);  // colour times intensity
    EXPECT_EQ(f.pointLights.size(), 1u);
    ASSERT_EQ(f.opaqueCmds, 0u);
    // Far to near: the cloud, then the sparks and the laser, which glow alike and so
    // share one draw.
    ASSERT_EQ(f.cmds.size(), 2u);
    EXPECT_EQ(f.cmds[0].texture, "cloud_1");
    EXPECT_TRUE(f.cmds[0].unlit);
    EXPECT_EQ(f.cmds[1].kind, fe::DrawCmd::Kind::Dynamic);
    EXPECT_EQ(f.cmds[1].look.dst, fe::BlendFactor::One);
    std::vector<fe::Particle> alive;
    fe::ParticlesOf(*sparks, alive);
    ASSERT_FALSE(alive.empty());
    EXPECT_EQ(f.cmds[1].count, alive.size() * 6 + 12);  // a quad a spark; two a laser segment
    EXPECT_EQ(f.vertices.size(), f.cmds[1].count);
}

TEST(Particles, TheSameStateGivesTheSameParticlesAndNoneWhenStopped) {
    TestScene t([](plat::Scene& s) {
        auto& p = s.CreateObject("Blood").AddComponent<plat::ParticleSystem>();
        p.kind = "blood";
        p.emissionRate = 100;
        p.duration = 0.5f;
        p.lifetime = 0.2f;
    });
    auto* p = t.scene().Find("Blood")->GetComponent<plat::ParticleSystem>();
    std::vector<fe::Particle> a, b;
    fe::ParticlesOf(*p, a);
    EXPECT_TRUE(a.empty());
    p->Play();
    p->Advance(0.3f);
    fe::ParticlesOf(*p, a);
    fe::ParticlesOf(*p, b);
    ASSERT_FALSE(a.empty());
    // Alive are those born in the last lifetime: about rate x lifetime of them.
    EXPECT_NEAR(static_cast<double>(a.size()), 20.0, 2.0);
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].position, b[i].position);
        EXPECT_GE(a[i].alpha, 0.0f);
        EXPECT_LE(a[i].alpha, 1.0f);
    }
    p->Stop();
    fe::ParticlesOf(*p, a);
    EXPECT_TRUE(a.empty());
}

TEST(Interface, ElementsComeInHierarchyOrderAndHiddenBranchesAreLeftOut) {
    TestScene t([](plat::Scene& s) {
        auto& canvas = s.CreateObject("Canvas");
        auto& back = canvas.CreateChild("Back").AddComponent<plat::UIImage>();
        back.sprite = "helmet_normal";
        auto& window = canvas.CreateChild("Window");
        window.AddComponent<plat::UIImage>().rect = {0.25f, 0.25f, 0.5f, 0.5f};
        auto& title = window.CreateChild("Title").AddComponent<plat::UIText>();
        title.text = "PAUSED";
        title.fontSize = 0.1f;
        auto& hidden = canvas.CreateChild("Hidden");
        hidden.CreateChild("Inside").AddComponent<plat::UIText>().text = "never";
        hidden.SetActive(false);
        canvas.CreateChild("Empty").AddComponent<plat::UIText>();  // no text: nothing
        auto& slider = canvas.CreateChild("Volume").AddComponent<plat::UISlider>();
        slider.SetValue(0.25f);
    });
    std::vector<fe::UiItem> items;
    fe::CollectUi(t.scene(), 1000, 500, items);
    // The slider: its track in three pieces (round ends and a middle), the fill's round
    // start reaching a quarter of the way, then the handle.
    ASSERT_EQ(items.size(), 8u);
    EXPECT_EQ(items[0].sprite, "helmet_normal");
    EXPECT_EQ(items[1].rect.x, 250);
    EXPECT_EQ(items[1].rect.h, 250);
    EXPECT_EQ(items[2].text, "PAUSED");
    EXPECT_FLOAT_EQ(items[2].pixelSize, 50);  // a tenth of the height
    for (int i = 3; i < 6; ++i) EXPECT_EQ(items[static_cast<std::size_t>(i)].sprite, "ui_bar");
    EXPECT_FLOAT_EQ(items[5].rect.x + items[5].rect.w, 1000);
    EXPECT_FLOAT_EQ(items[6].rect.x + items[6].rect.w, 250);
    EXPECT_EQ(items[7].sprite, "ui_slider_handle");
}

TEST(Interface, FillsCropTheQuadAndItsPicture) {
    using F = plat::UIImage::Fill;
    const fe::UiRectPx r{10, 20, 200, 100};
    struct Case {
        F method;
        float amount;
        fe::UiRectPx rect;
        float u1, v1;
    } cases[] = {
        {F::Horizontal, 0.25f, {10, 20, 50, 100}, 0.25f, 1}, {F::Vertical, 0.5f, {10, 20, 200, 50}, 1, 0.5f},
        {F::Horizontal, 1.7f, {10, 20, 200, 100}, 1, 1},     {F::Vertical, -1, {10, 20, 200, 0}, 1, 0},
        {F::Radial, 0.3f, {10, 20, 200, 100}, 1, 1},  // the shader cuts radial fills
    };
    for (const Case& c : cases) {
        const fe::FilledQuad q = fe::ApplyFill(r, c.method, c.amount);
        EXPECT_FLOAT_EQ(q.rect.w, c.rect.w) << c.amount;
        EXPECT_FLOAT_EQ(q.rect.h, c.rect.h) << c.amount;
        EXPECT_FLOAT_EQ(q.rect.x, 10);
        EXPECT_FLOAT_EQ(q.rect.y, 20);
        EXPECT_FLOAT_EQ(q.u1, c.u1);
        EXPECT_FLOAT_EQ(q.v1, c.v1);
    }
}

// The pieces come row by row from the bottom-left: the first is the bottom-left corner,
// the last the top-right one, and with all nine the fifth is the middle.
TEST(Interface, NineSliceKeepsTheCornersAndStretchesTheRest) {
    const std::array<float, 4> uv{0.25f, 0.2f, 0.3f, 0.1f};
    struct Case {
        fe::UiRectPx rect;
        std::array<float, 4> border;     // left, bottom, right, top
        float left, bottom, right, top;  // the corners as drawn
        int pieces;
    } cases[] = {
        {{10, 20, 100, 80}, {24, 12, 30, 16}, 24, 12, 30, 16, 9},
        {{10, 20, 900, 600}, {24, 12, 30, 16}, 24, 12, 30, 16, 9},  // grown: the same corners
        {{0, 0, 27, 14}, {24, 12, 30, 16}, 12, 6, 15, 8, 4},         // too small: corners halve, meet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rect.w << "x" << c.rect.h);
        const fe::SlicedQuads s = fe::NineSlice(c.rect, c.border, uv);
        ASSERT_EQ(s.count, c.pieces);
        const fe::FilledQuad& first = s.quads[0];
        const fe::FilledQuad& last = s.quads[static_cast<std::size_t>(s.count - 1)];
        EXPECT_FLOAT_EQ(first.rect.w, c.left);
        EXPECT_FLOAT_EQ(first.rect.h, c.bottom);
        EXPECT_FLOAT_EQ(last.rect.w, c.right);
        EXPECT_FLOAT_EQ(last.rect.h, c.top);
        EXPECT_FLOAT_EQ(last.rect.x + last.rect.w, c.rect.x + c.rect.w);
        EXPECT_FLOAT_EQ(last.rect.y + last.rect.h, c.rect.y + c.rect.h);
        // The picture is cut at the border whatever the size on screen.
        EXPECT_FLOAT_EQ(first.u1, 0.25f);
        EXPECT_FLOAT_EQ(first.v1, 0.2f);
        EXPECT_FLOAT_EQ(last.u0, 0.7f);
        EXPECT_FLOAT_EQ(last.v0, 0.9f);
        EXPECT_FLOAT_EQ(last.u1, 1);
        EXPECT_FLOAT_EQ(last.v1, 1);
        if (c.pieces == 9) {  // the middle takes what the corners leave
            const fe::FilledQuad& mid = s.quads[4];
            EXPECT_FLOAT_EQ(mid.rect.w, c.rect.w - c.left - c.right);
            EXPECT_FLOAT_EQ(mid.rect.h, c.rect.h - c.bottom - c.top);
            EXPECT_FLOAT_EQ(mid.u0, 0.25f);
            EXPECT_FLOAT_EQ(mid.u1, 0.7f);
            EXPECT_FLOAT_EQ(mid.v0, 0.2f);
            EXPECT_FLOAT_EQ(mid.v1, 0.9f);
        }
    }
    // No border on a side: no pieces there (a bar's ends and middle).
    EXPECT_EQ(fe::NineSlice({0, 0, 300, 40}, {20, 0, 20, 0}, uv).count, 3);
    EXPECT_EQ(fe::NineSlice({0, 0, 0, 40}, {20, 0, 20, 0}, uv).count, 0);
}

TEST(Interface, SlicedImagesScaleTheirBorderWithTheScreenAndCropStraightFills) {
    plat::UIImage* panel = nullptr;
    TestScene t([&](plat::Scene& s) {
        panel = &s.CreateObject("Panel").AddComponent<plat::UIImage>();
        panel->sprite = "ui_frame";
        panel->slice = {24, 24, 24, 24};
        panel->color = {255, 255, 255, 200};
    });
    std::vector<fe::UiItem> items;
    struct Case {
        plat::UIRect rect;
        float viewportH, corner;
    } cases[] = {
        {{0.1f, 0.1f, 0.2f, 0.3f}, 720, 24},
        {{0.1f, 0.1f, 0.8f, 0.8f}, 720, 24},   // a bigger panel: the same corners
        {{0.1f, 0.1f, 0.2f, 0.3f}, 1440, 48},  // a taller screen: reference pixels grow
    };
    for (const Case& c : cases) {
        panel->rect = c.rect;
        fe::CollectUi(t.scene(), 1280, c.viewportH, items);
        ASSERT_EQ(items.size(), 9u);
        EXPECT_FLOAT_EQ(items[0].rect.w, c.corner);
        EXPECT_FLOAT_EQ(items[0].rect.h, c.corner);
        EXPECT_FLOAT_EQ(items[8].rect.w, c.corner);
        for (const fe::UiItem& it : items) {
            EXPECT_EQ(it.sprite, "ui_frame");
            EXPECT_EQ(it.color, panel->color);
        }
    }
    // Half filled across: the pieces stop in the middle, the cut one shows its part of
    // the picture's middle column.
    panel->rect = {0, 0, 0.5f, 0.5f};  // 640 x 360
    panel->fillAmount = 0.5f;
    fe::CollectUi(t.scene(), 1280, 720, items);
    ASSERT_EQ(items.size(), 6u);  // the left column and the cut middle one
    for (const fe::UiItem& it : items) {
        EXPECT_LE(it.rect.x + it.rect.w, 320.001f);
        EXPECT_FLOAT_EQ(it.fillAmount, 1);
    }
    EXPECT_FLOAT_EQ(items[1].rect.w, 320 - 24);
    EXPECT_FLOAT_EQ(items[1].u1, 0.25f + 0.5f * (320 - 24) / (640 - 48));
}

TEST(Interface, TheSliderHandleSitsAtTheValueAsWideAsTheBarIsHigh) {
    plat::UISlider* slider = nullptr;
    TestScene t([&](plat::Scene& s) {
        slider = &s.CreateObject("Volume").AddComponent<plat::UISlider>();
        slider->rect = {0.1f, 0.5f, 0.5f, 0.05f};  // 100..600 across, 50 high on 1000 x 1000
        slider->minValue = -10;
        slider->maxValue = 30;
    });
    struct Case {
        float value, handleCentre;
        bool filled;
    } cases[] = {{-10, 100, false}, {10, 350, true}, {30, 600, true}};
    std::vector<fe::UiItem> items;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        slider->SetValue(c.value);
        fe::CollectUi(t.scene(), 1000, 1000, items);
        ASSERT_FALSE(items.empty());
        const fe::UiItem& handle = items.back();
        EXPECT_EQ(handle.sprite, "ui_slider_handle");
        EXPECT_NEAR(handle.rect.x + handle.rect.w * 0.5f, c.handleCentre, 1e-3);
        EXPECT_NEAR(handle.rect.y, 500, 1e-3);
        EXPECT_NEAR(handle.rect.w, 50, 1e-3);
        EXPECT_NEAR(handle.rect.h, 50, 1e-3);
        // The track's three pieces, the fill's (up to the handle's middle, inside the
        // track), the handle.
        float fillEnd = 0;
        int fillPieces = 0;
        for (std::size_t i = 3; i + 1 < items.size(); ++i) {
            EXPECT_EQ(items[i].color, slider->fillColor);
            EXPECT_GT(items[i].rect.y, 500);
            fillEnd = std::max(fillEnd, items[i].rect.x + items[i].rect.w);
            ++fillPieces;
        }
        EXPECT_EQ(fillPieces > 0, c.filled);
        if (c.filled) {
            EXPECT_NEAR(fillEnd, std::min(c.handleCentre, 600.0f - 10), 1e-3);
        }
        EXPECT_EQ(items[0].color, slider->backColor);
    }
    // Pictures, when given, replace the colours and are drawn as they are.
    slider->backSprite = "ui_slider_back";
    slider->fillSprite = "ui_slider_fill";
    slider->handleSprite = "crosshair";
    fe::CollectUi(t.scene(), 1000, 1000, items);
    EXPECT_EQ(items.front().sprite, "ui_slider_back");
    EXPECT_EQ(items.front().color, (plat::Color32{255, 255, 255, 255}));
    EXPECT_EQ(items[4].sprite, "ui_slider_fill");
    EXPECT_EQ(items.back().sprite, "crosshair");
}

TEST(Interface, InputFieldsShowTheirTextDotsOrHintAndABlinkingCaret) {
    plat::UIInputField* field = nullptr;
    TestScene t([&](plat::Scene& s) {
        field = &s.CreateObject("Name").AddComponent<plat::UIInputField>();
        field->rect = {0.1f, 0.1f, 0.5f, 0.1f};
        field->placeholder = "Your name";
        field->textColor = {250, 240, 200, 255};
        field->placeholderColor = {120, 130, 140, 180};
    });
    const auto labelOf = [](const std::vector<fe::UiItem>& items) -> const fe::UiItem* {
        for (const fe::UiItem& it : items)
            if (it.kind == fe::UiItem::Kind::Text) return &it;
        return nullptr;
    };
    const std::string dot = "\xE2\x80\xA2";
    struct Case {
        std::string text;
        bool password;
        std::string shown;
        plat::Color32 color;
    } cases[] = {
        {"Ace", false, "Ace", field->textColor},
        {"Ace", true, dot + dot + dot, field->textColor},
        // a, n-tilde, euro, a face: 1 + 2 + 3 + 4 bytes, four characters.
        {"a\xC3\xB1\xE2\x82\xAC\xF0\x9F\x98\x80", true, dot + dot + dot + dot, field->textColor},
        {"", true, "Your name", field->placeholderColor},
    };
    std::vector<fe::UiItem> items;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        field->text = c.text;
        field->password = c.password;
        fe::CollectUi(t.scene(), 1000, 1000, items);
        ASSERT_EQ(items.size(), 10u);  // the framed box in nine, then the line
        EXPECT_EQ(items[0].sprite, "ui_input");
        const fe::UiItem* label = labelOf(items);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text, c.shown);
        EXPECT_EQ(label->color, c.color);
        EXPECT_FALSE(label->wrap);
    }

    // Focused: the caret follows the shown text (none when only the hint shows) and blinks
    // twice a second.
    field->text = "pw";
    field->focused = true;
    struct Blink {
        int frames;  // stepped at 30 a second
        bool visible;
    } blinks[] = {{0, true}, {10, true}, {20, false}, {29, false}, {35, true}};
    int stepped = 0;
    for (const Blink& b : blinks) {
        for (; stepped < b.frames; ++stepped) t.engine->Step();
        SCOPED_TRACE(b.frames);
        fe::CollectUi(t.scene(), 1000, 1000, items);
        const bool caret = items.back().kind == fe::UiItem::Kind::Caret;
        EXPECT_EQ(caret, b.visible);
        if (caret) {
            EXPECT_EQ(items.back().text, dot + dot);
            EXPECT_EQ(items.back().color, field->textColor);
            EXPECT_EQ(items.back().rect.x, labelOf(items)->rect.x);
        }
        for (const fe::UiItem& it : items) EXPECT_EQ(it.text.find('|'), std::string::npos);
    }
    field->focused = false;
    fe::CollectUi(t.scene(), 1000, 1000, items);
    EXPECT_NE(items.back().kind, fe::UiItem::Kind::Caret);
    field->backSprite = "ui_frame";
    fe::CollectUi(t.scene(), 1000, 1000, items);
    EXPECT_EQ(items[0].sprite, "ui_frame");
}

TEST(Interface, AShownWindowDimsWhatCameBeforeIt) {
    plat::GameObject* popup = nullptr;
    plat::UIWindow* window = nullptr;
    TestScene t([&](plat::Scene& s) {
        auto& canvas = s.CreateObject("Canvas");
        canvas.CreateChild("Back").AddComponent<plat::UIImage>().sprite = "home_background";
        popup = &canvas.CreateChild("Popup");
        popup->AddComponent<plat::UIElement>().rect = {0.25f, 0.25f, 0.5f, 0.5f};  // places, draws nothing
        window = &popup->AddComponent<plat::UIWindow>();
        window->dim = {0, 0, 10, 140};
        popup->CreateChild("Frame").AddComponent<plat::UIImage>().sprite = "ui_frame";
        canvas.CreateChild("After").AddComponent<plat::UIImage>().sprite = "ui_pause";
    });
    const auto spritesOf = [&] {
        std::vector<fe::UiItem> items;
        fe::CollectUi(t.scene(), 800, 600, items);
        std::vector<std::string> out;
        for (const fe::UiItem& it : items) out.push_back(it.sprite.empty() ? "dim" : it.sprite);
        return std::pair{out, items};
    };
    auto [shown, items] = spritesOf();
    EXPECT_EQ(shown, (std::vector<std::string>{"home_background", "dim", "ui_frame", "ui_pause"}));
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[1].color, window->dim);
    EXPECT_FLOAT_EQ(items[1].rect.x, 0);
    EXPECT_FLOAT_EQ(items[1].rect.y, 0);
    EXPECT_FLOAT_EQ(items[1].rect.w, 800);
    EXPECT_FLOAT_EQ(items[1].rect.h, 600);

    window->dim.a = 0;  // a window that does not dim
    EXPECT_EQ(spritesOf().first, (std::vector<std::string>{"home_background", "ui_frame", "ui_pause"}));
    window->dim.a = 140;
    popup->SetActive(false);
    EXPECT_EQ(spritesOf().first, (std::vector<std::string>{"home_background", "ui_pause"}));
}

TEST(Interface, TextKeepsItsVerticalPlaceAndWrapping) {
    using V = plat::UIText::VAlign;
    plat::UIText* text = nullptr;
    TestScene t([&](plat::Scene& s) {
        text = &s.CreateObject("Label").AddComponent<plat::UIText>();
        text->text = "a long line of words";
    });
    struct Case {
        V valign;
        bool wrap;
    } cases[] = {{V::Top, false}, {V::Middle, true}, {V::Bottom, true}, {V::Bottom, false}};
    std::vector<fe::UiItem> items;
    for (const Case& c : cases) {
        text->valign = c.valign;
        text->wrap = c.wrap;
        fe::CollectUi(t.scene(), 640, 360, items);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].valign, c.valign);
        EXPECT_EQ(items[0].wrap, c.wrap);
        EXPECT_FALSE(items[0].keepEnd);
    }
}

// How far a model may reach out of its unit box: a figure's chest holds its arms out in
// front of it, to the gun; the helicopter's parts meet each other (the hull's mast and
// struts, the tail's fin, the skids' upturned noses); the gunmen's perches hold their
// railings above their floors and a fire escape's bracing reaches back to its wall; the
// train's tracks are built in the set's metres, on its unscaled root, the length of a set;
// everything else stays inside.
plat::Vec3 ReachOf(fe::MeshKind k) {
    switch (k) {
        case fe::MeshKind::Torso:
        case fe::MeshKind::TorsoCop: return {0.5f, 0.5f, 1.25f};
        case fe::MeshKind::HeliHull: return {0.53f, 0.64f, 0.5f};
        case fe::MeshKind::HeliTail: return {1.65f, 2.3f, 0.5f};  // and the tail plane across it
        case fe::MeshKind::HeliSkids: return {0.5f, 2.3f, 0.51f};
        case fe::MeshKind::Balcony:
        case fe::MeshKind::BalconyLeft: return {0.5f, 1.08f, 0.5f};
        case fe::MeshKind::FireEscape: return {1.02f, 3.1f, 0.5f};
        case fe::MeshKind::FireEscapeTight: return {0.5f, 3.1f, 0.5f};
        case fe::MeshKind::TrainTrack: return {18.4f, 16.0f, 50.0f};
        case fe::MeshKind::TrainTrackBehind15: return {18.4f, 16.0f, 65.0f};  // the set's middle 15 m behind
        case fe::MeshKind::TrainTrackBehind20: return {18.4f, 16.0f, 70.0f};
        default: return {0.5f, 0.5f, 0.5f};
    }
}

// Each shape and its far copy (which stands in for it a few pixels high).
TEST(Meshes, EveryShapeIsUnitSizedAndFacesOutwards) {
    for (int k = 0; k < 2 * fe::kMeshKinds; ++k) {
        const auto kind = static_cast<fe::MeshKind>(k % fe::kMeshKinds);
        const bool coarse = k >= fe::kMeshKinds;
        const fe::MeshData m = coarse ? fe::BuildCoarseMesh(kind) : fe::BuildMesh(kind);
        SCOPED_TRACE(std::string(fe::kMeshNames[static_cast<std::size_t>(kind)]) + (coarse ? " (far copy)" : ""));
        if (coarse) {
            const fe::MeshData full = fe::BuildMesh(kind);
            EXPECT_EQ(fe::HasCoarseMesh(kind), m.indices.size() < full.indices.size());
            EXPECT_LE(m.indices.size(), full.indices.size());
            // The same room: the copy reaches as far on each axis as the shape (within a
            // few per cent of its size where round parts lose sides), so it swaps in
            // without a jump.
            const auto extent = [](const fe::MeshData& d) {
                plat::Vec3 e{};
                for (const fe::MeshVertex& v : d.vertices)
                    e = {std::max(e.x, std::abs(v.px)), std::max(e.y, std::abs(v.py)), std::max(e.z, std::abs(v.pz))};
                return e;
            };
            const plat::Vec3 a = extent(m), b = extent(full);
            const float within = 0.06f * std::max({b.x, b.y, b.z});
            EXPECT_NEAR(a.x, b.x, within);
            EXPECT_NEAR(a.y, b.y, within);
            EXPECT_NEAR(a.z, b.z, within);
            for (const fe::MeshVertex& v : m.vertices)  // what leaves shapes out of sight must know
                EXPECT_LE(std::sqrt(v.px * v.px + v.py * v.py + v.pz * v.pz), fe::MeshRadius(kind) + 1e-5f);
        }
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        const plat::Vec3 reach = ReachOf(kind);
        for (const fe::MeshVertex& v : m.vertices) {
            EXPECT_LE(std::abs(v.px), reach.x + 1e-5f);
            EXPECT_LE(std::abs(v.py), reach.y + 1e-5f);
            EXPECT_LE(std::abs(v.pz), reach.z + 1e-5f);
            EXPECT_NEAR(std::sqrt(v.nx * v.nx + v.ny * v.ny + v.nz * v.nz), 1.0f, 1e-4f);
            EXPECT_TRUE(v.u >= 0 && v.u <= 1 && v.v >= 0 && v.v <= 1) << v.u << ", " << v.v;
        }
        for (std::uint16_t i : m.indices) ASSERT_LT(i, m.vertices.size());
        // In the game's left-handed world an outward-facing triangle has
        // cross(b - a, c - a) pointing into the shape.
        for (std::size_t t = 0; t < m.indices.size(); t += 3) {
            const fe::MeshVertex &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]],
                                 &c = m.vertices[m.indices[t + 2]];
            const plat::Vec3 n =
                plat::Vec3::Cross({b.px - a.px, b.py - a.py, b.pz - a.pz}, {c.px - a.px, c.py - a.py, c.pz - a.pz});
            if (n.Length() < 1e-7f) continue;  // a sliver at a sphere's pole
            EXPECT_LT(plat::Vec3::Dot(n, {a.nx + b.nx + c.nx, a.ny + b.ny + c.ny, a.nz + b.nz + c.nz}), 0) << t;
        }
    }
}

TEST(Camera, TheViewMatrixLooksDownMinusZAtWhatTheCameraFaces) {
    TestScene t([](plat::Scene&) {});
    plat::Transform& ct = t.camera->transform();
    ct.SetPosition({1, 2, 3});
    ct.SetRotation(plat::Quat::Euler(0, 90, 0));  // facing +x
    const plat::Mat4 v = fe::ViewMatrix(ct);
    const plat::Vec3 ahead = v.MultiplyPoint({11, 2, 3});
    EXPECT_NEAR(ahead.x, 0, 1e-4);
    EXPECT_NEAR(ahead.y, 0, 1e-4);
    EXPECT_NEAR(ahead.z, -10, 1e-4);
    const plat::Vec3 right = v.MultiplyPoint(ct.position() + ct.right());
    EXPECT_NEAR(right.x, 1, 1e-4);  // the camera's right is the picture's right
}

}  // namespace

namespace {

// How many of the split's rectangles cover each whole pixel of a w x h viewport.
std::vector<int> CoverCount(const fe::ViewportSplit& s, int w, int h) {
    std::vector<int> count(static_cast<std::size_t>(w) * h, 0);
    for (const auto* list : {&s.hidden, &s.shown})
        for (const fe::UiRectPx& r : *list)
            for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
                for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x)
                    ++count[static_cast<std::size_t>(y) * w + x];
    return count;
}

float Area(const std::vector<fe::UiRectPx>& rects) {
    float a = 0;
    for (const fe::UiRectPx& r : rects) a += r.w * r.h;
    return a;
}

}  // namespace

// Only whole cells under solid interface are hidden, neighbours may cover one together, the
// viewport's cut last cells count, and hidden and shown tile the viewport between them.
TEST(Interface, SplitByOcclusionHidesWholeCoveredCells) {
    struct Case {
        const char* what;
        std::vector<fe::UiRectPx> opaque;
        float hiddenArea;
        std::size_t hiddenRects;
    } cases[] = {
        {"nothing solid", {}, 0, 0},
        {"all of it, cut cells too", {{0, 0, 100, 50}}, 100 * 50, 1},
        {"off the grid: the one whole cell inside", {{5, 5, 40, 40}}, 16 * 16, 1},
        {"two halves of the same cells", {{0, 0, 24, 32}, {24, 0, 8, 32}}, 32 * 32, 1},
        {"a band along the top, merged down its rows", {{0, 16, 100, 34}}, 100 * 34, 1},
        {"too thin for a cell", {{0, 0, 100, 15}}, 0, 0},
        {"a frame round a hole", {{0, 0, 100, 16}, {0, 32, 100, 18}, {0, 0, 16, 50}, {80, 0, 20, 50}},
         100 * 50 - 64 * 16, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fe::ViewportSplit s = fe::SplitByOcclusion(c.opaque, 100, 50, 16);
        EXPECT_FLOAT_EQ(Area(s.hidden), c.hiddenArea);
        EXPECT_EQ(s.hidden.size(), c.hiddenRects);
        const std::vector<int> count = CoverCount(s, 100, 50);
        EXPECT_TRUE(std::all_of(count.begin(), count.end(), [](int n) { return n == 1; }));
    }
    EXPECT_TRUE(fe::SplitByOcclusion({{0, 0, 10, 10}}, 0, 50, 16).shown.empty());
}

// The interface draws a picture's solid cells without blending and skips the cells with
// nothing in them: a texel of margin is what the plain filter reaches, so a texel showing
// just over a cell's edge keeps the neighbour drawn, and one half-clear texel spoils a
// solid cell (and its neighbour, whose filter reads it).
TEST(Interface, PictureCellsSolidAndTouched) {
    // 32 x 16 texels on a 4 x 2 grid: 8-texel cells.
    const auto picture = [](const std::vector<std::pair<int, int>>& clear, std::uint8_t rest,
                            std::uint8_t clearAlpha = 0) {
        fe::Image img;
        img.width = 32;
        img.height = 16;
        img.rgba.assign(32 * 16 * 4, 255);
        for (std::size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = rest;
        for (auto [x, y] : clear) img.rgba[(static_cast<std::size_t>(y) * 32 + x) * 4 + 3] = clearAlpha;
        return img;
    };
    using Cells = std::vector<std::uint8_t>;
    struct Case {
        const char* what;
        fe::Image img;
        Cells solid, touched;
    } cases[] = {
        {"all clear", picture({}, 0), Cells(8, 0), Cells(8, 0)},
        {"all solid", picture({}, 255), Cells(8, 1), Cells(8, 1)},
        // A texel at (8, 0), the first of cell 1: cell 0 reaches it across its edge; the
        // row below starts 8 texels down, out of reach.
        {"one texel on a cell's first column", picture({{8, 0}}, 0, 255), Cells(8, 0), Cells{1, 1, 0, 0, 0, 0, 0, 0}},
        {"one texel on a cell's last row", picture({{12, 7}}, 0, 255), Cells(8, 0), Cells{0, 1, 0, 0, 0, 1, 0, 0}},
        {"one texel deep inside a cell", picture({{12, 4}}, 0, 255), Cells(8, 0), Cells{0, 1, 0, 0, 0, 0, 0, 0}},
        {"a half-clear texel in a solid picture", picture({{12, 4}}, 255, 128), Cells{1, 0, 1, 1, 1, 1, 1, 1},
         Cells(8, 1)},
        {"a clear texel on a cell's last row", picture({{20, 7}}, 255, 0), Cells{1, 1, 0, 1, 1, 1, 0, 1}, Cells(8, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fe::SolidCells(c.img, 4, 2), c.solid);
        EXPECT_EQ(fe::TouchedCells(c.img, 4, 2), c.touched);
    }
}

// A see-through quad of a solid picture is blended over the world with the copy only
// where nothing drawn before the picture lies under it, so it looks as if blended in
// order. Touching edges do not overlap. A quad folded for an earlier picture counts as
// drawn before: two helmets over each other must not have the second's rim wipe out the
// first's (the fold writes without blending).
TEST(Interface, SeeThroughQuadsFoldOnlyWhereNothingEarlierIsUnderThem) {
    using Boxes = std::vector<fe::UiBox>;
    using Flags = std::vector<std::uint8_t>;
    // A helmet over the 100 x 100 viewport: its frame solid, its rim's inner edge in four
    // see-through quads round a clear middle.
    const Boxes rim = {{10, 10, 90, 20}, {10, 80, 90, 90}, {10, 20, 20, 80}, {80, 20, 90, 80}};
    const Boxes frame = {{0, 0, 100, 10}, {0, 90, 100, 100}, {0, 10, 10, 90}, {90, 10, 100, 90}};
    // Its triangles' bounds: each solid quad drawn as two triangles.
    Boxes frameTriangles;
    for (const fe::UiBox& b : frame) frameTriangles.insert(frameTriangles.end(), {b, b});
    struct Case {
        const char* what;
        Boxes drawnBefore, foldedBefore, quads;
        Flags folds;
    } cases[] = {
        {"nothing before", {}, {}, rim, Flags(4, 1)},
        {"a bar over the bottom edge", {{40, 5, 60, 15}}, {}, rim, {0, 1, 1, 1}},
        {"a bar over the left and bottom edges", {{15, 15, 30, 30}}, {}, rim, {0, 1, 0, 1}},
        {"edges touching only", {{20, 20, 80, 80}, {0, 0, 10, 100}}, {}, rim, Flags(4, 1)},
        {"corners touching only", {{90, 90, 95, 95}}, {}, rim, Flags(4, 1)},
        {"a sliver over the right edge", {{89.9f, 50, 95, 51}}, {}, rim, {1, 1, 1, 0}},
        {"under a quad folded for another picture", {}, {{0, 75, 30, 100}}, rim, {1, 0, 0, 1}},
        {"a second helmet over the first", frameTriangles, rim, rim, Flags(4, 0)},
        {"a second helmet beside the first", frameTriangles, rim,
         {{110, 10, 190, 20}, {100, 10, 110, 20}, {95, 10, 100, 20}, {20, 20, 80, 80}}, {1, 1, 0, 1}},
        {"no quads", {{0, 0, 100, 100}}, {}, {}, {}},
    };
    Flags folds = {7};  // whatever was there is replaced
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fe::ChooseFolds(c.drawnBefore, c.foldedBefore, c.quads, folds);
        EXPECT_EQ(folds, c.folds);
    }
}

// All three masks at once, also on a grid that does not divide the picture (20 x 10 texels
// in 3 x 2 cells: columns 0-6, 7-13, 14-19; rows 0-4, 5-9). Covered is grown by a whole
// cell, for the smaller levels' wider reach.
TEST(Interface, PictureCellsCoveredOnAnUnevenGrid) {
    const auto picture = [](int w, int h, std::uint8_t rest, std::pair<int, int> at, std::uint8_t alpha) {
        fe::Image img;
        img.width = w;
        img.height = h;
        img.rgba.assign(static_cast<std::size_t>(w) * h * 4, 255);
        for (std::size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = rest;
        img.rgba[(static_cast<std::size_t>(at.second) * w + at.first) * 4 + 3] = alpha;
        return img;
    };
    using Cells = std::vector<std::uint8_t>;
    struct Case {
        const char* what;
        fe::Image img;
        int gw, gh;
        Cells covered, touched, solid;
    } cases[] = {
        {"one texel in the first corner", picture(20, 10, 0, {0, 0}, 255), 3, 2, Cells{1, 1, 0, 1, 1, 0},
         Cells{1, 0, 0, 0, 0, 0}, Cells(6, 0)},
        {"one texel on a cell's last column and row", picture(20, 10, 0, {6, 4}, 255), 3, 2, Cells{1, 1, 0, 1, 1, 0},
         Cells{1, 1, 0, 1, 1, 0}, Cells(6, 0)},
        {"one texel in the last corner", picture(20, 10, 0, {19, 9}, 255), 3, 2, Cells{0, 1, 1, 0, 1, 1},
         Cells{0, 0, 0, 0, 0, 1}, Cells(6, 0)},
        {"a clear texel in a solid picture", picture(20, 10, 255, {0, 0}, 0), 3, 2, Cells(6, 1), Cells(6, 1),
         Cells{0, 1, 1, 1, 1, 1}},
        // The last cell lies past the picture: the clamped edge texel is all it reaches.
        {"a grid finer than the picture", picture(2, 1, 0, {1, 0}, 255), 4, 1, Cells{0, 1, 1, 1},
         Cells{1, 1, 1, 1}, Cells{0, 0, 0, 1}},
        {"no texels at all", fe::Image{}, 2, 2, Cells(4, 0), Cells(4, 0), Cells(4, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fe::PictureCells cells = fe::CellsOf(c.img, c.gw, c.gh);
        EXPECT_EQ(cells.covered, c.covered);
        EXPECT_EQ(cells.touched, c.touched);
        EXPECT_EQ(cells.solid, c.solid);
    }
}
