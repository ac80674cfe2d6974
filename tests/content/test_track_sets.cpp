// The shipped track sets, copied into a scene: every set moves and chains, the hero's rail
// stays clear, every set offers ammunition, difficulty rises with the set number, every
// soldier can be lined up in time, trains follow the track their graph picks, and broken
// data is refused in one line.
#include "content/prop_meshes.h"
#include "content/scenes.h"
#include "content/track_sets.h"
#include "platform/anim/animator.h"
#include "platform/core/audio.h"
#include "platform/core/collider.h"
#include "platform/core/log.h"
#include "platform/core/render.h"
#include "platform/data/text_assets.h"
#include "platform/engine/engine.h"
#include "run/ammo.h"
#include "run/buildings_movements.h"
#include "run/random_spawner.h"
#include "run/world_names.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace {

namespace world = game::world;
using Json = nlohmann::json;

// World units, measured from x 0, the line NearestX takes as the rail. The copies of the sets are
// shifted along z alone, so x and y read from a collider can be compared with these limits
// whichever set it belongs to. The small predicates below turn them into yes or no answers, which
// Count tallies over random groups and the tests then compare between sets.
constexpr float kRailHalfWidth = 3.0f;                // the centre lane a straight run holds
constexpr float kHeroLow = 16.0f, kHeroHigh = 19.0f;  // the hero's body at y 17.5, with room
constexpr float kHeroReach = 23.8f;                   // the tilt clamp at 23 plus half the body
// Used as indexes into `sets`. These three must keep the street open and put ammunition in the
// centre lane. They lie outside the range 1 to 16 that the difficulty test averages over, so they
// don't disturb its comparison.
constexpr int kCalmSets[] = {17, 0, 18};

struct Bounds {
    plat::Vec3 min, max;
};

// The corners come back in world coordinates, so a piece of set 3 has a z near 300 here, not its z
// within the set.
Bounds BoundsOf(const plat::Collider& c) {
    Bounds b;
    c.WorldBounds(b.min, b.max);
    return b;
}

// Strict comparisons: a box that merely touches the band is out of it. A box from y 0 to 16 lies
// below the hero, one from y 0 to 16.5 is in his way.
bool AtHeroHeight(const Bounds& b) { return b.max.y > kHeroLow && b.min.y < kHeroHigh; }

// Distance from the rail to the nearest side of the box.
float NearestX(const Bounds& b) {
    // A box that straddles the rail has to be caught first. Without this line a box from x -5 to 4
    // would be reported as 4 units away.
    if (b.min.x <= 0 && b.max.x >= 0) return 0;
    // From here the box lies wholly on one side, and the smaller absolute edge is the near one on
    // either side: -20..-12 and 12..20 both give 12.
    return std::min(std::fabs(b.min.x), std::fabs(b.max.x));
}

// A true result also promises that the object has a BoxCollider. IsStreetObstacle and the soldier
// test rely on that when they dereference the component without a check of their own.
bool IsSolidBuilding(const plat::GameObject& o) {
    const auto* c = o.GetComponent<plat::BoxCollider>();
    return c && !c->isTrigger && o.CompareTag(world::BuildingsTag);
}

// Solid building geometry that a hero can fly into somewhere across the street.
bool IsStreetObstacle(const plat::GameObject& o) {
    if (!IsSolidBuilding(o)) return false;
    const Bounds b = BoundsOf(*o.GetComponent<plat::BoxCollider>());
    return AtHeroHeight(b) && NearestX(b) < kHeroReach;
}

// Spots are told by their exact object name, so renaming one in the layouts without updating
// kEnemySpotNames would drop it from the counts.
bool IsEnemySpot(const plat::GameObject& o) {
    return std::find(game::kEnemySpotNames.begin(), game::kEnemySpotNames.end(), o.name()) !=
           game::kEnemySpotNames.end();
}

bool IsAmmo(const plat::GameObject& o) { return o.CompareTag(world::AmmoTag); }

// Judged by the object's position, not by the edges of its collider. A pickup at exactly x 3 still
// counts as central.
bool IsCentreAmmo(const plat::GameObject& o) {
    return IsAmmo(o) && std::fabs(o.transform().position().x) <= kRailHalfWidth;
}

