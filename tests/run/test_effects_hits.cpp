// Hit effects: the blood overlay, blood splashes and the kill indicator.
#include "platform/anim/anim_graph.h"
#include "platform/anim/animator.h"
#include "platform/core/render.h"
#include "platform/core/ui.h"
#include "run/blood_screen.h"
#include "run/blood_splash.h"
#include "run/ui_kill_mode.h"
#include "run/ui_kill_mode_wheel.h"
#include "test_effects_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using fxtest::EffectsScene;

// Checks the timing of the hit effects to the frame, which this length of 1/45 second makes
// possible. Building a scene already runs frame 1, so the frame counts and start times in these
// tests include it. The overlay and the kill indicator are followed through flags on the run
// controller, bulletHitted and enemyDead, which the components take down again. Blood splashes
// need no flag: they grow, fade and remove their own object, and the tests notice that when the
// handle turns false.
constexpr double kFrame = 1.0 / 45.0;

TEST(BloodScreen, OverlayLastsBulletReleaseTimeAndClearsTheHit) {
    plat::Handle<game::BloodScreen> blood;
    plat::Handle<plat::Animator> anim;
    EffectsScene run([&](plat::Scene& s, game::GamePlay&) {
        auto& o = s.CreateObject("BloodOverlay");
        // Authored length 1 s; the overlay is to disappear at 90 % of it.
        auto graph = plat::AnimGraphBuilder("Blood").State("Hit", 1.0f).Event(0.9f, "HitBulletOff").Build();
        anim = &o.AddComponent<plat::Animator>();
        anim->SetGraph(graph.graph);
        blood = &o.AddComponent<game::BloodScreen>();
    });
    const double start = run.now() - kFrame;  // the animation's first advance was frame 1
    EXPECT_TRUE(blood->hitBulletEffectOn);
    // A third of the speed stretches the authored second to 3 seconds, so the event at 90 percent
    // comes at 0.9 x 3 = 2.7 seconds.
    EXPECT_FLOAT_EQ(anim->speed, 1.0f / 3.0f);
    run.gp->bulletHitted = true;

    // -1 means not cleared yet. If the event never comes, the value stays negative and fails the
    // lower bound below.
    double clearedAt = -1;
    for (int i = 0; i < 400 && clearedAt < 0; ++i) {
        run.Step();
        if (!run.gp->bulletHitted) clearedAt = run.now() - start;
    }
    EXPECT_GE(clearedAt, 2.7 - 1e-4);
    // The flag is only looked at once a frame, so the event may be seen up to one frame late but
    // no later.
    EXPECT_LT(clearedAt, 2.7 + kFrame);
    EXPECT_FALSE(blood->hitBulletEffectOn);
}

struct SplashCase {
    const char* name;
    bool sprite;  // the picture lives in a SpriteRenderer rather than a UI image
    std::vector<std::string> splashes;
    // Gives the test framework a readable parameter in its messages.
    friend void PrintTo(const SplashCase& c, std::ostream* os) { *os << c.name; }
};

class BloodSplashTest : public ::testing::TestWithParam<SplashCase> {};

