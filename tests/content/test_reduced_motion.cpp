// Reduced shake and flashes in the authored run: the crash shake, the flipper roll, the
// tilt roll and the blood overlay are a fifth of their size, and last as long as ever.
#include "content/run_scene.h"
#include "content/scenes.h"
#include "platform/core/device_settings.h"
#include "platform/core/ui.h"
#include "platform/engine/engine.h"
#include "platform/engine/probe.h"
#include "run/game_play.h"
#include "state/pref_keys.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using game::GamePlay;

// Boots an engine with the run scene under one motion setting and finds the objects the tests
// watch. The registry is declared before the engine, so it is destroyed after the engine built on
// it. The raw pointers own nothing: they point into the engine's scene and stay null when the hero
// or a named descendant is not found, so each test asserts on the one it needs first.
struct RunWith {
    plat::SceneRegistry registry;
    std::unique_ptr<plat::Engine> engine;
    GamePlay* gp = nullptr;
    plat::GameObject* rig = nullptr;
    plat::GameObject* shaker = nullptr;
    plat::GameObject* camera = nullptr;
    plat::GameObject* blood = nullptr;

    explicit RunWith(bool reduced, const std::string& script = "") {
        game::RegisterScenes(registry);
        plat::EngineOptions opt;
        opt.seed = 3;
        opt.assetsDir = RV_ASSET_DIR;
        engine = std::make_unique<plat::Engine>(registry, opt);
        plat::DeviceOptions d;
        d.reducedMotion = reduced;
        // Set before the scene loads, so the setting holds from the first frame on.
        engine->device().Set(d);
        engine->prefs().SetInt(game::keys::FirstTime, 1);
        engine->prefs().SetInt(game::keys::RetryMode, 1);  // no jump video: the world moves at once
        auto parsed = plat::ParseInputScript(script);
        EXPECT_TRUE(parsed.errors.empty());
        engine->SetInputSource(std::make_unique<plat::ScriptedInput>(parsed.actions));
        engine->LoadSceneNow(game::kRunScene);
        engine->Run(4);
        gp = GamePlay::instance.Get();
        plat::GameObject* hero = gp ? gp->newPlayer.Get() : nullptr;
        EXPECT_NE(hero, nullptr);
        // A constructor cannot use gtest's ASSERT macros, which return a value, so a missing hero
        // is recorded as a failure and the lookups are skipped. A non-null descendant thus also
        // proves that gp was found.
        if (!hero) return;
        rig = hero->FindDescendant("CamRig");
        shaker = hero->FindDescendant("Shaker");
        camera = hero->FindDescendant("Main Camera");
        blood = hero->FindDescendant("BloodOverlay");
    }
};

// How far a rotation turns from none, in degrees.
float Turn(plat::Quat q) {
    // The absolute value picks the shorter way round, as q and -q are the same rotation: 340
    // degrees has w = cos 170, about -0.985, and reads as 20. The clamp keeps a w rounded to just
    // above 1 from turning acos into NaN.
    const float w = std::min(1.0f, std::abs(q.w));
    return 2.0f * std::acos(w) * plat::kRad2Deg;
}

// The largest offset and the largest turn are kept apart and may come from different frames.
struct Peaks {
    float offset = 0, turn = 0;
    int frames = 0;  // frames with any movement
};

// Steps first and samples after, so whatever starts the effect must be set before the call. Frames
// need not be consecutive to be counted as moving.
template <class Fn>
Peaks Watch(RunWith& r, plat::GameObject& o, int frames, Fn&& moving) {
    Peaks p;
    for (int i = 0; i < frames; ++i) {
        r.engine->Step();
        const plat::Vec3 at = o.transform().localPosition();
        p.offset = std::max(p.offset, std::sqrt(at.x * at.x + at.y * at.y + at.z * at.z));
        p.turn = std::max(p.turn, Turn(o.transform().localRotation()));
        if (moving()) ++p.frames;
    }
    return p;
}

// The ratio checks follow this constant, while the literal alphas of 51 below hold only for a
// scale of a fifth.
constexpr float kScale = plat::kReducedMotionScale;