using Pred = std::function<bool(const plat::GameObject&)>;

// How many objects of a set pass `pred`: the fewest any choice of its random groups
// keeps, and the number kept on average.
struct Tally {
    // Doubles because averaging alternatives gives fractions; `least` itself stays a whole number.
    double least = 0;
    double mean = 0;
};

// Works from the leaves up, so a random group nested inside an alternative is already reduced to
// one tally when its parent looks at it. With two fixed pieces that pass and two alternatives
// holding 0 and 3, the result is least 2 + 0 = 2 and mean 2 + 1.5 = 3.5. The mean gives the
// alternatives equal weight.
Tally Count(const plat::GameObject& o, const Pred& pred) {
    Tally t;
    if (pred(o)) t = {1, 1};
    const auto* spawner = o.GetComponent<game::RandomSpawner>();
    std::vector<Tally> alternatives;
    for (const auto& child : o.children()) {
        const Tally c = Count(*child, pred);
        // Told by identity: a child is an alternative if one of the spawner's handles points to
        // it. Other children of the spawner are kept whichever way the group falls, so they are
        // added like ordinary pieces.
        const bool alternative =
            spawner && std::any_of(spawner->objects.begin(), spawner->objects.end(),
                                   [&](const auto& h) { return h.Get() == child.get(); });
        if (alternative) {
            alternatives.push_back(c);
        } else {
            // Adding the minimums is right because separate groups choose independently: the
            // poorest set is the one in which each group makes its poorest choice.
            t.least += c.least;
            t.mean += c.mean;
        }
    }
    // The check protects both `alternatives[0]` and the division by the size, as an object without
    // a spawner arrives here with an empty list.
    if (!alternatives.empty()) {
        double least = alternatives[0].least, sum = 0;
        for (const Tally& a : alternatives) {
            least = std::min(least, a.least);
            sum += a.mean;
        }
        t.least += least;
        t.mean += sum / static_cast<double>(alternatives.size());
    }
    return t;
}

// Parent before children, the root included. The walk enters all alternatives of a random group,
// so a rule checked through it holds whichever one a run keeps. The callback must not add or
// remove children, because the loops further up are still going through those lists.
void ForEachInSet(plat::GameObject& o, const std::function<void(plat::GameObject&)>& fn) {
    fn(o);
    for (const auto& child : o.children()) ForEachInSet(*child, fn);
}

// Every shipped set copied once, each 100 units further on, as a run lays them; nothing
// has started, so every alternative of a random group is still there to be looked at.
class ShippedSets : public ::testing::Test {
protected:
    // Must stay above `scene`, which is constructed from it: members are built in order of
    // declaration and destroyed in reverse.
    plat::Context ctx;
    plat::Scene scene{"Track", ctx};
    // Not owned here; these point at the copies living in `scene`. The tests use the position in
    // this vector as the set number, and the first test pins that through the root's name.
    std::vector<plat::GameObject*> sets;

    void SetUp() override {
        plat::DirectoryTextAssets assets(RV_ASSET_DIR);
        const auto templates = game::BuildSetTemplates(assets);
        // Fatal on purpose: when SetUp fails this way, Google Test skips the test body, so the
        // bodies may index `sets` without a bounds check. Broken data gives an empty vector and
        // ends here.
        ASSERT_EQ(static_cast<int>(templates.size()), game::SetTemplateCount());
        for (std::size_t i = 0; i < templates.size(); ++i)
            sets.push_back(&scene.Instantiate(templates[i], {0, 0, 100.0f * static_cast<float>(i)}, {}));
    }

    // Both ends are included, so MeanOver(1, 6, pred) averages six sets. `last` must not be below
    // `first`.
    double MeanOver(int first, int last, const Pred& pred) const {
        double sum = 0;
        for (int i = first; i <= last; ++i) sum += Count(*sets[static_cast<std::size_t>(i)], pred).mean;
        return sum / (last - first + 1);
    }
};

