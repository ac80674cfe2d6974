// The props' models and the pictures they wear: the content names only models and pictures
// the desktop can draw, the guns stand where their pictures paint them, and every model
// stays within a software renderer's triangle budget.
#include "content/prop_meshes.h"
#include "content/run_scene.h"
#include "content/scenes.h"
#include "content/track_sets.h"
#include "frontend/media.h"
#include "frontend/meshes.h"
#include "platform/core/collider.h"
#include "platform/core/render.h"
#include "platform/data/text_assets.h"
#include "platform/engine/engine.h"
#include "run/game_play.h"
#include "state/pref_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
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
        {fe::MeshKind::RoadBarrierLeft, {0.95f, 0.98f, 0.6f}}, {fe::MeshKind::Balcony, {0.98f, 0.98f, 0.98f}},
        {fe::MeshKind::BalconyLeft, {0.98f, 0.98f, 0.98f}}, {fe::MeshKind::FireEscape, {0.95f, 0.9f, 0.95f}},
        {fe::MeshKind::Train, {0.98f, 0.98f, 0.98f}},       {fe::MeshKind::Radio, {0.95f, 0.95f, 0.8f}},
        {fe::MeshKind::Billboard, {0.99f, 0.99f, 0.99f}},   {fe::MeshKind::BillboardPost, {0.99f, 0.99f, 0.99f}},
        {fe::MeshKind::Pillar, {0.99f, 0.99f, 0.99f}},     {fe::MeshKind::LampPost, {0.95f, 0.99f, 0.95f}},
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

// Props seen from far down the street draw their far copies, and there are several of them
// in a set: each copy stays a handful of boxes.
TEST(Props, FarCopiesOfTheRoadsidePropsAreCheap) {
    for (fe::MeshKind kind :
         {fe::MeshKind::Billboard, fe::MeshKind::BillboardPost, fe::MeshKind::Pillar, fe::MeshKind::LampPost}) {
        SCOPED_TRACE(fe::kMeshNames[static_cast<std::size_t>(kind)]);
        EXPECT_TRUE(fe::HasCoarseMesh(kind));
        EXPECT_LE(fe::BuildCoarseMesh(kind).indices.size() / 3, 100u);
    }
}

// The train's tracks: its wheels' bottoms (y 16) stand on the rails of whichever line the
// graph picks, the girders stay below the car's floor, and the street between the two lines
// stays open, so the soldiers on the ledges beyond are seen; the far copy keeps the rails.
// Each length runs its set's 100 m from where the set's middle lies, and what reaches below
// the girders is the columns under them, down to the street.
TEST(Props, TheTrainRunsOnRailsWithTheStreetOpenBetweenItsLines) {
    struct Case {
        fe::MeshKind kind;
        float middle;  // where the set's middle lies along the train's z
    };
    const Case cases[] = {{fe::MeshKind::TrainTrack, 0},
                          {fe::MeshKind::TrainTrackBehind15, -15},
                          {fe::MeshKind::TrainTrackBehind20, -20}};
    for (const Case& c : cases)
        for (bool coarse : {false, true}) {
            SCOPED_TRACE(std::string(fe::kMeshNames[static_cast<std::size_t>(c.kind)]) + (coarse ? " far copy" : " near"));
            const fe::MeshData m = coarse ? fe::BuildCoarseMesh(c.kind) : fe::BuildMesh(c.kind);
            float lowest = 1e9f, highest = -1e9f, nearest = -1e9f, farthest = 1e9f;
            int railTops = 0;
            for (const fe::MeshVertex& v : m.vertices) {
                lowest = std::min(lowest, v.py), highest = std::max(highest, v.py);
                nearest = std::max(nearest, v.pz), farthest = std::min(farthest, v.pz);
                EXPECT_FALSE(v.px > 11.5f && v.px < 15.5f) << v.px;  // nothing spans the gap
                EXPECT_FALSE(v.px < 8.5f) << v.px;
                for (float line : {10.0f, 17.0f})
                    if (std::fabs(v.py - 16.0f) < 1e-4f && v.ny > 0.99f && std::fabs(std::fabs(v.px - line) - 0.72f) < 0.05f) ++railTops;
                if (v.py >= 15.35f) continue;
                // Below the girders: a column or its cap, under a line, at one of its places.
                const float line = v.px < 13.5f ? 10.0f : 17.0f;
                EXPECT_LE(std::fabs(v.px - line), 1.1f + 1e-4f) << v.px;
                float along = 1e9f;
                for (float at : {-37.5f, -12.5f, 12.5f, 37.5f}) along = std::min(along, std::fabs(v.pz - c.middle - at));
                EXPECT_LE(along, 0.7f + 1e-4f) << v.pz;
                if (v.py < 14.5f) {
                    EXPECT_LE(std::fabs(v.px - line), 0.45f + 1e-4f) << v.px << " " << v.py;
                }
            }
            EXPECT_GE(railTops, 4 * 4);  // four rails, each a top quad
            EXPECT_NEAR(highest, 16.0f, 1e-4f);
            EXPECT_NEAR(lowest, 0.0f, 1e-4f);  // the columns stand on the street
            EXPECT_NEAR(nearest, c.middle + 50.0f, 1e-3f);  // the whole set, 100 m, and no more
            EXPECT_NEAR(farthest, c.middle - 50.0f, 1e-3f);
            EXPECT_LE(m.indices.size() / 3, coarse ? 110u : 700u);
        }
}