TEST(ReducedMotion, TheCrashShakeIsSmaller) {
    Peaks peaks[2];
    // The flag doubles as the index: 0 is full motion, 1 is reduced. Each pass builds a fresh
    // engine with the same seed, so the two can be compared as the same run.
    for (const bool reduced : {false, true}) {
        RunWith r(reduced);
        ASSERT_TRUE(r.shaker);
        r.gp->camShake = true;
        auto* shaker = r.shaker;
        peaks[reduced] = Watch(r, *shaker, 40, [shaker] { return Turn(shaker->transform().localRotation()) > 1e-3f; });
    }
    // Without these floors a shake that never started would pass, as zero is within zero of zero.
    ASSERT_GT(peaks[0].turn, 2.0f) << "the full shake turns the helmet";
    ASSERT_GT(peaks[0].offset, 0.1f);
    // The tolerance is 2% of the full peak, so a tenth of the expected value: a full turn of 10
    // degrees expects 2, give or take 0.2.
    EXPECT_NEAR(peaks[1].turn, peaks[0].turn * kScale, peaks[0].turn * 0.02f);
    EXPECT_NEAR(peaks[1].offset, peaks[0].offset * kScale, peaks[0].offset * 0.02f);
}

TEST(ReducedMotion, TheFlipperRollIsSmallerAndAsLong) {
    Peaks peaks[2];
    for (const bool reduced : {false, true}) {
        RunWith r(reduced);
        ASSERT_TRUE(r.rig);
        r.gp->flippingCam = true;
        auto* rig = r.rig;
        // 120 frames outlast the 83 of the roll, so the count also shows that it ends.
        peaks[reduced] = Watch(r, *rig, 120, [rig] { return Turn(rig->transform().localRotation()) > 1e-3f; });
    }
    EXPECT_EQ(peaks[0].frames, 83);
    EXPECT_EQ(peaks[1].frames, 83) << "the slow motion and the roll end together, as ever";
    // The full roll nearly turns over (340 degrees, the shortest turn back is 20); a fifth
    // of it is 68 degrees one way.
    EXPECT_NEAR(peaks[1].turn, 340.5f * kScale, 0.5f);
}

TEST(ReducedMotion, TheTiltRollIsSmaller) {
    float roll[2] = {};
    for (const bool reduced : {false, true}) {
        RunWith r(reduced, "1 tilt 1\n");
        ASSERT_TRUE(r.camera);
        r.engine->Run(2);
        ASSERT_TRUE(r.gp->gameOngoing && r.gp->BuildingsPan);
        // Turn drops the sign, so this checks how far the camera leans and not to which side.
        roll[reduced] = Turn(r.camera->transform().localRotation());
    }
    EXPECT_NEAR(roll[0], game::RunTuning::kTiltRoll, 0.01f);
    EXPECT_NEAR(roll[1], game::RunTuning::kTiltRoll * kScale, 0.01f);
}

TEST(ReducedMotion, TheBloodOverlayAndItsSplashesAreFainter) {
    // An overlay that never shows leaves its alpha at -1, which fails the exact checks below.
    struct Seen {
        int overlayAlpha = -1, splashAlphaMax = -1, splashes = 0;
        float popMax = 0;
    } seen[2];
    for (const bool reduced : {false, true}) {
        RunWith r(reduced);
        ASSERT_TRUE(r.blood);
        r.gp->bulletHitted = true;
        Seen& s = seen[reduced];
        for (int i = 0; i < 6; ++i) {
            r.engine->Step();
            if (!r.blood->activeInHierarchy()) continue;
            // Keeps the value of the last visible frame, not a peak.
            s.overlayAlpha = r.blood->GetComponent<plat::UIImage>()->color.a;
            s.popMax = std::max(s.popMax, r.blood->transform().localScale().x - 1.0f);
            for (const auto& c : r.blood->children()) {
                // Counts every child again on each frame, so a splash seen on three frames adds
                // three; equal totals therefore depend on how long splashes last as well as on how
                // many there are.
                ++s.splashes;
                s.splashAlphaMax = std::max<int>(s.splashAlphaMax, c->GetComponent<plat::UIImage>()->color.a);
            }
        }
        // What the probe's dump shows of the setting.
        EXPECT_EQ(plat::DumpState(*r.engine)["device"]["reducedMotion"], reduced);
    }
    EXPECT_EQ(seen[0].overlayAlpha, 255);
    EXPECT_EQ(seen[1].overlayAlpha, 51);
    ASSERT_GT(seen[0].splashes, 0);
    EXPECT_EQ(seen[1].splashes, seen[0].splashes) << "as many splashes, only fainter";
    EXPECT_GT(seen[0].splashAlphaMax, 200);
    // Even a fully opaque splash, 255, comes down to 51 at a fifth.
    EXPECT_LE(seen[1].splashAlphaMax, 51);
    ASSERT_GT(seen[0].popMax, 0.05f) << "the overlay pops in";
    EXPECT_NEAR(seen[1].popMax, seen[0].popMax * kScale, 0.01f);
}

}  // namespace