TEST_F(ShippedSets, EverySetIsARootThatMovesAndAsksForTheNextAt200) {
    for (std::size_t i = 0; i < sets.size(); ++i) {
        SCOPED_TRACE("set " + std::to_string(i));
        EXPECT_EQ(sets[i]->name(), "Set" + std::to_string(i));
        const auto* moves = sets[i]->GetComponent<game::BuildingsMovements>();
        // ASSERT because the next lines dereference the pointer. It leaves the whole test, so the
        // sets after a failing one are not looked at in that run.
        ASSERT_NE(moves, nullptr);
        EXPECT_FLOAT_EQ(moves->spwanPosi, 200.0f);
        EXPECT_FLOAT_EQ(moves->lastPosi, -100.0f);
        EXPECT_TRUE(moves->newSpwan);
    }
}

TEST_F(ShippedSets, NoBuildingTouchesTheRailAndNoTriggerIsABuilding) {
    for (std::size_t i = 0; i < sets.size(); ++i) {
        ForEachInSet(*sets[i], [&](plat::GameObject& o) {
            const auto* box = o.GetComponent<plat::BoxCollider>();
            // Leaves the callback alone; the walk goes on with the next object. The other returns
            // in here work the same way.
            if (!box) return;
            if (box->isTrigger) {
                // A building trigger would end the run on contact with nothing solid to see.
                EXPECT_FALSE(o.CompareTag(world::BuildingsTag)) << "set " << i << ": " << o.Path();
                return;
            }
            if (!o.CompareTag(world::BuildingsTag)) return;
            const Bounds b = BoundsOf(*box);
            // Both conditions are needed to fail: a box entirely below y 16 or above y 19 may
            // cross the rail. The limit itself is refused, so a wall whose near side is at exactly
            // x 3 fails too.
            EXPECT_FALSE(AtHeroHeight(b) && NearestX(b) <= kRailHalfWidth)
                << "set " << i << ": " << o.Path() << " spans x " << b.min.x << ".." << b.max.x << ", y "
                << b.min.y << ".." << b.max.y;
        });
    }
}

TEST_F(ShippedSets, EverySetOffersAmmoThatTheHeroHearsPickedUp) {
    for (std::size_t i = 0; i < sets.size(); ++i) {
        // The minimum matters here, not the mean. Ammunition in one of two alternatives gives a
        // mean of 0.5 but a minimum of 0, and a run could then meet the set without it.
        EXPECT_GE(Count(*sets[i], IsAmmo).least, 1) << "set " << i << " can come without ammunition";
        ForEachInSet(*sets[i], [&](plat::GameObject& o) {
            if (!IsAmmo(o)) return;
            SCOPED_TRACE("set " + std::to_string(i) + ": " + o.Path());
            const auto* box = o.GetComponent<plat::BoxCollider>();
            const auto* ammo = o.GetComponent<game::Ammo>();
            // Inside the callback a failed ASSERT ends the check of this pickup, keeping the
            // dereferences below valid, while the walk carries on to the next one.
            ASSERT_TRUE(box && box->isTrigger);
            ASSERT_NE(ammo, nullptr);
            EXPECT_EQ(ammo->pickUpClip.name, game::kAmmoPickUpClip);
            // The handle must lead to the AudioSource on the pickup's own object, not to one on
            // another piece of the set.
            EXPECT_EQ(ammo->audioScr.Get(), o.GetComponent<plat::AudioSource>());
            EXPECT_NEAR(o.transform().position().y, 17.5f, 0.5f);
        });
    }
    // Stricter than the check above: here the ammunition has to lie within the centre lane, so
    // that a hero who doesn't steer still meets it, whatever the random groups keep.
    for (int i : kCalmSets)
        EXPECT_GE(Count(*sets[static_cast<std::size_t>(i)], IsCentreAmmo).least, 1)
            << "a straight run through calm set " << i << " gets no bullets";
}

TEST_F(ShippedSets, CalmSetsLeaveTheStreetOpen) {
    // A count can't be negative, so a mean of 0 proves that no alternative holds an obstacle. A
    // minimum of 0 would merely say that one choice is free of them.
    for (int i : kCalmSets)
        EXPECT_EQ(Count(*sets[static_cast<std::size_t>(i)], IsStreetObstacle).mean, 0) << "set " << i;
}