// The advert is what the hero reads: it faces him (-z) and spans nearly the whole board;
// nothing facing elsewhere wears it, and it is painted.
TEST(Props, TheBillboardShowsItsAdvertToTheHero) {
    const fe::Image picture = fe::GeneratePicture("billboard");
    ASSERT_GT(picture.width, 0);
    const fe::MeshData m = fe::BuildMesh(fe::MeshKind::Billboard);
    constexpr float kAdvertBottom = 1.0f / 6;  // street_atlas.h's kAdvert
    float lo = 1, hi = -1, bottom = 1, top = -1;
    int advert = 0;
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const fe::MeshVertex* v[3] = {&m.vertices[m.indices[t]], &m.vertices[m.indices[t + 1]], &m.vertices[m.indices[t + 2]]};
        if ((v[0]->v + v[1]->v + v[2]->v) / 3 <= kAdvertBottom + 1e-3f) continue;
        ++advert;
        for (const auto* p : v) {
            EXPECT_LT(p->nz, -0.99f);
            lo = std::min(lo, p->px), hi = std::max(hi, p->px), bottom = std::min(bottom, p->py), top = std::max(top, p->py);
        }
    }
    EXPECT_GE(advert, 2);
    EXPECT_GE(hi - lo, 0.9f);
    EXPECT_GE(top - bottom, 0.8f);
    // Opaque all over, so the lit panel never shows the sky through it.
    for (int y = 0; y < static_cast<int>(static_cast<float>(picture.height) * (1 - kAdvertBottom)); y += 7)
        for (int x = 0; x < picture.width; x += 7)
            ASSERT_EQ(picture.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) + static_cast<std::size_t>(x)) * 4 + 3], 255)
                << x << ", " << y;
}

struct Bounds {
    plat::Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
};

// The gunmen stand on their floors' tops, which are their boxes' tops, and the models hang
// from the wall on the side they are made for: a floor below the top floats their feet, one
// above it buries them, and a balcony turned the wrong way stands on the street.
TEST(Props, PerchesFloorsAreTheirBoxesTopsAndHangFromTheirWalls) {
    struct Case {
        fe::MeshKind kind;
        float wall;    // the side of x the wall is on
        float reach;   // how far out the bracing's foot is, at least, in the unit box
    };
    const Case cases[] = {{fe::MeshKind::Balcony, 1, 0.45f},
                          {fe::MeshKind::BalconyLeft, -1, 0.45f},
                          {fe::MeshKind::FireEscape, 1, 0.95f},
                          {fe::MeshKind::FireEscapeTight, 1, 0.5f / 3 - 0.01f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(fe::kMeshNames[static_cast<std::size_t>(c.kind)]);
        const fe::MeshData m = fe::BuildMesh(c.kind);
        // The highest upward face over the middle, where the gunman's feet are.
        float floor = -1e9f;
        for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
            const fe::MeshVertex &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]],
                                 &d = m.vertices[m.indices[t + 2]];
            if (a.ny < 0.9f) continue;
            const auto side = [](const fe::MeshVertex& p, const fe::MeshVertex& q) {
                return (q.px - p.px) * (0 - p.pz) - (q.pz - p.pz) * (0 - p.px);
            };
            const float s0 = side(a, b), s1 = side(b, d), s2 = side(d, a);
            if ((s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0)) floor = std::max(floor, a.py);
        }
        EXPECT_NEAR(floor, 0.5f, 0.02f);
        // What reaches lowest is the bracing, and it starts at the wall.
        float lowest = 1e9f, lowestX = 0;
        for (const fe::MeshVertex& v : m.vertices)
            if (v.py < lowest - 1e-4f || (v.py < lowest + 1e-4f && v.px * c.wall > lowestX * c.wall)) lowest = v.py, lowestX = v.px;
        EXPECT_GT(lowestX * c.wall, c.reach);
    }
}