TEST_P(BloodSplashTest, GrowsFadesAndGoesAtAlphaNine) {
    const SplashCase& c = GetParam();
    plat::Handle<plat::GameObject> obj;
    plat::Handle<game::BloodSplash> splash;
    EffectsScene run([&](plat::Scene& s, game::GamePlay&) {
        auto& o = s.CreateObject("Splash");
        if (c.sprite)
            o.AddComponent<plat::SpriteRenderer>().sprite = "before";
        else
            o.AddComponent<plat::UIImage>().sprite = "before";
        splash = &o.AddComponent<game::BloodSplash>();
        splash->splashes = c.splashes;
        obj = &o;
    });
    // Reads picture and colour through the handle each time, from whichever component the case
    // uses. It must not be called once the splash has removed its object.
    auto picture = [&] {
        if (c.sprite) {
            auto* r = obj->GetComponent<plat::SpriteRenderer>();
            return std::pair{r->sprite, r->color};
        }
        auto* i = obj->GetComponent<plat::UIImage>();
        return std::pair{i->sprite, i->color};
    };

    const plat::Vec3 e = obj->transform().localEulerAngles();
    EXPECT_NEAR(e.x, 0.0f, 1e-3f);
    EXPECT_NEAR(e.y, 0.0f, 1e-3f);
    EXPECT_LT(e.z, 89.5f);
    EXPECT_NEAR(e.z, std::round(e.z), 1e-3f) << "a whole number of degrees";
    // Without pictures the splash keeps the one it had, yet it still has to grow, fade and go like
    // the others.
    if (c.splashes.empty()) {
        EXPECT_EQ(picture().first, "before");
    } else {
        EXPECT_NE(std::find(c.splashes.begin(), c.splashes.end(), picture().first), c.splashes.end());
    }

    // Frame 1 has run: scale 0.1 + 0.17.
    struct Size {
        int frame;
        float scale;
    };
    // The scale grows by 0.17 a frame: 0.1 + 5 x 0.17 = 0.95 on frame 5 and 1.12 on frame 6, where
    // it stops. Frames 7 and 60 show that it stays there.
    const Size sizes[] = {{1, 0.27f}, {5, 0.95f}, {6, 1.12f}, {7, 1.12f}, {60, 1.12f}};
    const plat::Color32 white{255, 255, 255, 0};
    int frame = 1;
    std::uint8_t lastAlpha = picture().second.a;
    EXPECT_EQ(lastAlpha, 255);
    for (const Size& s : sizes) {
        for (; frame < s.frame; ++frame) {
            run.Step();
            const plat::Color32 col = picture().second;
            // The subtraction is done in int, so an alpha that wrapped upwards would give a
            // negative number here and not pass as 2.
            EXPECT_EQ(lastAlpha - col.a, 2) << "frame " << frame + 1;
            EXPECT_EQ((plat::Color32{col.r, col.g, col.b, 0}), white);
            lastAlpha = col.a;
        }
        const plat::Vec3 sc = obj->transform().localScale();
        EXPECT_NEAR(sc.x, s.scale, 1e-4f) << "frame " << s.frame;
        EXPECT_NEAR(sc.y, s.scale, 1e-4f) << "frame " << s.frame;
        EXPECT_EQ(sc.z, 1.0f);
    }
    EXPECT_FALSE(splash->animNow);

    // Frame n shows alpha 255 - 2(n - 1), so frame 122 shows 13 while tintVal already holds the
    // next value, 11. Frame 123 lowers tintVal to 9, and the object goes.
    for (; frame < 122; ++frame) run.Step();
    ASSERT_TRUE(obj);
    EXPECT_EQ(picture().second.a, 13);
    EXPECT_EQ(splash->tintVal, 11);
    run.Step();
    EXPECT_FALSE(obj) << "gone on frame 123, at alpha 9";
}

// The short names become part of the test names, so they may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Pictures, BloodSplashTest,
                         ::testing::Values(SplashCase{"UiImage", false, {"blood_a", "blood_b", "blood_c"}},
                                           SplashCase{"Sprite", true, {"blood_a"}},
                                           SplashCase{"NoPictures", false, {}}),
                         [](const ::testing::TestParamInfo<SplashCase>& p) { return std::string(p.param.name); });

TEST(BloodSplash, PicksEveryPictureAndTurnAcrossSplashes) {
    std::vector<plat::Handle<plat::GameObject>> objs;
    EffectsScene run([&](plat::Scene& s, game::GamePlay&) {
        // Many splashes are needed because one shows a single draw. Sixty fair draws from 0 to 89
        // degrees would give about 44 different turns, well above the 20 asked for.
        for (int i = 0; i < 60; ++i) {
            auto& o = s.CreateObject("Splash");
            o.AddComponent<plat::UIImage>();
            o.AddComponent<game::BloodSplash>().splashes = {"blood_a", "blood_b", "blood_c"};
            objs.emplace_back(&o);
        }
    });
    std::set<std::string> seen;
    std::set<int> turns;
    for (auto& o : objs) {
        seen.insert(o->GetComponent<plat::UIImage>()->sprite);
        turns.insert(static_cast<int>(std::lround(o->transform().localEulerAngles().z)));
    }
    EXPECT_EQ(seen, (std::set<std::string>{"blood_a", "blood_b", "blood_c"}));
    EXPECT_GT(turns.size(), 20u) << "turns are drawn, not fixed";
    EXPECT_LE(*turns.rbegin(), 89);
}

