/*
 * Turns the designers' track-set file into one template per set, sorted by set number. The JSON
 * text is read into plain records, Loader checks them and resolves names, defaults and materials
 * into SetLayouts, and MakeTemplate wraps each layout in a function that fills a root object with
 * pieces. Loading is all or nothing: the first problem in the file or in the train graph leaves
 * the game with no track sets and one logged line. CheckTrackSets runs the same load for its
 * verdict and merges in a schema audit, which can report several faults at once.
 */
#include "content/track_sets.h"

#include "content/prop_meshes.h"
#include "content/scenes.h"
#include "platform/anim/anim_json.h"
#include "platform/anim/animator.h"
#include "platform/core/audio.h"
#include "platform/core/collider.h"
#include "platform/core/log.h"
#include "platform/core/render.h"
#include "platform/data/json_record.h"
#include "run/ammo.h"
#include "run/buildings_movements.h"
#include "run/flipper_box.h"
#include "run/random_spawner.h"
#include "run/train_actions.h"
#include "run/world_names.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace game {
namespace {

constexpr std::string_view kLogTag = "TrackSets";
// Marks a number the file left out. NaN is unequal even to itself, so test for it with std::isnan
// and not with ==.
constexpr float kUnset = std::numeric_limits<float>::quiet_NaN();
constexpr float kAmmoClipLength = 0.5f;
// Where a train's body waits (inner track, mid-run) until its graph first places it.
constexpr plat::Vec3 kTrainRest{10.0f, 17.5f, 0.0f};
constexpr std::string_view kTrackPicture = "balcony";

// ---- the file as the designers write it ----

struct ColourData {
    std::string name;
    std::vector<float> rgba;
    static void Describe(plat::json::Schema<ColourData>& d) {
        d.Field("name", &ColourData::name);
        // Loader::Palette tests this range again and also requires exactly four numbers.
        d.Field("rgba", &ColourData::rgba).Range(0, 1);
    }
};

// A piece as written, before defaults. Empty text, an empty list or a NaN z means the key was left
// out; Loader::OnePiece then falls back on the kind's row in kKinds or refuses the piece.
struct PieceData {
    std::string kind, name, tag, colour, mesh, picture, side;
    std::vector<float> at, size;
    float z = kUnset;
    static void Describe(plat::json::Schema<PieceData>& d) {
        d.Field("kind", &PieceData::kind);
        // The kind gives the defaults and says which of at, size, side and z it needs; the
        // loader checks those.
        d.Field("name", &PieceData::name).Optional();
        d.Field("tag", &PieceData::tag).Optional();
        d.Field("colour", &PieceData::colour).Optional();
        d.Field("mesh", &PieceData::mesh).Optional();
        d.Field("picture", &PieceData::picture).Optional();
        d.Field("side", &PieceData::side).Optional();
        d.Field("at", &PieceData::at).Optional();
        // OnePiece repeats this bound and also insists on three numbers.
        d.Field("size", &PieceData::size).Optional().Above(0);
        d.Field("z", &PieceData::z).Optional();
    }
};

struct AlternativeData {
    std::string name;
    std::vector<PieceData> pieces;
    static void Describe(plat::json::Schema<AlternativeData>& d) {
        d.Field("name", &AlternativeData::name).Optional();  // "Option<n>"
        d.Field("pieces", &AlternativeData::pieces);
    }
};

struct GroupData {
    std::string name;
    std::vector<AlternativeData> alternatives;
    static void Describe(plat::json::Schema<GroupData>& d) {
        d.Field("name", &GroupData::name).Optional();  // "Random"
        d.Field("alternatives", &GroupData::alternatives);
    }
};

// A named list of pieces that several sets can share by listing the name under their own kits.
struct KitData {
    std::string name;
    std::vector<PieceData> pieces;
    static void Describe(plat::json::Schema<KitData>& d) {
        d.Field("name", &KitData::name);
        d.Field("pieces", &KitData::pieces);
    }
};

// No file writes this number, so it marks an index left out.
constexpr int kNoIndex = std::numeric_limits<int>::min();

struct SetData {
    int index = kNoIndex;
    std::string title;  // for the designers; the game does not read it
    float spwanPosi = kUnset;
    // A set that leaves this out passes the loader's order check with any spwanPosi above -100.
    float lastPosi = -100.0f;
    std::vector<std::string> kits;
    std::vector<PieceData> pieces;
    std::vector<GroupData> random;
    static void Describe(plat::json::Schema<SetData>& d) {
        d.Field("index", &SetData::index).AtLeast(0);  // the loader knows how many sets there are
        d.Field("title", &SetData::title).Optional();
        d.Field("spwanPosi", &SetData::spwanPosi);
        d.Field("lastPosi", &SetData::lastPosi).Optional();
        d.Field("kits", &SetData::kits).Optional();
        d.Field("pieces", &SetData::pieces).Optional();
        d.Field("random", &SetData::random).Optional();
    }
};

// Keys without Optional are required when --check-data audits the file; the about list at
// the top of the file and its README say which is which.
struct TrackSetsData {
    std::vector<std::string> about;  // notes for the designers
    std::vector<ColourData> palette;
    std::vector<KitData> kits;
    std::vector<SetData> sets;
    static void Describe(plat::json::Schema<TrackSetsData>& d) {
        d.Field("about", &TrackSetsData::about).Optional();
        d.Field("palette", &TrackSetsData::palette);
        d.Field("kits", &TrackSetsData::kits).Optional();
        d.Field("sets", &TrackSetsData::sets);
    }
};

// ---- the layouts as the builders use them ----

enum class Kind { Floor, Prop, Building, Obstacle, Ammo, Flipper, Glass, Train, Spot };

// One row of defaults and demands for a kind. A piece in the file needs to write just what differs
// from its row.
struct KindRule {
    std::string_view key;
    Kind kind;
    std::string_view name;  // the object's name unless the piece names it
    bool fixedName;         // other parts of the game find these objects by name
    std::string_view tag;
    bool onGround;   // "at" is the middle of the box's foot
    bool needsSize;  // otherwise `size` is the default
    plat::Vec3 size;
    std::string_view mesh;
    std::string_view picture;  // what the mesh wears, tinted by the colour; none for plain colour
};

// A new kind needs a value in Kind, a row here and a case in BuildPiece. Keep the count equal to
// the rows: a spare element would be zero-filled, and its empty key would match a piece whose kind
// is empty.
constexpr std::array<KindRule, 9> kKinds = {{
    {"floor", Kind::Floor, "Floor", false, "Untagged", true, true, {}, "box", ""},
    {"prop", Kind::Prop, "Prop", false, "Untagged", true, true, {}, "box", ""},
    {"building", Kind::Building, "Building", false, world::BuildingsTag, true, true, {}, "box", ""},
    {"obstacle", Kind::Obstacle, "Obstacle", false, world::BuildingsTag, true, true, {}, "box", ""},
    {"ammo", Kind::Ammo, "Ammo", false, world::AmmoTag, false, false, {1.5f, 1.5f, 1.5f}, mesh::kAmmoCrate,
     "ammo_crate"},
    {"flipper", Kind::Flipper, "Flipper", false, world::FlipperTag, false, false, {2, 2, 2}, mesh::kFlipperHoop,
     "flipper_hoop"},
    {"glass", Kind::Glass, kGlassPaneName, true, "Untagged", false, false, {6, 6, 0.3f}, "quad", ""},
    {"train", Kind::Train, "Train", true, world::BuildingsTag, false, false, {3, 3, 20}, mesh::kTrain, "train"},
    {"spot", Kind::Spot, "", true, "Untagged", false, false, {}, "", ""},
}};

// The tags a piece may ask for; any other is refused by OnePiece.
constexpr std::array<std::string_view, 4> kTags = {"Untagged", world::BuildingsTag, world::AmmoTag,
                                                   world::FlipperTag};
constexpr auto kMeshes = mesh::kAll;

template <class A>
bool Contains(const A& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Joins names for error messages, as in "left, right"; no names give an empty string.
template <class A>
std::string Listed(const A& names) {
    std::string out;
    for (std::string_view n : names) out += (out.empty() ? "" : ", ") + std::string(n);
    return out;
}

std::string KindList() {
    std::vector<std::string_view> keys;
    for (const auto& k : kKinds) keys.push_back(k.key);
    return Listed(keys);
}

// A piece with its defaults filled in and its materials resolved, so building a copy needs no
// further lookup or check.
struct Piece {
    Kind kind = Kind::Prop;
    std::string name, tag, mesh;
    plat::Vec3 position;  // the middle of the piece, in the set's space
    plat::Vec3 size;
    // Set for trains; other kinds keep false.
    bool leftSide = false;
    std::shared_ptr<const plat::Material> material;
    std::shared_ptr<const plat::Material> trackMaterial;  // a train's: what its tracks wear
    // A view, not a copy, so it must point at text that outlives the layout. TrackFor returns the
    // mesh constants.
    std::string_view trackMesh;                            // and which length of them
};

// Alternatives keep the file's order, each as a name with its pieces. MakeTemplate builds them all
// and lists them in the group's spawner.
struct Group {
    std::string name;
    std::vector<std::pair<std::string, std::vector<Piece>>> alternatives;
};

// Everything a template needs for one set. MakeTemplate holds it as shared const data, so copies
// of the set read the same layout.
struct SetLayout {
    int index = 0;
    float spwanPosi = 0;
    float lastPosi = 0;
    std::vector<Piece> pieces;
    std::vector<Group> groups;
};

// An alpha of exactly 1 keeps the material's default state; anything lower, such as 0.5, also gets
// the blending settings below.
std::shared_ptr<const plat::Material> MakeMaterial(const std::string& name, plat::Color c) {
    auto m = std::make_shared<plat::Material>();
    m->name = "TrackSets/" + name;
    m->color = c;
    if (c.a < 1.0f) {  // see-through, blended over what lies behind it
        m->SetInt("_SrcBlend", 5);
        m->SetInt("_DstBlend", 10);
        m->SetInt("_ZWrite", 0);
        m->EnableKeyword("_ALPHABLEND_ON");
        m->renderQueue = 3000;
    }
    return m;
}

// Checks the designers' data and turns it into layouts. Keeps the first problem only, as
// one line in the JSON reader's own form, so a fix is found by its key.
class Loader {
public:
    // Empty until something fails. LoadLayouts passes it on as its result.
    std::string error;

    // The order matters: kit pieces look up palette colours, and sets look up both. The && stops
    // at the first failure, which can leave some layouts in out, so callers must drop them when
    // this returns false. Use a fresh Loader for each load, because the palette and kit names stay
    // remembered and would count as duplicates the second time.
    bool Load(const TrackSetsData& data, int setCount, std::vector<SetLayout>& out) {
        return Palette(data.palette) && Kits(data.kits) && Sets(data.sets, setCount, out);
    }

private:
    // Returns false so that a check can report and leave in one statement. A bad third colour
    // reads as the file name, then key "palette[2].rgba", then the complaint.
    bool Fail(const std::string& key, const std::string& what) {
        if (error.empty()) error = fmt::format("{}: key \"{}\": {}", kTrackSetsFile, key, what);
        return false;
    }

    bool Palette(const std::vector<ColourData>& palette) {
        for (std::size_t i = 0; i < palette.size(); ++i) {
            const ColourData& c = palette[i];
            const std::string key = fmt::format("palette[{}]", i);
            if (c.name.empty()) return Fail(key + ".name", "missing");
            if (materials_.count(c.name))
                return Fail(key + ".name", fmt::format("\"{}\" is in the palette twice", c.name));
            const auto& v = c.rgba;
            // The test is written as "not inside the range" so that NaN fails it too.
            if (v.size() != 4 || std::any_of(v.begin(), v.end(), [](float f) { return !(f >= 0 && f <= 1); }))
                return Fail(key + ".rgba", "expected [red, green, blue, alpha], each from 0 to 1");
            materials_[c.name] = MakeMaterial(c.name, {v[0], v[1], v[2], v[3]});
        }
        return true;
    }

    // Resolves a kit's pieces once; sets then copy the finished pieces. A kit cannot refer to
    // another kit.
    bool Kits(const std::vector<KitData>& kits) {
        for (std::size_t i = 0; i < kits.size(); ++i) {
            const std::string key = fmt::format("kits[{}]", i);
            if (kits[i].name.empty()) return Fail(key + ".name", "missing");
            // Must come before the kits_[...] below, which creates the entry and would make this
            // test true for a first use.
            if (kits_.count(kits[i].name))
                return Fail(key + ".name", fmt::format("a second kit named \"{}\"", kits[i].name));
            if (!Pieces(kits[i].pieces, key + ".pieces", kits_[kits[i].name])) return false;
        }
        return true;
    }

    // Accepts the sets in any file order, but each number from 0 to setCount - 1 must appear
    // exactly once. With a count of 19 that means 0 to 18.
    bool Sets(const std::vector<SetData>& sets, int setCount, std::vector<SetLayout>& out) {
        std::map<int, std::size_t> seen;  // set number -> position in the file
        for (std::size_t i = 0; i < sets.size(); ++i) {
            const SetData& s = sets[i];
            const std::string key = fmt::format("sets[{}]", i);
            // Tested before the range, so a missing key is called missing instead of being
            // reported as a huge negative number.
            if (s.index == kNoIndex) return Fail(key + ".index", "missing: the set number this layout is for");
            if (s.index < 0 || s.index >= setCount)
                return Fail(key + ".index", fmt::format("expected a set number from 0 to {}, found {}",
                                                        setCount - 1, s.index));
            if (auto it = seen.find(s.index); it != seen.end())
                return Fail(key + ".index",
                            fmt::format("set {} is already laid out at sets[{}]", s.index, it->second));
            seen[s.index] = i;
            if (std::isnan(s.spwanPosi))
                return Fail(key + ".spwanPosi", "missing: the z at which the set asks for the next one");
            // Equal values are refused as well: with lastPosi at -100, a spwanPosi of -100 fails
            // and -99 passes.
            if (!(s.spwanPosi > s.lastPosi))
                return Fail(key + ".spwanPosi",
                            fmt::format("{} must lie beyond lastPosi ({})", s.spwanPosi, s.lastPosi));

            SetLayout layout{s.index, s.spwanPosi, s.lastPosi, {}, {}};
            // Kit pieces go in first, in the order the kits are listed, and the set's own pieces
            // follow. Naming a kit twice adds its pieces twice.
            for (std::size_t k = 0; k < s.kits.size(); ++k) {
                auto kit = kits_.find(s.kits[k]);
                if (kit == kits_.end())
                    return Fail(fmt::format("{}.kits[{}]", key, k),
                                fmt::format("no kit named \"{}\"", s.kits[k]));
                layout.pieces.insert(layout.pieces.end(), kit->second.begin(), kit->second.end());
            }
            if (!Pieces(s.pieces, key + ".pieces", layout.pieces)) return false;
            for (std::size_t g = 0; g < s.random.size(); ++g) {
                if (!RandomGroup(s.random[g], fmt::format("{}.random[{}]", key, g), layout.groups))
                    return false;
            }
            out.push_back(std::move(layout));
        }
        // Numbers out of range and repeats were refused above, so once this loop finds no gap
        // there is exactly one layout per set number.
        for (int n = 0; n < setCount; ++n) {
            if (!seen.count(n))
                return Fail("sets",
                            fmt::format("no layout for set {} (sets 0 to {} are needed)", n, setCount - 1));
        }
        return true;
    }

    // Unnamed alternatives are numbered from zero, so the first is "Option0". An alternative with
    // an empty piece list is accepted and builds an empty object.
    bool RandomGroup(const GroupData& g, const std::string& key, std::vector<Group>& out) {
        if (g.alternatives.size() < 2)
            return Fail(key + ".alternatives", "a random group needs at least two alternatives");
        Group group{g.name.empty() ? "Random" : g.name, {}};
        for (std::size_t a = 0; a < g.alternatives.size(); ++a) {
            const AlternativeData& alt = g.alternatives[a];
            std::vector<Piece> pieces;
            if (!Pieces(alt.pieces, fmt::format("{}.alternatives[{}].pieces", key, a), pieces)) return false;
            group.alternatives.emplace_back(alt.name.empty() ? fmt::format("Option{}", a) : alt.name,
                                            std::move(pieces));
        }
        out.push_back(std::move(group));
        return true;
    }

    // Appends to out without clearing it; Sets relies on that to put a set's own pieces behind
    // those of its kits.
    bool Pieces(const std::vector<PieceData>& pieces, const std::string& key, std::vector<Piece>& out) {
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            Piece p;
            if (!OnePiece(pieces[i], fmt::format("{}[{}]", key, i), p)) return false;
            out.push_back(std::move(p));
        }
        return true;
    }

    // Accepts exactly three numbers, and leaves out untouched on failure so that a default already
    // there survives.
    bool Vector(const std::vector<float>& v, const std::string& key, std::string_view what, plat::Vec3& out) {
        if (v.size() != 3) return Fail(key, fmt::format("expected {}, found {} numbers", what, v.size()));
        out = {v[0], v[1], v[2]};
        return true;
    }

    // Resolves one piece in steps: the kind's row first, then name, tag, mesh and size against
    // that row, then the place, and last the material. On failure p may be half filled, and Pieces
    // does not store it.
    bool OnePiece(const PieceData& d, const std::string& key, Piece& p) {
        auto rule =
            std::find_if(kKinds.begin(), kKinds.end(), [&](const KindRule& r) { return r.key == d.kind; });
        if (rule == kKinds.end())
            return Fail(key + ".kind", fmt::format("unknown kind \"{}\" (one of {})", d.kind, KindList()));
        p.kind = rule->kind;

        // A spot's row has no usable default name, so the file has to pick one from the list.
        if (rule->kind == Kind::Spot) {
            if (!Contains(kEnemySpotNames, d.name))
                return Fail(key + ".name", fmt::format("a spot is named one of {}", Listed(kEnemySpotNames)));
        } else if (rule->fixedName && !d.name.empty() && d.name != rule->name) {
            return Fail(key + ".name", fmt::format("a {} is always named \"{}\"", rule->key, rule->name));
        }
        p.name = d.name.empty() ? std::string(rule->name) : d.name;

        if (!d.tag.empty() && !Contains(kTags, d.tag))
            return Fail(key + ".tag", fmt::format("unknown tag \"{}\" (one of {})", d.tag, Listed(kTags)));
        p.tag = d.tag.empty() ? std::string(rule->tag) : d.tag;

        if (!d.mesh.empty() && !Contains(kMeshes, d.mesh))
            return Fail(key + ".mesh",
                        fmt::format("unknown mesh \"{}\" (one of {})", d.mesh, Listed(kMeshes)));
        p.mesh = d.mesh.empty() ? std::string(rule->mesh) : d.mesh;
        const std::string picture = d.picture.empty() ? std::string(rule->picture) : d.picture;

        // The row's size stands unless the file gives one. A train with no size is 3 by 3 by 20,
        // while a building with none is refused.
        p.size = rule->size;
        if (!d.size.empty()) {
            if (!Vector(d.size, key + ".size", "[width, height, depth]", p.size)) return false;
            if (!(p.size.x > 0 && p.size.y > 0 && p.size.z > 0))
                return Fail(key + ".size", "every side must be above 0");
        } else if (rule->needsSize) {
            return Fail(key + ".size", fmt::format("missing: a {} needs [width, height, depth]", rule->key));
        }

        // A train takes a side and a z in place of a point. Its root sits at x 0 and y 0, and the
        // animated body beneath it supplies the rest, so an "at" would be misleading and is
        // refused.
        if (rule->kind == Kind::Train) {
            if (!d.at.empty()) return Fail(key + ".at", "a train is placed by side and z");
            if (d.side != "left" && d.side != "right")
                return Fail(key + ".side", "expected \"left\" or \"right\"");
            if (std::isnan(d.z)) return Fail(key + ".z", "missing: where along the set the train runs");
            p.leftSide = d.side == "left";
            p.position = {0, 0, d.z};
            p.trackMesh = TrackFor(key, p.leftSide, d.z);
        } else {
            if (d.at.empty())
                return Fail(key + ".at", fmt::format("missing: where the {} stands", rule->key));
            if (!Vector(d.at, key + ".at", "[x, y, z]", p.position)) return false;
            // Lifts the foot to the middle, since meshes and boxes are scaled about their centre.
            // A box 4 high written at y 0 ends up at y 2.
            if (rule->onGround) p.position.y += p.size.y * 0.5f;
        }

        // Spots have no look, so they need no palette colour.
        if (rule->kind == Kind::Spot) return true;
        // With no colour given, the kind's key is the palette name: an "ammo" piece looks for a
        // palette entry called "ammo".
        const std::string colour = d.colour.empty() ? std::string(rule->key) : d.colour;
        auto m = materials_.find(colour);
        if (m == materials_.end()) {
            if (d.colour.empty())
                return Fail(
                    key + ".colour",
                    fmt::format("missing, and the palette has no \"{}\" entry to fall back on", colour));
            return Fail(key + ".colour", fmt::format("\"{}\" is not in the palette", colour));
        }
        // With no picture from the file or the row, the piece shares the palette's plain material.
        p.material = picture.empty() ? m->second : Pictured(m->second, colour, picture);
        // The tracks are steel and concrete, painted on the balconies' picture, in the train's tint.
        if (rule->kind == Kind::Train) p.trackMaterial = Pictured(m->second, colour, std::string(kTrackPicture));
        return true;
    }

    // The tracks that run the set's length under a train at `z` on its side: the set's middle
    // lies along the train's own z (a left-hand train is turned round). The tracks come in a
    // few such places; a train elsewhere gets the nearest, which reaches a little out of its
    // set, and says so.
    static std::string_view TrackFor(const std::string& key, bool left, float z) {
        struct Laid {
            float middle;
            std::string_view mesh;
        };
        // Where the middle of each track mesh lies along the train's own z.
        static constexpr Laid kLaid[] = {
            {0, mesh::kTrainTrack}, {-15, mesh::kTrainTrackBehind15}, {-20, mesh::kTrainTrackBehind20}};
        // The set's middle is at z 50, which a train at z sees at 50 - z; turning the train round
        // flips the sign. A right-hand train at z 65 and a left-hand one at z 35 both give -15 and
        // get the mesh laid for that.
        const float middle = left ? z - 50 : 50 - z;
        const Laid* best = &kLaid[0];
        // The strict comparison lets the earlier entry win a tie: a middle of -17.5 is 2.5 from
        // both -15 and -20 and keeps -15.
        for (const Laid& l : kLaid)
            if (std::fabs(l.middle - middle) < std::fabs(best->middle - middle)) best = &l;
        // The small tolerance absorbs float rounding. A right-hand train at z 60 needs a middle of
        // -10, so it gets the -15 tracks and a warning that they are 5 m off. The load still
        // succeeds.
        if (std::fabs(best->middle - middle) > 0.01f)
            plat::log::Warn(kLogTag, "{}: no tracks end at the set's ends for a {} train at z {}; it gets {}, {} m off",
                            key, left ? "left" : "right", z, best->mesh, std::fabs(best->middle - middle));
        return best->mesh;
    }

    // The palette colour's material wearing a picture, made once per pair.
    std::shared_ptr<const plat::Material> Pictured(const std::shared_ptr<const plat::Material>& plain,
                                                   const std::string& colour, const std::string& picture) {
        // A train with default colour and picture takes two entries, "train+train" for its body
        // and "train+balcony" for its tracks. Later trains in the same colour reuse them.
        auto& slot = pictured_[colour + "+" + picture];
        if (!slot) {
            // Works on a copy, because other pieces share the plain material. The copy keeps its
            // tint and any blending.
            auto m = std::make_shared<plat::Material>(*plain);
            m->name += "+" + picture;
            m->SetTexture("_MainTex", picture);
            slot = std::move(m);
        }
        return slot;
    }

    // Palette name to plain material, filled by Palette before any piece is resolved.
    std::map<std::string, std::shared_ptr<const plat::Material>, std::less<>> materials_;
    // Kit name to finished pieces, which Sets copies into each layout that lists the kit.
    std::map<std::string, std::vector<Piece>, std::less<>> kits_;
    std::map<std::string, std::shared_ptr<const plat::Material>, std::less<>> pictured_;
};

// ---- building a copy ----

void AddLook(plat::GameObject& o, const Piece& p) {
    // The material is shared, not copied, so a change made to it would show on all the pieces that
    // wear it.
    auto& r = o.AddComponent<plat::MeshRenderer>();
    r.mesh = p.mesh;
    r.sharedMaterial = p.material;
}

// Buildings, obstacles and train bodies get solid boxes; ammo, flippers and glass get triggers.
void AddBox(plat::GameObject& o, bool trigger) { o.AddComponent<plat::BoxCollider>().isTrigger = trigger; }

// Splits a train in two: the unscaled root carries the tracks, the animator and TrainActions,
// while the child "Body" carries the tag, the size, the look and the collider. Scaling the root
// instead would stretch the tracks as well.
void BuildTrain(plat::GameObject& train, const Piece& p,
                const std::shared_ptr<const plat::AnimGraph>& graph) {
    // The graph's tracks lie on the right; a left-hand train is the same train turned
    // round, so it also runs the other way, away from the hero.
    if (p.leftSide) train.transform().SetLocalRotation(plat::Quat::Euler(0, 180, 0));
    // Its tracks turn with it; they are built in metres, as the root is not scaled, the
    // length of the set wherever the train stands in it, and no collider: the hero never
    // reaches them.
    auto& track = train.AddComponent<plat::MeshRenderer>();
    track.mesh = std::string(p.trackMesh);
    track.sharedMaterial = p.trackMaterial;
    auto& anim = train.AddComponent<plat::Animator>();
    anim.SetGraph(graph);
    // TrainActions keeps a plain pointer to the animator on the same object, so the animator has
    // to be added first.
    train.AddComponent<TrainActions>().anim = &anim;
    auto& body = train.CreateChild("Body");
    body.SetTag(p.tag);
    body.transform().SetLocalPosition(kTrainRest);
    body.transform().SetLocalScale(p.size);
    AddLook(body, p);
    AddBox(body, false);
}

// Adds one child under parent, placed in the parent's space so that it moves along with the set.
// Trains and spots leave early; the other kinds share the scale and look, then get their own parts
// in the switch.
void BuildPiece(plat::GameObject& parent, const Piece& p,
                const std::shared_ptr<const plat::AnimGraph>& trainGraph, const PieceHooks& hooks) {
    auto& o = parent.CreateChild(p.name);
    o.transform().SetLocalPosition(p.position);
    if (p.kind == Kind::Train) {
        BuildTrain(o, p, trainGraph);
        return;
    }
    o.SetTag(p.tag);
    if (p.kind == Kind::Spot) {
        // The hook is optional and receives the object already named, placed and tagged. It has no
        // mesh and its scale is left alone, so whatever the hook hangs on it is not stretched.
        if (hooks.enemySpot) hooks.enemySpot(o);
        return;
    }
    // Unit meshes and unit boxes, scaled to the piece.
    o.transform().SetLocalScale(p.size);
    AddLook(o, p);
    // There is no default case, so a new kind has to be listed here. Trains and spots have already
    // returned, and appear only to complete the list.
    switch (p.kind) {
        case Kind::Building:
        case Kind::Obstacle:
            AddBox(o, false);
            break;
        case Kind::Ammo: {
            AddBox(o, true);
            // The source is added before Ammo because Ammo is given its address.
            auto& source = o.AddComponent<plat::AudioSource>();
            auto& ammo = o.AddComponent<Ammo>();
            ammo.audioScr = &source;
            ammo.pickUpClip = {std::string(kAmmoPickUpClip), kAmmoClipLength};
            break;
        }
        case Kind::Flipper:
            AddBox(o, true);
            o.AddComponent<FlipperBox>();
            break;
        case Kind::Glass:
            AddBox(o, true);
            // Called last, when the pane already has its tag, size, look and trigger box.
            if (hooks.glass) hooks.glass(o);
            break;
        case Kind::Floor:
        case Kind::Prop:
        case Kind::Train:
        case Kind::Spot:
            break;
    }
}

// The build function holds the layout and the train graph by shared pointer and the hooks by
// value, so the template stays usable after BuildSetTemplates has returned. Each run of it fills a
// new root from the same unchanging layout.
plat::Template MakeTemplate(std::shared_ptr<const SetLayout> layout,
                            std::shared_ptr<const plat::AnimGraph> trainGraph, PieceHooks hooks) {
    std::string name = fmt::format("Set{}", layout->index);
    return {std::move(name), [layout, trainGraph, hooks](plat::GameObject& root) {
                auto& moves = root.AddComponent<BuildingsMovements>();
                moves.spwanPosi = layout->spwanPosi;
                moves.lastPosi = layout->lastPosi;
                for (const Piece& p : layout->pieces) BuildPiece(root, p, trainGraph, hooks);
                for (const Group& g : layout->groups) {
                    auto& holder = root.CreateChild(g.name);
                    auto& spawner = holder.AddComponent<RandomSpawner>();
                    // Drops whatever the list starts with, so that it holds exactly this group's
                    // alternatives in file order.
                    spawner.objects.clear();
                    for (const auto& [altName, pieces] : g.alternatives) {
                        auto& alt = holder.CreateChild(altName);
                        for (const Piece& p : pieces) BuildPiece(alt, p, trainGraph, hooks);
                        // The spawner does not own the alternative; it points at a child of its
                        // own holder.
                        spawner.objects.emplace_back(&alt);
                    }
                }
            }};
}

// Logs the reason and gives back an empty list, so a caller sees either all the sets or none.
std::vector<plat::Template> Refuse(const std::string& why) {
    plat::log::Error(kLogTag, "{}; no track sets are built", why);
    return {};
}

// Reads and checks the layouts and the train graph; the first problem as one line.
std::string LoadLayouts(const plat::TextAssets& assets, std::vector<SetLayout>& layouts,
                        std::shared_ptr<const plat::AnimGraph>& trainGraph) {
    // An empty string from this function means success. The text, its records, the layouts and the
    // train graph are checked in that order, and the first failure ends the load.
    auto text = assets.LoadText(kTrackSetsAsset);
    if (!text) return fmt::format("{}: cannot be loaded (text asset \"{}\")", kTrackSetsFile, kTrackSetsAsset);
    auto data = plat::json::ReadRecord<TrackSetsData>(*text, kTrackSetsFile);
    if (!data.ok()) return data.error();
    Loader loader;
    if (!loader.Load(data.value(), SetTemplateCount(), layouts)) return loader.error;

    auto train = plat::LoadAnimGraph(assets, kTrainGraphAsset);
    if (!train.ok()) return train.error;
    // A negative result means the graph has no such parameter, so it is tested before being used
    // as an index. A parameter of that name with another type is refused too.
    const int inner = train.graph->FindParameter(world::InnerBool);
    if (inner < 0 ||
        train.graph->parameters()[static_cast<std::size_t>(inner)].type != plat::AnimParamType::Bool)
        return fmt::format("{}: key \"parameters\": no bool \"{}\" for a train to choose its track by",
                           kTrainGraphAsset, world::InnerBool);
    // Assigned after all the checks, so a failed load leaves the caller's graph null.
    trainGraph = train.graph;
    return {};
}

}  // namespace

