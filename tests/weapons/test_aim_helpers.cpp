// The small aiming helpers: the highlight that its animation removes, the spinning target
// marker, the shooting area's diagnostic, and the decorators' components.
#include "test_aim_scene.h"
#include "content/glass_pane.h"
#include "platform/anim/anim_graph.h"
#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "weapons/enemy_highlight.h"
#include "weapons/korvu_curser.h"
#include "weapons/shooter_collider.h"
#include "weapons/shooting_area_tap.h"
#include "weapons/target_total.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>

namespace {

using plat::GameObject;

// An empty scene; tests add their objects after it loads.
struct PlainScene {
    // The engine keeps a reference to the registry, so the registry is declared first and is
    // therefore destroyed last.
    plat::SceneRegistry registry;
    std::unique_ptr<plat::Engine> engine;
    aimtest::ScriptedPresses* input = nullptr;
    explicit PlainScene(std::uint64_t seed = 1) {
        registry.Add("Plain", [](plat::Scene&) {});
        plat::EngineOptions opt;
        opt.seed = seed;
        opt.assetsDir = RV_ASSET_DIR;
        engine = std::make_unique<plat::Engine>(registry, opt);
        auto in = std::make_unique<aimtest::ScriptedPresses>();
        // The raw pointer is taken before the move hands ownership to the engine, and it is valid
        // only as long as the engine keeps this source.
        input = in.get();
        engine->SetInputSource(std::move(in));
        engine->LoadSceneNow("Plain");
    }
    plat::Scene& scene() { return *engine->scene(); }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) engine->Step();
    }
};

TEST(EnemyHighlight, ItsAnimationRemovesItsObjectAtTheEnd) {
    PlainScene w;
    auto& glow = w.scene().CreateObject("HighlightGlow");
    // The graph has one state of 0.2 s with an event at its end, normalized time 1.0, that calls
    // DestroyThisObj on the highlight.
    glow.AddComponent<plat::Animator>().SetGraph(plat::AnimGraphBuilder("Highlight")
                                                     .State("Glow", 0.2f)
                                                     .Event(1.0f, "DestroyThisObj")
                                                     .Build()
                                                     .graph);
    glow.AddComponent<game::EnemyHighlight>();
    const plat::Handle<GameObject> alive(&glow);
    // Three frames are 0.1 s, half of the glow, so the object must still be there. The six that
    // follow bring the total to 0.3 s, past the end.
    w.Step(3);
    EXPECT_TRUE(alive);
    w.Step(6);  // 0.2 s at the default 30 frames a second
    EXPECT_FALSE(alive);
}

TEST(TargetTotal, TurnsAboutItsOwnZByAFreshWholeNumberOfDegreesEachFrame) {
    constexpr std::uint64_t kSeed = 11;
    PlainScene w(kSeed);
    auto& marker = w.scene().CreateObject("TargetMarker");
    marker.transform().SetLocalEulerAngles({0, 0, 30});
    marker.AddComponent<game::TargetTotal>();

    // This generator repeats the engine's draws from the same seed, so the expected turns are
    // known in advance. One extra draw anywhere in the scene would put the two out of step.
    plat::Random same(kSeed);  // nothing else in the scene draws
    int expected = 30;
    int distinct = 0, last = -1;
    for (int frame = 0; frame < 20; ++frame) {
        const int turn = same.Range(0, 360);
        // Counts the frames whose turn differs from the one before, the first included because
        // last starts at -1. It guards against a marker that spins at a constant rate.
        distinct += turn != last;
        last = turn;
        // Turns add up and wrap at a full circle: from 30, a turn of 350 gives 380 and so 20.
        expected = (expected + turn) % 360;
        w.Step();
        // After a turn by some angle about z, the right vector is that angle's cosine and sine, so
        // atan2 recovers it. Its range is -180 to 180, and adding 360 before fmod maps -90 to 270.
        const plat::Vec3 right = marker.transform().right();
        const float angle = std::atan2(right.y, right.x) * 180.0f / 3.14159265f;
        EXPECT_NEAR(std::fmod(angle + 360.0f, 360.0f), static_cast<float>(expected), 0.05f) << frame;
        EXPECT_NEAR(marker.transform().forward().z, 1.0f, 1e-5f) << "only z turns";
    }
    EXPECT_GT(distinct, 10);
}

TEST(ShootingArea, NotesOnlyPressesThatBeginOnItsObject) {
    PlainScene w;
    auto& area = w.scene().CreateObject("ShootingArea");
    area.AddComponent<game::ShootingArea>();
    auto& elsewhere = w.scene().CreateObject("Elsewhere");
    w.Step();

    plat::log::Capture logs;
    // Plays one scripted frame. The source clears the press and its target after sampling them, so
    // both are set anew on each call.
    auto frame = [&](bool began, bool held, bool released, GameObject* on) {
        plat::InputState s;
        s.pressBegan = began;
        s.pressHeld = held;
        s.pressReleased = released;
        w.input->next = s;
        w.input->onObject = on;
        w.Step();
    };
    // A full press on the area, from begin through hold to release, may log once. The press on the
    // other object that follows must add nothing.
    frame(true, true, false, &area);
    frame(false, true, false, nullptr);
    frame(false, false, true, nullptr);
    frame(true, true, false, &elsewhere);
    frame(false, false, true, nullptr);
    EXPECT_EQ(logs.Count("tapped"), 1);
}

TEST(AimDecorators, MarkTheShooterVolumeAndGiveTheCrosshairItsKick) {
    PlainScene w;
    auto& volume = w.scene().CreateObject("ShooterVolume");
    game::DecorateShooterVolume(volume);
    EXPECT_NE(volume.GetComponent<game::ShooterCollider>(), nullptr);

    auto& cross = w.scene().CreateObject("Crosshair");
    auto& anim = cross.AddComponent<plat::Animator>();
    game::DecorateCrosshair(cross);
    // The component gets a frame to run before its animator reference is read.
    w.Step();
    const auto* kick = cross.GetComponent<game::KorvuCurser>();
    ASSERT_NE(kick, nullptr);
    EXPECT_EQ(kick->anim.Get(), &anim);
}

}  // namespace