TEST_F(ShippedSets, LateSetsHoldMoreThanEarlyOnes) {
    const struct {
        const char* what;
        Pred pred;
    } rows[] = {{"street obstacles", IsStreetObstacle}, {"enemy spots", IsEnemySpot}};
    for (const auto& row : rows) {
        // The windows hold six sets each and share sets 6 and 11. A shared set weighs the same on
        // both sides of its comparison, so the outcome rests on the five others in each window.
        const double early = MeanOver(1, 6, row.pred), middle = MeanOver(6, 11, row.pred),
                     late = MeanOver(11, 16, row.pred);
        EXPECT_LT(early, middle) << row.what;
        EXPECT_LT(middle, late) << row.what;
    }
}

// The ways a set can come: for each random group, one of its alternatives. Each way is
// the set's own pieces plus the chosen alternatives' pieces.
void Ways(std::vector<const plat::GameObject*> chosen, std::vector<std::vector<const plat::GameObject*>>& out,
          std::vector<const plat::GameObject*> groups) {
    // With no group left, `chosen` holds one alternative for each. A set without random groups
    // yields one way with nothing in it, so its fixed pieces are still tested.
    if (groups.empty()) {
        out.push_back(chosen);
        return;
    }
    const plat::GameObject* g = groups.back();
    // `groups` was passed by value, so this shortens the list for the calls below without touching
    // the caller's.
    groups.pop_back();
    for (const auto& h : g->GetComponent<game::RandomSpawner>()->objects) {
        // A fresh copy for each alternative, so siblings don't see one another's choice. The
        // number of ways is the product of the group sizes: groups of 2 and 3 give 6.
        auto with = chosen;
        with.push_back(h.Get());
        Ways(with, out, groups);
    }
}

// Appends without clearing `out`, which lets the caller gather the set's fixed pieces and those of
// the chosen alternatives into the same list.
void Collect(const plat::GameObject& o, const Pred& pred, std::vector<const plat::GameObject*>& out) {
    if (o.GetComponent<game::RandomSpawner>()) return;  // alternatives are chosen separately
    if (pred(o)) out.push_back(&o);
    for (const auto& c : o.children()) Collect(*c, pred, out);
}

// A soldier is only fair if the hero can line up with him in time: somewhere between 30
// units before him (a starter gun's reach) and 4 units before him, his lane stays free of
// buildings at the hero's height for at least 12 units, whichever way the set comes.
TEST_F(ShippedSets, EverySoldierCanBeLinedUpBeforeHeFires) {
    // The window from 30 to 4 units before the soldier is 26 long, and 12 of it in one piece must
    // be free. kRoom is the clearance left on either side of the body, so the lane checked is 2 *
    // (0.8 + 0.6) = 2.8 wide.
    constexpr float kFar = 30, kNear = 4, kStretch = 12, kHalfBody = 0.8f, kRoom = 0.6f;
    const auto isSoldierSpot = [](const plat::GameObject& o) {
        return IsEnemySpot(o) && o.name() != "CopSpot" && o.name() != "HeliSpot";
    };
    for (std::size_t i = 0; i < sets.size(); ++i) {
        std::vector<const plat::GameObject*> groups;
        ForEachInSet(*sets[i], [&](plat::GameObject& o) {
            if (o.GetComponent<game::RandomSpawner>()) groups.push_back(&o);
        });
        std::vector<std::vector<const plat::GameObject*>> ways;
        Ways({}, ways, groups);
        for (const auto& way : ways) {
            // Rebuilt for each way, because a wall in one alternative must not block a soldier who
            // comes with another alternative of the same group.
            std::vector<const plat::GameObject*> solids, soldiers;
            Collect(*sets[i], IsSolidBuilding, solids);
            Collect(*sets[i], isSoldierSpot, soldiers);
            for (const auto* alt : way) {
                for (const auto& c : alt->children()) {
                    Collect(*c, IsSolidBuilding, solids);
                    Collect(*c, isSoldierSpot, soldiers);
                }
            }
            for (const auto* soldier : soldiers) {
                const plat::Vec3 at = soldier->transform().position();
                // The hero can't line up exactly with a soldier beyond his own reach, so the lane
                // stops at 23.8 - 1.6 = 22.2. A soldier at x 25 is tested in the lane at 22.2.
                const float lane = std::clamp(at.x, -(kHeroReach - 2 * kHalfBody), kHeroReach - 2 * kHalfBody);
                std::vector<std::pair<float, float>> blocked;
                for (const auto* o : solids) {
                    const Bounds b = BoundsOf(*o->GetComponent<plat::BoxCollider>());
                    // Keeps boxes that overlap the lane sideways. With the lane at 10, a box
                    // ending at x 8.5 is passed over, as the lane begins at 8.6, and one ending at
                    // 8.7 counts.
                    if (!AtHeroHeight(b) || b.max.x < lane - kHalfBody - kRoom || b.min.x > lane + kHalfBody + kRoom)
                        continue;
                    // One unit of margin before and behind: a building from z 60 to 64 blocks 59
                    // to 65.
                    blocked.emplace_back(b.min.z - 1, b.max.z + 1);
                }
                // The sweep below goes forward once, so the intervals have to come in order of
                // their near ends.
                std::sort(blocked.begin(), blocked.end());
                // `from` is where the current free stretch begins. For a soldier at z 50 the
                // window is 20 to 46. With 28..33 and 31..36 blocked, the first gap is 8, `from`
                // moves to 33 and then 36, and the tail is 46 - 36 = 10, so the longest is 10 and
                // he fails.
                float free = 0, from = at.z - kFar;
                for (const auto& [lo, hi] : blocked) {
                    // Passes over intervals that end before the stretch begins and those that
                    // start beyond the window. Overlapping intervals get through and give a
                    // negative gap, which the max discards.
                    if (hi <= from || lo >= at.z - kNear) continue;
                    free = std::max(free, lo - from);
                    from = std::max(from, hi);
                }
                // No building closes the last stretch, so it has to be added after the loop; with
                // nothing in the lane it is the full 26. If a building reaches past the window the
                // difference is negative and changes nothing.
                free = std::max(free, at.z - kNear - from);
                EXPECT_GE(free, kStretch) << "set " << i << ": " << soldier->Path() << " at x " << at.x << ", z "
                                          << at.z - 100.0f * static_cast<float>(i);
            }
        }
    }
}

