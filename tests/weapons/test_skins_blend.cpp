// The four blend modes of the standard lit material, and the component that draws its
// object see-through exactly while the run controller's gameStartAgain is set.
#include "platform/core/render.h"
#include "run/test_world_scene.h"
#include "weapons/restart_again_mode.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <set>
#include <string>

namespace {

using game::RestartAgainMode;

// Checks that switching a material's blend mode writes one complete set of blend values, keywords
// and queue, and that the run component applies the right set on each frame. Read gathers the
// seven affected values into one comparable record, so a single comparison covers a whole mode.
// The first tests call the switch directly on loose materials; the others step a scene in which
// two renderers start from one material and only one is switched.
struct Written {
    int src, dst, zWrite;
    bool alphaTest, alphaBlend, premultiply;
    int queue;
    friend bool operator==(const Written&, const Written&) = default;
};

// A value that was never set reads as 0 and a keyword as off, so an untouched material also gives
// a full record.
Written Read(const plat::Material& m) {
    return {m.GetInt("_SrcBlend"),
            m.GetInt("_DstBlend"),
            m.GetInt("_ZWrite"),
            m.IsKeywordEnabled("_ALPHATEST_ON"),
            m.IsKeywordEnabled("_ALPHABLEND_ON"),
            m.IsKeywordEnabled("_ALPHAPREMULTIPLY_ON"),
            m.renderQueue};
}

// Two starting points, so that every value is seen being written, not just left alone.
plat::Material Blank() { return {}; }
// The value 7 and the queue 1234 occur in no mode, and all three keywords are on. A mode that
// forgets to write a value or clear a keyword therefore leaves a visible trace.
plat::Material Opposite() {
    plat::Material m;
    for (const char* p : {"_SrcBlend", "_DstBlend", "_ZWrite"}) m.SetInt(p, 7);
    for (const char* k : {"_ALPHATEST_ON", "_ALPHABLEND_ON", "_ALPHAPREMULTIPLY_ON"}) m.EnableKeyword(k);
    m.renderQueue = 1234;
    return m;
}

TEST(BlendModes, EachModeWritesItsRow) {
    struct Row {
        int mode;
        Written expect;
    };
    const Row rows[] = {
        {RestartAgainMode::Opaque, {1, 0, 1, false, false, false, -1}},
        {RestartAgainMode::Cutout, {1, 0, 1, true, false, false, 2450}},
        {RestartAgainMode::Fade, {5, 10, 0, false, true, false, 3000}},
        {RestartAgainMode::Transparent, {1, 10, 0, false, false, true, 3000}},
    };
    for (const Row& r : rows) {
        for (plat::Material m : {Blank(), Opposite()}) {
            // The starting point is told from the keyword set, so this has to come before
            // _NORMALMAP is inserted.
            SCOPED_TRACE(testing::Message() << "mode " << r.mode
                                            << (m.keywords.empty() ? " from blank" : " from opposite"));
            // A texture and a foreign keyword stand for everything a mode must leave alone.
            m.SetTexture("_MainTex", "kept");
            m.keywords.insert("_NORMALMAP");
            RestartAgainMode::ChangeRenderMode(m, r.mode);
            EXPECT_EQ(Read(m), r.expect);
            EXPECT_EQ(m.GetTexture("_MainTex"), "kept");
            EXPECT_TRUE(m.IsKeywordEnabled("_NORMALMAP"));
            EXPECT_EQ(m.color, plat::Color{}) << "the colour is not part of a mode";
        }
    }
    // The numbers are pinned because ChangeRenderMode takes a plain int.
    EXPECT_EQ(RestartAgainMode::Opaque, 0);
    EXPECT_EQ(RestartAgainMode::Cutout, 1);
    EXPECT_EQ(RestartAgainMode::Fade, 2);
    EXPECT_EQ(RestartAgainMode::Transparent, 3);
}

TEST(BlendModes, AnyOtherValueChangesNothing) {
    // Both neighbours of the valid range 0 to 3, and the extremes of int.
    for (const int mode : {-1, 4, 5, 1000, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(mode);
        plat::Material m = Opposite();
        RestartAgainMode::ChangeRenderMode(m, mode);
        EXPECT_EQ(Read(m), Read(Opposite()));
        // Read sees only the known names; the sizes show that no other value or keyword was added.
        EXPECT_EQ(m.ints.size(), 3u);
        EXPECT_EQ(m.keywords.size(), 3u);
    }
}

// Alpha 50 of 255, about 0.196.
constexpr float kSeeThrough = 50.0f / 255.0f;

// The run scene with one object drawn by RestartAgainMode and one that shares its material.
struct GraceScene : worldtest::WorldScene {
    std::shared_ptr<plat::Material> shared = std::make_shared<plat::Material>();
    plat::Handle<plat::Renderer> switched, neighbour;
    GraceScene()
        : WorldScene([](plat::Scene& s, game::GamePlay&) {
              // Both renderers get the same material object, so a change written into it instead
              // of into a private copy would show on the neighbour.
              auto material = std::make_shared<plat::Material>();
              material->name = "HeroArms";
              auto& a = s.CreateObject("Arms");
              a.AddComponent<plat::MeshRenderer>().sharedMaterial = material;
              a.AddComponent<RestartAgainMode>();
              s.CreateObject("Other").AddComponent<plat::MeshRenderer>().sharedMaterial = material;
          }) {
        // The base constructor has built the scene by now, so both objects can be found.
        switched = scene().Find("Arms")->GetComponent<plat::MeshRenderer>();
        neighbour = scene().Find("Other")->GetComponent<plat::MeshRenderer>();
    }
    const plat::Material& look() { return switched->currentMaterial(); }
    bool SeeThrough() {
        const Written w = Read(look());
        // The mode and the colour must both match: white at the low alpha, blended with depth
        // writes off.
        return w == Written{1, 10, 0, false, false, true, 3000} && look().color == plat::Color{1, 1, 1, kSeeThrough};
    }
    bool Opaque() {
        const Written w = Read(look());
        return w == Written{1, 0, 1, false, false, false, -1} && look().color == plat::Color{1, 1, 1, 1};
    }
};

TEST(RestartAgainMode, SeeThroughExactlyWhileTheRunStartsAgainAndOpaqueTheFrameAfter) {
    GraceScene w;
    ASSERT_TRUE(w.switched->hasOwnMaterial());
    EXPECT_TRUE(w.Opaque()) << "on start";

    w.gp->gameStartAgain = true;
    for (int frame = 0; frame < 3; ++frame) {
        // One step is enough for the flag to take effect, and the look must hold on the following
        // frames too.
        w.Step();
        EXPECT_TRUE(w.SeeThrough()) << frame;
    }
    w.gp->gameStartAgain = false;
    w.Step();
    EXPECT_TRUE(w.Opaque());

    const plat::Renderer& other = *w.neighbour;
    EXPECT_FALSE(other.hasOwnMaterial());
    // The neighbour still reads as a material no mode was ever written to. Opaque would have given
    // 1, 0, 1 for the first three values.
    EXPECT_EQ(Read(other.currentMaterial()), (Written{0, 0, 0, false, false, false, -1}));
    EXPECT_EQ(other.currentMaterial().color, plat::Color{});
}

TEST(RestartAgainMode, RewritesTheModeEveryFrameWhetherOrNotTheFlagChanged) {
    GraceScene w;
    w.gp->gameStartAgain = true;
    w.Step();
    plat::Material& m = w.switched->material();
    // The look is spoiled while the flag stays set. A component that acted only on a change of the
    // flag would leave the cutout mode and the black colour in place.
    RestartAgainMode::ChangeRenderMode(m, RestartAgainMode::Cutout);
    m.color = {0, 0, 0, 1};
    w.Step();
    EXPECT_TRUE(w.SeeThrough());
}

}  // namespace