// Hooks are copied into each template and run later, when a set is built, so whatever they capture
// must still be alive then.
std::vector<plat::Template> BuildSetTemplates(const plat::TextAssets& assets, PieceHooks hooks) {
    std::vector<SetLayout> layouts;
    std::shared_ptr<const plat::AnimGraph> trainGraph;
    if (std::string why = LoadLayouts(assets, layouts, trainGraph); !why.empty()) return Refuse(why);
    // The file may list sets in any order. The loader has ensured that each number occurs once, so
    // after sorting, position n holds set n, which anything indexing the templates by set number
    // depends on.
    std::sort(layouts.begin(), layouts.end(),
              [](const SetLayout& a, const SetLayout& b) { return a.index < b.index; });
    std::vector<plat::Template> templates;
    templates.reserve(layouts.size());
    // Moves each layout into its template; the local list is left with emptied entries and is not
    // used again.
    for (auto& layout : layouts)
        templates.push_back(MakeTemplate(std::make_shared<const SetLayout>(std::move(layout)), trainGraph, hooks));
    return templates;
}

// Builds no templates and logs no refusal: the layouts are loaded just to learn whether the game
// would refuse them, and the answer comes back as lines.
std::vector<std::string> CheckTrackSets(const plat::TextAssets& assets) {
    std::vector<SetLayout> layouts;
    std::shared_ptr<const plat::AnimGraph> trainGraph;
    const std::string refused = LoadLayouts(assets, layouts, trainGraph);
    std::vector<plat::json::Fault> audit;
    // Loader stops at its first problem, while the audit goes through the record's schema. If the
    // text cannot be loaded, the audit stays empty and the refusal alone is reported.
    if (auto text = assets.LoadText(kTrackSetsAsset))
        audit = plat::json::AuditRecord<TrackSetsData>(*text, kTrackSetsFile);
    // A refusal is turned into the audit's own fault form first, so both can be merged into one
    // list.
    return plat::json::MergeFaults(audit, refused.empty() ? std::vector<plat::json::Fault>{}
                                                          : plat::json::FaultsOfLines({refused}));
}

}  // namespace game