// A run's engine with an empty scene, so that components start and graphs play.
struct PlayingTrack {
    // Declared above `engine`, which is built from it, so that it is destroyed after the engine.
    plat::SceneRegistry registry;
    std::unique_ptr<plat::Engine> engine;

    PlayingTrack() {
        registry.Add("Track", [](plat::Scene&) {});
        plat::EngineOptions opt;
        opt.assetsDir = RV_ASSET_DIR;
        engine = std::make_unique<plat::Engine>(registry, opt);
        engine->LoadSceneNow("Track");
    }
};

TEST(TrackSetTrains, RunAlongTheTrackTheirGraphPicks) {
    PlayingTrack track;
    plat::DirectoryTextAssets assets(RV_ASSET_DIR);
    const auto templates = game::BuildSetTemplates(assets);
    ASSERT_EQ(static_cast<int>(templates.size()), game::SetTemplateCount());
    // The graph picks the track, so one copy could show the same track for both its trains. Four
    // copies give eight trains, and the test wants to see both tracks among them.
    for (int copy = 0; copy < 4; ++copy) track.engine->scene()->Instantiate(templates[16], {0, 0, 0}, {});
    // The picks and positions are read after a first frame, once the components have started and
    // the graphs have played.
    track.engine->Step();

    std::vector<std::pair<plat::GameObject*, float>> bodies;  // with their z after the first frame
    int inner = 0, outer = 0;
    track.engine->scene()->ForEachObject([&](plat::GameObject& o) {
        if (o.name() != "Train") return;
        auto* anim = o.GetComponent<plat::Animator>();
        plat::GameObject* body = o.FindChild("Body");
        ASSERT_TRUE(anim && body);
        // Read from the animator, not assumed: it decides which distance from the rail, 10 or 17,
        // the body must have. The sign of x is left open, as trains stand on both sides.
        const bool onInner = anim->GetBool(world::InnerBool);
        (onInner ? inner : outer) += 1;
        const plat::Vec3 p = body->transform().position();
        EXPECT_NEAR(std::fabs(p.x), onInner ? 10.0f : 17.0f, 1e-3f) << o.Path();
        EXPECT_NEAR(p.y, 17.5f, 1e-3f);
        EXPECT_TRUE(body->CompareTag(world::BuildingsTag));
        // The root wears the tracks, built in metres: unscaled, turned with the train (its
        // right lies on the body's side), and nothing to crash into. These twin trains stand
        // 15 m past the set's middle, each along its own way.
        auto* tracks = o.GetComponent<plat::MeshRenderer>();
        ASSERT_TRUE(tracks) << o.Path();
        EXPECT_EQ(tracks->mesh, game::mesh::kTrainTrackBehind15);
        EXPECT_TRUE(tracks->sharedMaterial);
        EXPECT_FALSE(o.GetComponent<plat::BoxCollider>());
        EXPECT_NEAR(o.transform().lossyScale().x, 1.0f, 1e-5f);
        EXPECT_GT(o.transform().right().x * p.x, 0) << o.Path();
        bodies.emplace_back(body, p.z);
    });
    // Also catches a train that left the callback early for want of an animator or body, since
    // such a train is not added to the list.
    ASSERT_EQ(bodies.size(), 8u);
    EXPECT_GT(inner, 0);
    EXPECT_GT(outer, 0);

    track.engine->Step();
    // The step in z and the side must have opposite signs. At x 10, going from z 50 to 49 gives -1
    // * 10 = -10, and at x -10, going from 50 to 51 gives -10 as well. A train that stands still
    // gives 0 and fails.
    for (auto [body, z] : bodies) {
        const plat::Vec3 p = body->transform().position();
        // Right-hand trains come towards the hero, left-hand ones run away from it.
        EXPECT_LT((p.z - z) * p.x, 0) << body->Path() << " x " << p.x << " z " << z << " -> " << p.z;
    }
}

