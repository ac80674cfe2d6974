// The props' models and the pictures they wear: the content names only models and pictures
// the desktop can draw, the guns stand where their pictures paint them, and every model
// stays within a software renderer's triangle budget.
#include "content/prop_meshes.h"
#include "content/run_scene.h"
#include "content/scenes.h"
#include "frontend/media.h"
#include "frontend/meshes.h"
#include "platform/core/render.h"
#include "platform/engine/engine.h"
#include "run/game_play.h"
#include "state/pref_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

TEST(Props, TheContentsModelNamesAreTheDesktopsModels) {
    ASSERT_EQ(game::mesh::kAll.size(), fe::kMeshNames.size());
    for (std::size_t k = 0; k < fe::kMeshNames.size(); ++k) {
        EXPECT_EQ(game::mesh::kAll[k], fe::kMeshNames[k]);
        const auto kind = fe::FindMeshKind(fe::kMeshNames[k]);
        ASSERT_TRUE(kind);
        EXPECT_EQ(static_cast<std::size_t>(*kind), k);
    }
    EXPECT_FALSE(fe::FindMeshKind("crate"));
    EXPECT_EQ(fe::MeshKindFromName("crate"), fe::MeshKind::Box);  // unknown names still draw
}

TEST(Props, EveryModelKeepsToItsTriangleBudget) {
    // Pictures carry the detail; a model that a player sees large (a gun, the car) may
    // spend more than one seen across the street.
    constexpr std::size_t kBudget = 700;
    for (int k = 0; k < fe::kMeshKinds; ++k) {
        const fe::MeshData m = fe::BuildMesh(static_cast<fe::MeshKind>(k));
        EXPECT_LE(m.indices.size() / 3, kBudget) << fe::kMeshNames[static_cast<std::size_t>(k)];
    }
}

// The game's rules use the objects' boxes, so a model that stands in for one must fill
// it: a barrier narrower than its box would crash the hero in thin air, a hoop smaller
// than its box would start the roll before he reached it.
TEST(Props, ModelsFillTheBoxesTheGameUses) {
    struct Case {
        fe::MeshKind kind;
        plat::Vec3 fill;  // the least share of the box the model spans, per axis
    };
    const Case cases[] = {
        {fe::MeshKind::RoadBarrier, {0.95f, 0.98f, 0.6f}},  {fe::MeshKind::FlipperHoop, {0.95f, 0.95f, 0.15f}},
        {fe::MeshKind::Head, {0.95f, 0.95f, 0.9f}},         {fe::MeshKind::Visor, {0.95f, 0.95f, 0.8f}},
        {fe::MeshKind::SoldierRifle, {0.3f, 0.9f, 0.98f}},  {fe::MeshKind::HeliHull, {0.95f, 0.95f, 0.98f}},
        {fe::MeshKind::HeliCanopy, {0.98f, 0.98f, 0.98f}},  {fe::MeshKind::HeliTail, {0.5f, 0.9f, 0.98f}},
        {fe::MeshKind::HeliSkids, {0.95f, 0.9f, 0.9f}},     {fe::MeshKind::RotorBlade, {0.98f, 0.98f, 0.98f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fe::kMeshNames[static_cast<std::size_t>(c.kind)]);
        const fe::MeshData m = fe::BuildMesh(c.kind);
        plat::Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        for (const fe::MeshVertex& v : m.vertices) {
            lo = {std::min(lo.x, v.px), std::min(lo.y, v.py), std::min(lo.z, v.pz)};
            hi = {std::max(hi.x, v.px), std::max(hi.y, v.py), std::max(hi.z, v.pz)};
        }
        EXPECT_GE(hi.x - lo.x, c.fill.x);
        EXPECT_GE(hi.y - lo.y, c.fill.y);
        EXPECT_GE(hi.z - lo.z, c.fill.z);
    }
}

// The share of a model's side faces whose middle lands on a painted pixel of its picture.
float PaintedShare(fe::MeshKind kind, const fe::Image& picture) {
    const fe::MeshData m = fe::BuildMesh(kind);
    int sides = 0, painted = 0;
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const fe::MeshVertex &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]],
                             &c = m.vertices[m.indices[t + 2]];
        if (std::abs(a.nx) < 0.9f) continue;
        const float u = (a.u + b.u + c.u) / 3, v = (a.v + b.v + c.v) / 3;
        const int x = std::clamp(static_cast<int>(u * static_cast<float>(picture.width)), 0, picture.width - 1);
        const int y = std::clamp(static_cast<int>((1 - v) * static_cast<float>(picture.height)), 0, picture.height - 1);
        ++sides;
        if (picture.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) + static_cast<std::size_t>(x)) * 4 + 3] > 128)
            ++painted;
    }
    return sides ? static_cast<float>(painted) / static_cast<float>(sides) : 0.0f;
}