TEST(BloodSplash, SmallStartingAlphaNeverWraps) {
    // Alpha is an unsigned byte, so taking 2 from 1 without care would give 255 and start the fade
    // again. The value 10 survives as a result of lowering but 8 does not, which is why a start of
    // 12 lasts one frame longer than a start of 10.
    for (std::uint8_t start : {std::uint8_t{1}, std::uint8_t{10}, std::uint8_t{12}}) {
        SCOPED_TRACE(static_cast<int>(start));
        plat::Handle<plat::GameObject> obj;
        EffectsScene run([&](plat::Scene& s, game::GamePlay&) {
            auto& o = s.CreateObject("Splash");
            o.AddComponent<plat::UIImage>();
            o.AddComponent<game::BloodSplash>().tintVal = start;
            obj = &o;
        });
        // 1 and 10 go on their first frame; 12 shows 12, then 10, and goes at 8.
        if (start == 12) {
            ASSERT_TRUE(obj);
            EXPECT_EQ(obj->GetComponent<plat::UIImage>()->color.a, 12);
            run.Step();
        }
        EXPECT_FALSE(obj);
    }
}

// The wheel is a child of the indicator and has an image of its own, so a test can tell which of
// the two a colour change reached. The builder fills the handles while the scene is built.
struct KillRig {
    plat::Handle<game::UIKillMode> mode;
    plat::Handle<game::UIKillModeWheel> wheel;
    plat::Handle<plat::UIImage> modeImage, wheelImage;
    std::function<void(plat::Scene&, game::GamePlay&)> Builder() {
        return [this](plat::Scene& s, game::GamePlay&) {
            auto& m = s.CreateObject("KillMode");
            modeImage = &m.AddComponent<plat::UIImage>();
            mode = &m.AddComponent<game::UIKillMode>();
            auto& w = m.CreateChild("Wheel");
            wheelImage = &w.AddComponent<plat::UIImage>();
            wheel = &w.AddComponent<game::UIKillModeWheel>();
        };
    }
};

TEST(UIKillMode, TwoDeathsApartRestoreAQuarterSecondAfterTheFirst) {
    // The resting colour differs from the initial one, so a restore can be told from an image that
    // was never touched.
    const plat::Color32 red{255, 40, 100, 255}, rest{25, 240, 255, 255}, initial{255, 255, 255, 255};
    KillRig rig;
    EffectsScene run(rig.Builder());
    ASSERT_EQ(rig.modeImage->color, initial);

    run.gp->enemyDead = true;
    run.Step();
    const double first = run.now();
    EXPECT_FALSE(run.gp->enemyDead);
    EXPECT_EQ(rig.modeImage->color, red);
    EXPECT_EQ(rig.mode->color, red);

    while (run.now() < first + 0.1 - 1e-6) run.Step();
    // The wait ends on the fifth frame, about 0.11 s after the first death, so this one takes
    // effect at about 0.13 s, well before the first restore is due.
    run.gp->enemyDead = true;
    run.Step();
    EXPECT_EQ(rig.modeImage->color, red);

    double restoredAt = -1;
    // Watches until 0.6 s, past the time of the second death's own restore at about 0.38 s. Red
    // must not come back, nor may the second death put off the first restore.
    while (run.now() < first + 0.6) {
        run.Step();
        if (restoredAt < 0 && rig.modeImage->color == rest) restoredAt = run.now() - first;
        if (restoredAt >= 0) {
            EXPECT_EQ(rig.modeImage->color, rest) << "the second restore shows nothing new";
        }
    }
    EXPECT_GE(restoredAt, 0.25 - 1e-6);
    EXPECT_LT(restoredAt, 0.25 + kFrame);
}

TEST(UIKillModeWheel, TurnsTwoDegreesBackEachFrameAndRestoresByName) {
    KillRig rig;
    EffectsScene run(rig.Builder());
    auto z = [&] { return rig.wheel->transform().localEulerAngles().z; };
    // The first frame has already turned the wheel from 0 to -2, which reads as 358. Ten frames
    // make 340, and 179 make 2.
    EXPECT_NEAR(z(), 358.0f, 1e-3f);
    run.Step(9);
    EXPECT_NEAR(z(), 340.0f, 1e-3f);
    run.Step(169);
    EXPECT_NEAR(z(), 2.0f, 1e-2f) << "one frame short of a full turn";

    // The restore is called by its name as text, so renaming the method without its registered
    // name would break it unnoticed by the compiler. With no delay it runs during the next step.
    rig.wheel->Invoke("BackMode", 0);
    run.Step();
    EXPECT_EQ(rig.wheelImage->color, (plat::Color32{20, 240, 255, 255}));
    EXPECT_EQ(rig.modeImage->color, (plat::Color32{255, 255, 255, 255})) << "the wheel only colours itself";
}

}  // namespace