// The shipped assets, with any of them replaced or removed.
class EditedAssets : public plat::TextAssets {
public:
    plat::DirectoryTextAssets shipped{RV_ASSET_DIR};
    // There are three states: a name not in the map reads the shipped text, a name with text reads
    // that text, and a name holding nullopt behaves like an asset that can't be loaded.
    // std::less<> allows the lookup by string_view without building a string.
    std::map<std::string, std::optional<std::string>, std::less<>> edits;

    std::optional<std::string> LoadText(std::string_view name) const override {
        if (auto it = edits.find(name); it != edits.end()) return it->second;
        return shipped.LoadText(name);
    }
};

// Parsed anew on each call, so a case can edit its copy freely. An asset that can't be loaded
// becomes an empty object, whereas malformed text would throw.
Json ShippedLayouts() {
    plat::DirectoryTextAssets assets(RV_ASSET_DIR);
    return Json::parse(assets.LoadText(game::kTrackSetsAsset).value_or("{}"));
}

TEST(TrackSetData, BrokenDataBuildsNothingAndSaysWhereInOneLine) {
    const Json aSpot = {{"kind", "spot"}, {"name", "NinjaSpot"}, {"at", {0, 14, 50}}};
    // The extra pair of braces makes "alternatives" an array holding one object; Json::array() is
    // spelt out to get an empty list of pieces.
    const Json oneAlternative = {{"name", "Lonely"},
                                 {"alternatives", {{{"name", "Only"}, {"pieces", Json::array()}}}}};
    const struct {
        const char* what;
        std::function<void(Json&)> edit;  // of the shipped layouts
        std::optional<std::string> text;  // instead of the layouts, when there is no edit
        std::string asset;
        std::string says;
    } cases[] = {
        {"missing file", nullptr, std::nullopt, "TrackSets", "TrackSets.json: cannot be loaded"},
        {"not JSON", nullptr, "{\"sets\": [", "TrackSets", "TrackSets.json"},
        {"spawn point as text",
         [](Json& j) { j["sets"][0]["spwanPosi"] = "far"; },
         {},
         "TrackSets",
         "key \"sets[0].spwanPosi\": expected a float"},
        {"spawn point left out",
         [](Json& j) { j["sets"][3].erase("spwanPosi"); },
         {},
         "TrackSets",
         "key \"sets[3].spwanPosi\": missing"},
        {"unknown kind",
         [](Json& j) { j["sets"][0]["pieces"][0]["kind"] = "blok"; },
         {},
         "TrackSets",
         "key \"sets[0].pieces[0].kind\": unknown kind \"blok\""},
        {"unknown colour",
         [](Json& j) { j["kits"][0]["pieces"][0]["colour"] = "mauve"; },
         {},
         "TrackSets",
         "key \"kits[0].pieces[0].colour\": \"mauve\" is not in the palette"},
        {"position of two numbers",
         [](Json& j) {
             // Braces with two numbers become a JSON array, so the value has the right type and
             // the wrong length.
             j["sets"][2]["pieces"][0]["at"] = {1, 2};
         },
         {},
         "TrackSets",
         "key \"sets[2].pieces[0].at\": expected [x, y, z]"},
        {"unknown kit",
         [](Json& j) { j["sets"][1]["kits"][0] = "suburb"; },
         {},
         "TrackSets",
         "key \"sets[1].kits[0]\": no kit named \"suburb\""},
        {"unknown spot",
         [&](Json& j) { j["sets"][0]["pieces"] = {aSpot}; },
         {},
         "TrackSets",
         "key \"sets[0].pieces[0].name\": a spot is named one of"},
        {"a random group of one",
         [&](Json& j) { j["sets"][4]["random"] = {oneAlternative}; },
         {},
         "TrackSets",
         "key \"sets[4].random[0].alternatives\""},
        {"a set laid out twice",
         [](Json& j) { j["sets"][5]["index"] = j["sets"][2]["index"]; },
         {},
         "TrackSets",
         "key \"sets[5].index\": set 1 is already laid out at sets[2]"},
        {"a set missing",
         [](Json& j) { j["sets"].erase(j["sets"].size() - 1); },
         {},
         "TrackSets",
         "key \"sets\": no layout for set 18"},
        {"train graph without its bool", nullptr,
         R"({"states": [{"name": "Run", "length": 1, "loop": true}], "transitions": []})", "anim/Train",
         "anim/Train: key \"parameters\": no bool \"Inner\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EditedAssets assets;
        if (c.edit) {
            Json j = ShippedLayouts();
            c.edit(j);
            assets.edits[c.asset] = j.dump();
        } else {
            // Copies the optional as it is. For the missing file that stores an entry without
            // text, which is different from having no entry: the shipped file would then be read.
            assets.edits[c.asset] = c.text;
        }
        plat::log::Capture logs;
        // One fault refuses the whole load, so the sets that are still sound don't come through
        // either.
        EXPECT_TRUE(game::BuildSetTemplates(assets).empty());
        // Counting line breaks checks that the fault is told once, with no further messages
        // following from it.
        EXPECT_EQ(logs.Count("\n"), 1) << logs.text();
        EXPECT_TRUE(logs.Contains(c.says)) << logs.text();
    }
}

// A train's tracks run its set's length wherever along the set it stands: the set picks the
// length laid for it, or the nearest one, and says once that it reaches out of the set.
TEST(TrackSetTrains, WearTheTracksThatEndAtTheirSetsEnds) {
    // Count the distance past z 50 in the train's own direction: z - 50 on the right, 50 - z on
    // the left. Right 65 and left 35 both give 15, an exact fit. Right 58 gives 8, nearer to 15
    // than to 0, so it takes that length and warns; right 40 gives -10 and falls back to 0, left 5
    // gives 45 and falls back to 20.
    const struct {
        const char* side;
        float z;
        std::string_view mesh;
        bool warns;
    } cases[] = {
        {"right", 50, game::mesh::kTrainTrack, false},        {"left", 50, game::mesh::kTrainTrack, false},
        {"right", 65, game::mesh::kTrainTrackBehind15, false}, {"left", 35, game::mesh::kTrainTrackBehind15, false},
        {"right", 70, game::mesh::kTrainTrackBehind20, false}, {"left", 30, game::mesh::kTrainTrackBehind20, false},
        {"right", 58, game::mesh::kTrainTrackBehind15, true},  {"left", 5, game::mesh::kTrainTrackBehind20, true},
        {"right", 40, game::mesh::kTrainTrack, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.side) + " z " + std::to_string(c.z));
        Json j = ShippedLayouts();
        bool edited = false;
        // Looked up by "index" because the place in the array is not the set number: a case above
        // expects set 1 at sets[2].
        for (auto& set : j["sets"])
            if (set["index"] == 7)
                for (auto& piece : set["pieces"])
                    if (piece["kind"] == "train") piece["side"] = c.side, piece["z"] = c.z, edited = true;
        // If set 7 lost its train, the edit would silently do nothing and the checks below would
        // judge the wrong data.
        ASSERT_TRUE(edited);
        EditedAssets assets;
        assets.edits["TrackSets"] = j.dump();
        plat::log::Capture logs;
        const auto templates = game::BuildSetTemplates(assets);
        ASSERT_GT(templates.size(), 7u);
        EXPECT_EQ(logs.Count("no tracks end at the set's ends"), c.warns ? 1 : 0) << logs.text();
        PlayingTrack track;
        // No frame is stepped before the mesh is read, so the right tracks must already be on the
        // fresh copy.
        plat::GameObject& set = track.engine->scene()->Instantiate(templates[7], {0, 0, 0}, {});
        plat::GameObject* train = set.FindChild("Train");
        ASSERT_TRUE(train);
        auto* tracks = train->GetComponent<plat::MeshRenderer>();
        ASSERT_TRUE(tracks);
        EXPECT_EQ(tracks->mesh, c.mesh);
    }
}

}  // namespace