TEST(Props, EachGunStandsWhereItsPictureIsPainted) {
    const fe::MeshKind guns[] = {fe::MeshKind::GunPistol, fe::MeshKind::GunDualPistol, fe::MeshKind::GunShotGun,
                                 fe::MeshKind::GunRifle,  fe::MeshKind::GunSMG,        fe::MeshKind::GunMachineGun};
    for (int g = 0; g < 6; ++g) {
        SCOPED_TRACE(g);
        const fe::Image picture = fe::GeneratePicture("gun_" + std::to_string(g));
        EXPECT_GE(PaintedShare(guns[g], picture), 0.97f);
        // and not on some other gun's: the models differ as their pictures do
        const fe::Image other = fe::GeneratePicture("gun_" + std::to_string((g + 2) % 6));
        EXPECT_LT(PaintedShare(guns[g], other), PaintedShare(guns[g], picture));
    }
}

void Walk(const plat::GameObject& o, const std::function<void(const plat::GameObject&)>& visit) {
    visit(o);
    for (const auto& c : o.children()) Walk(*c, visit);
}

TEST(Props, TheRunNamesOnlyModelsAndPicturesTheDesktopHas) {
    plat::SceneRegistry registry;
    game::RegisterScenes(registry);
    plat::EngineOptions opt;
    opt.assetsDir = RV_ASSET_DIR;
    plat::Engine engine(registry, opt);
    engine.prefs().SetInt(game::keys::FirstTime, 1);
    engine.prefs().SetInt(game::keys::RetryMode, 1);
    engine.LoadSceneNow(game::kRunScene);
    engine.Step();
    plat::Scene& scene = *engine.scene();
    // Every set, with every alternative of its random groups, beside the opening street.
    ASSERT_TRUE(game::GamePlay::instance.Get());
    for (const plat::Template& t : game::GamePlay::instance->sets) scene.Instantiate(t, {0, -500, 0}, {});
    engine.Step();

    const std::vector<std::string> known = fe::KnownPictures();
    const std::set<std::string> pictures(known.begin(), known.end());
    std::set<std::string> meshes, textures;
    for (const auto& root : scene.roots())
        Walk(*root, [&](const plat::GameObject& o) {
            const auto* r = o.GetComponent<plat::MeshRenderer>();
            if (!r) return;
            meshes.insert(r->mesh.empty() ? "box" : r->mesh);
            const std::string texture = r->sharedMaterial ? r->sharedMaterial->GetTexture("_MainTex") : "";
            if (!texture.empty()) textures.insert(texture);
        });
    for (const std::string& m : meshes) EXPECT_TRUE(fe::FindMeshKind(m)) << m;
    for (const std::string& t : textures) EXPECT_TRUE(pictures.count(t)) << t;
    for (const char* wanted : {"ammo_crate", "cop_car", "torso", "torso_cop", "legs", "legs_kneeling", "helmet", "cap",
                               "gun_pistol", "gun_machine_gun", "soldier_rifle", "head", "visor", "heli_hull",
                               "heli_canopy", "heli_tail", "heli_skids", "rotor_blade", "road_barrier", "flipper_hoop"})
        EXPECT_TRUE(meshes.count(wanted)) << wanted;
    for (const char* wanted : {"ammo_crate", "overpass", "riot_shield", "cop_car", "gun_0", "soldier_rifle",
                               "face_soldier", "face_cop", "visor", "heli_paint", "heli_canopy", "road_barrier",
                               "flipper_hoop"})
        EXPECT_TRUE(textures.count(wanted)) << wanted;
    // Nothing the player meets is a plain ball any more (heads and the hull have models).
    EXPECT_FALSE(meshes.count("sphere"));
}

}  // namespace