// Which way a barrier's chevrons point along x as its front (the side facing -z, towards the
// hero) shows them: -1 or +1, 0 when they do not point sideways. Rows above and below the
// row through the tips are that row moved away from where the tips point.
int ChevronsPointAlongX(fe::MeshKind kind, const fe::Image& picture) {
    const fe::MeshData m = fe::BuildMesh(kind);
    float vLo = 1, vHi = 0, uPerX = 0;
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const fe::MeshVertex* v[3] = {&m.vertices[m.indices[t]], &m.vertices[m.indices[t + 1]], &m.vertices[m.indices[t + 2]]};
        if (v[0]->nz > -0.9f || v[0]->v > 0.45f) continue;  // front faces of the striped boards
        // u along x on this facet, from the plane through its three corners.
        const float x1 = v[1]->px - v[0]->px, y1 = v[1]->py - v[0]->py, u1 = v[1]->u - v[0]->u;
        const float x2 = v[2]->px - v[0]->px, y2 = v[2]->py - v[0]->py, u2 = v[2]->u - v[0]->u;
        const float det = x1 * y2 - x2 * y1;
        if (std::abs(det) < 1e-6f) continue;
        uPerX += (u1 * y2 - u2 * y1) / det;
        for (const auto* p : v) vLo = std::min(vLo, p->v), vHi = std::max(vHi, p->v);
    }
    if (uPerX == 0) return 0;
    const int tips = static_cast<int>((1 - (vLo + vHi) * 0.5f) * static_cast<float>(picture.height));
    const auto red = [&](int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) + static_cast<std::size_t>(x)) * 4;
        return static_cast<float>(picture.rgba[i]) - static_cast<float>(picture.rgba[i + 1]);
    };
    // The shift in u, in pixels, that best lays `row` over the tips' row, on one half.
    const auto shift = [&](int row, int x0, int x1) {
        int best = 0;
        float bestCost = 1e30f;
        for (int s = -15; s <= 15; ++s) {
            float cost = 0;
            for (int x = x0; x < x1; ++x) cost += std::abs(red(x, tips) - red(std::clamp(x + s, 0, picture.width - 1), row));
            if (cost < bestCost) bestCost = cost, best = s;
        }
        return best;
    };
    const int half = picture.width / 2;
    int away = 0;  // +1: the other rows lie towards +u, so the tips point to -u
    for (int row : {tips - 10, tips + 10})
        for (int x0 : {16, half}) {
            const int s = shift(row, x0, x0 + half - 16);
            const int sign = s > 2 ? 1 : s < -2 ? -1 : 0;
            if (away == 0) away = sign;
            if (sign == 0 || sign != away) return 0;
        }
    return uPerX > 0 ? -away : away;
}

