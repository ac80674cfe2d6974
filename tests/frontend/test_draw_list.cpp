// What a frame draws, read straight from the scene: draw order, batching, layers, the
// interface in hierarchy order, fills, particles, and the unit shapes.
#include <gtest/gtest.h>

#include <functional>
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
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].sprite, "helmet_normal");
    EXPECT_EQ(items[1].rect.x, 250);
    EXPECT_EQ(items[1].rect.h, 250);
    EXPECT_EQ(items[2].text, "PAUSED");
    EXPECT_FLOAT_EQ(items[2].pixelSize, 50);  // a tenth of the height
    EXPECT_EQ(items[3].fillAmount, 1);        // the slider's track, then its fill
    EXPECT_FLOAT_EQ(items[4].fillAmount, 0.25f);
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

TEST(Meshes, EveryShapeIsUnitSizedAndFacesOutwards) {
    for (int k = 0; k < fe::kMeshKinds; ++k) {
        const fe::MeshData m = fe::BuildMesh(static_cast<fe::MeshKind>(k));
        SCOPED_TRACE(k);
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        for (const fe::MeshVertex& v : m.vertices) {
            EXPECT_LE(std::max({std::abs(v.px), std::abs(v.py), std::abs(v.pz)}), 0.5f + 1e-5f);
            EXPECT_NEAR(std::sqrt(v.nx * v.nx + v.ny * v.ny + v.nz * v.nz), 1.0f, 1e-4f);
        }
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