namespace {

// The game builds from what it can read; --check-data also names what it lets pass, and
// every fault rather than the first the loader stops at.
TEST(TrackSetData, CheckNamesEveryFaultOnce) {
    const struct {
        const char* what;
        std::function<void(Json&)> edit;
        std::vector<std::string> lines;
    } cases[] = {
        {"shipped", [](Json&) {}, {}},
        {"a misspelt random",
         [](Json& j) {
             // Renames the key in the first set that has it and stops, which is why one line is
             // expected. The expected text also fixes that this first set is sets[1].
             for (auto& set : j["sets"])
                 if (set.contains("random")) {
                     set["randoms"] = set["random"];
                     set.erase("random");
                     break;
                 }
         },
         {R"(TrackSets.json: key "sets[1].randoms": no such key (did you mean "random"?))"}},
        {"unknown keys at the top and in a piece",
         [](Json& j) {
             j["palete"] = Json::array();
             j["sets"][0]["pieces"][0]["colur"] = "kerb";
         },
         {R"(TrackSets.json: key "sets[0].pieces[0].colur": no such key (did you mean "colour"?))",
          R"(TrackSets.json: key "palete": no such key (did you mean "palette"?))"}},
        {"a colour out of range, in the loader's words", [](Json& j) { j["palette"][0]["rgba"][1] = 1.5; },
         {R"(TrackSets.json: key "palette[0].rgba": expected [red, green, blue, alpha], each from 0 to 1)"}},
        {"a missing spawn point, in the loader's words", [](Json& j) { j["sets"][3].erase("spwanPosi"); },
         {R"(TrackSets.json: key "sets[3].spwanPosi": missing: the z at which the set asks for the next one)"}},
        {"a missing index", [](Json& j) { j["sets"][3].erase("index"); },
         {R"(TrackSets.json: key "sets[3].index": missing: the set number this layout is for)"}},
        {"past the loader's first fault",
         [](Json& j) {
             // Two faults in separate parts of the layouts. Both must be named, in the order
             // listed below: the set's before the palette's.
             j["palette"][0]["rgba"][0] = -1;
             j["sets"][2]["pieces"][0]["size"] = {1, 0, 1};
         },
         {R"(TrackSets.json: key "sets[2].pieces[0].size[1]": expected a float above 0, found 0)",
          R"(TrackSets.json: key "palette[0].rgba": expected [red, green, blue, alpha], each from 0 to 1)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Json j = ShippedLayouts();
        c.edit(j);
        EditedAssets assets;
        assets.edits["TrackSets"] = j.dump();
        // Compares whole lists, so wording, order and number of lines all count. The shipped
        // layouts must give an empty list.
        EXPECT_EQ(game::CheckTrackSets(assets), c.lines);
    }
}

}  // namespace