TEST(Props, BarriersChevronsPointToTheOpenLane) {
    const fe::Image picture = fe::GeneratePicture("road_barrier");
    ASSERT_GT(picture.width, 0);
    EXPECT_EQ(ChevronsPointAlongX(fe::MeshKind::RoadBarrier, picture), -1) << "a barrier on the right points left";
    EXPECT_EQ(ChevronsPointAlongX(fe::MeshKind::RoadBarrierLeft, picture), 1) << "a barrier on the left points right";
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

// The run scene as a player's retry starts it, one step in.
struct RunSceneStarted {
    plat::SceneRegistry registry;
    std::unique_ptr<plat::Engine> engine;
    RunSceneStarted() {
        game::RegisterScenes(registry);
        plat::EngineOptions opt;
        opt.assetsDir = RV_ASSET_DIR;
        engine = std::make_unique<plat::Engine>(registry, opt);
        engine->prefs().SetInt(game::keys::FirstTime, 1);
        engine->prefs().SetInt(game::keys::RetryMode, 1);
        engine->LoadSceneNow(game::kRunScene);
        engine->Step();
    }
};

TEST(Props, TheRunNamesOnlyModelsAndPicturesTheDesktopHas) {
    RunSceneStarted run;
    plat::Engine& engine = *run.engine;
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
                               "heli_canopy", "heli_tail", "heli_skids", "rotor_blade", "road_barrier", "flipper_hoop",
                               "road_barrier_left", "balcony", "balcony_left", "fire_escape", "train", "radio", "billboard",
                               "billboard_post", "pillar", "lamp_post"})
        EXPECT_TRUE(meshes.count(wanted)) << wanted;
    for (const char* wanted : {"ammo_crate", "overpass", "riot_shield", "cop_car", "gun_0", "soldier_rifle",
                               "face_soldier", "face_cop", "visor", "heli_paint", "heli_canopy", "road_barrier",
                               "flipper_hoop", "balcony", "train", "radio", "billboard", "pillar"})
        EXPECT_TRUE(textures.count(wanted)) << wanted;
    // The gunmen's perches, the trains, the radio, the billboards, the pillars and the lamps wear models
    // and pictures of their own.
    std::set<std::string> seen;
    for (const auto& root : scene.roots())
        Walk(*root, [&](const plat::GameObject& o) {
            const auto* r = o.GetComponent<plat::MeshRenderer>();
            const plat::GameObject* parent = o.parent();
            const std::string name = o.name() == "Body" && parent && parent->name() == "Train" ? "Train" : o.name();
            const std::set<std::string> own = {"Ledge",         "Perch",  "Train",   "Radio", "Billboard",
                                               "BillboardPost", "Pillar", "LampPost"};
            if (!r || !own.count(name)) return;
            seen.insert(name);
            EXPECT_NE(r->mesh, "box") << name;
            EXPECT_NE(r->mesh, "bevel_box") << name;
            EXPECT_NE(r->mesh, "cylinder") << name;
            EXPECT_FALSE(r->sharedMaterial ? r->sharedMaterial->GetTexture("_MainTex").empty() : true) << name;
        });
    EXPECT_EQ(seen.size(), 8u);
    // Nothing the player meets is a plain ball any more (heads and the hull have models).
    EXPECT_FALSE(meshes.count("sphere"));
}


// In every set with a train, its tracks end where the set does (so they never run into the
// next set's props), and the columns under them stand on the street clear of the set's own
// pieces: nothing the tracks carry floats, nothing stands inside a stall or a block.
TEST(Props, TrainTracksEndInsideTheirSetOnColumnsClearOfItsPieces) {
    plat::SceneRegistry registry;
    registry.Add("Track", [](plat::Scene&) {});
    plat::EngineOptions opt;
    opt.assetsDir = RV_ASSET_DIR;
    plat::Engine engine(registry, opt);
    engine.LoadSceneNow("Track");
    plat::DirectoryTextAssets assets(RV_ASSET_DIR);
    const std::vector<plat::Template> templates = game::BuildSetTemplates(assets);
    ASSERT_FALSE(templates.empty());
    struct Box {
        plat::Vec3 lo, hi;
    };
    const auto overlaps = [](const Box& a, const Box& b) {
        return a.lo.x < b.hi.x && b.lo.x < a.hi.x && a.lo.y < b.hi.y && b.lo.y < a.hi.y && a.lo.z < b.hi.z &&
               b.lo.z < a.hi.z;
    };
    int trains = 0;
    for (std::size_t index = 0; index < templates.size(); ++index) {
        SCOPED_TRACE("set " + std::to_string(index));
        const plat::Vec3 at{0, 0, 1000.0f * static_cast<float>(index)};
        plat::GameObject& set = engine.scene()->Instantiate(templates[index], at, {});
        // The set's standing pieces (not its floor, kerbs, paint or the rails in the road).
        std::vector<std::pair<std::string, Box>> pieces;
        std::vector<const plat::GameObject*> tracks;
        Walk(set, [&](const plat::GameObject& o) {
            if (o.name() == "Train") tracks.push_back(&o);
            const plat::GameObject* parent = o.parent();
            if (!o.GetComponent<plat::MeshRenderer>() || o.name() == "Train" || (parent && parent->name() == "Train")) return;
            const plat::Vec3 c = o.transform().position() - at, h = o.transform().lossyScale() * 0.5f;
            if (c.y + h.y > 0.5f) pieces.push_back({o.name(), {c - h, c + h}});
        });
        for (const plat::GameObject* train : tracks) {
            ++trains;
            const auto* r = train->GetComponent<plat::MeshRenderer>();
            ASSERT_TRUE(r);
            const auto kind = fe::FindMeshKind(r->mesh);
            ASSERT_TRUE(kind) << r->mesh;
            const plat::Vec3 root = train->transform().position() - at;
            const plat::Quat turn = train->transform().rotation();
            std::vector<plat::Vec3> feet;
            float front = -1e9f, back = 1e9f;
            for (const fe::MeshVertex& v : fe::BuildMesh(*kind).vertices) {
                const plat::Vec3 p = root + turn * plat::Vec3{v.px, v.py, v.pz};
                front = std::max(front, p.z), back = std::min(back, p.z);
                if (std::fabs(p.y) < 1e-3f) feet.push_back(p);
            }
            EXPECT_NEAR(back, 0.0f, 0.01f) << r->mesh << " at z " << root.z;
            EXPECT_NEAR(front, 100.0f, 0.01f) << r->mesh << " at z " << root.z;
            // Each column's four feet, gathered into its footprint, up to the girder.
            std::vector<Box> columns;
            for (const plat::Vec3& f : feet) {
                auto near = std::find_if(columns.begin(), columns.end(), [&](const Box& b) {
                    return std::fabs(f.x - b.lo.x) < 1.5f && std::fabs(f.z - b.lo.z) < 1.5f;
                });
                if (near == columns.end()) {
                    columns.push_back({f, f});
                    continue;
                }
                near->lo = {std::min(near->lo.x, f.x), 0, std::min(near->lo.z, f.z)};
                near->hi = {std::max(near->hi.x, f.x), 15.4f, std::max(near->hi.z, f.z)};
            }
            EXPECT_EQ(columns.size(), 8u) << r->mesh;  // four under each line
            for (const Box& c : columns)
                for (const auto& [name, box] : pieces)
                    EXPECT_FALSE(overlaps(c, box)) << name << " round the column at x " << c.lo.x << " z " << c.lo.z;
        }
    }
    EXPECT_GE(trains, 8);
}

// A gunman's perch hangs from the wall behind him: nothing of it stands inside a building of
// its set (a landing as deep as the usual one would reach a metre into an annex standing
// close behind it), and its bracing reaches the wall.
TEST(Props, PerchesHangFromTheWallBehindThemWithoutEnteringIt) {
    RunSceneStarted run;
    plat::Engine& engine = *run.engine;
    ASSERT_TRUE(game::GamePlay::instance.Get());
    plat::Scene& scene = *engine.scene();
    int perches = 0, tight = 0;
    float z = 5000;
    for (const plat::Template& t : game::GamePlay::instance->sets) {
        plat::GameObject& set = scene.Instantiate(t, {0, -500, z += 1000}, {});
        struct Box {
            std::string name;
            plat::Vec3 lo, hi;
        };
        std::vector<Box> buildings;
        std::vector<const plat::GameObject*> found;
        Walk(set, [&](const plat::GameObject& o) {
            if (o.name() == "Perch") found.push_back(&o);
            const auto* box = o.GetComponent<plat::BoxCollider>();
            const plat::GameObject* parent = o.parent();
            if (!box || box->isTrigger || !o.CompareTag("Buildings") || (parent && parent->name() == "Train")) return;
            const plat::Vec3 c = o.transform().position(), h = o.transform().lossyScale() * 0.5f;
            buildings.push_back({o.name(), c - h, c + h});
        });
        for (const plat::GameObject* perch : found) {
            ++perches;
            const auto* r = perch->GetComponent<plat::MeshRenderer>();
            ASSERT_TRUE(r);
            tight += r->mesh == "fire_escape_tight";
            const auto kind = fe::FindMeshKind(r->mesh);
            ASSERT_TRUE(kind) << r->mesh;
            const plat::Vec3 at = perch->transform().position(), scale = perch->transform().lossyScale();
            const plat::Quat turn = perch->transform().rotation();
            for (const fe::MeshVertex& v : fe::BuildMesh(*kind).vertices) {
                const plat::Vec3 p = at + turn * plat::Vec3{v.px * scale.x, v.py * scale.y, v.pz * scale.z};
                for (const Box& b : buildings) {
                    constexpr float kIn = 0.05f;
                    const bool inside = p.x > b.lo.x + kIn && p.x < b.hi.x - kIn && p.y > b.lo.y + kIn &&
                                        p.y < b.hi.y - kIn && p.z > b.lo.z + kIn && p.z < b.hi.z - kIn;
                    EXPECT_FALSE(inside) << r->mesh << " at x " << at.x - 0 << " z " << at.z - z << " enters " << b.name
                                         << " at " << p.x << " " << p.y << " " << p.z - z;
                    if (inside) break;
                }
            }
        }
    }
    EXPECT_GT(perches, 10);
    EXPECT_GT(tight, 0);  // the annexes' gunmen
}

}  // namespace
