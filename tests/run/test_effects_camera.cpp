// The camera rig: slow-motion roll, time-scale recovery, crash shake, tilt, lens shift.
#include "platform/anim/anim_graph.h"
#include "platform/anim/animator.h"
#include "platform/core/render.h"
#include "run/cam_animations.h"
#include "run/cam_movements.h"
#include "run/perspective_camera.h"
#include "run/temp_cam.h"
#include "test_effects_scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

namespace {

using fxtest::EffectsScene;

// Drives the camera components frame by frame and checks the angles, time scale and matrices they
// leave behind. The rig's builder runs while EffectsScene is constructed and fills the handles
// through its captured pointer, so a Rig has to be declared before its scene and stay alive with
// it. Tests then raise a flag on the run controller, such as flippingCam or camShake, and step;
// CamAnimations takes the flag down and acts on it. Its scaleDown stays true while the roll lasts
// and rotationMode while time is still slowed, and the two end at different frames.
struct Rig {
    plat::Handle<game::CamAnimations> anims;
    plat::Handle<plat::Animator> helper;

    std::function<void(plat::Scene&, game::GamePlay&)> Builder() {
        return [this](plat::Scene& s, game::GamePlay&) {
            auto& temp = s.CreateObject("TempCam");
            // The shake and the settling are played by the animator on the separate TempCam
            // object. Both transitions start from any state, so a trigger works whatever is
            // playing; the tests recognise the result by state name.
            auto graph = plat::AnimGraphBuilder("CamFx")
                             .Trigger("Shake")
                             .Trigger("Settle")
                             .State("Idle", 1.0f)
                             .State("Shake", 0.5f)
                             .State("Settle", 0.5f)
                             .AnyTransition("Shake").WhenTrigger("Shake")
                             .AnyTransition("Settle").WhenTrigger("Settle")
                             .Build();
            auto& anim = temp.AddComponent<plat::Animator>();
            anim.SetGraph(graph.graph);
            helper = &anim;
            auto& rig = s.CreateObject("CameraRig");
            auto& a = rig.AddComponent<game::CamAnimations>();
            a.tempCam = &temp;
            anims = &a;
        };
    }
    float roll() const { return anims->transform().localEulerAngles().z; }
    float timeScale(EffectsScene& run) const { return run.engine->time().timeScale(); }
};

TEST(CamAnimations, FlipperRollEndsAfter83FramesAt340Degrees) {
    Rig rig;
    EffectsScene run(rig.Builder());
    // The flag is a request: one step consumes it and already shows the first roll, 0.05 radians
    // or about 2.9 degrees.
    run.gp->flippingCam = true;
    run.Step();
    EXPECT_FALSE(run.gp->flippingCam);
    EXPECT_NEAR(rig.roll(), 0.05f * plat::kRad2Deg, 1e-3f) << "the roll starts near 3 degrees";

    int rolled = 1;
    float last = rig.roll();
    float previous = 0;
    // Counts the frames on which a roll is shown; the step that ends it is not counted. The limit
    // of 200 turns a roll that never ends into a failed count instead of a hang.
    while (rig.anims->scaleDown && rolled < 200) {
        previous = last;
        run.Step();
        last = rig.roll();
        if (rig.anims->scaleDown) {
            ++rolled;
            EXPECT_GT(last, previous) << "the roll only grows, frame " << rolled;
        }
    }
    EXPECT_EQ(rolled, 83);
    // With growth by 1.06 a frame, frame 83 shows 0.05 x 1.06^82, about 5.94 radians or 340.5
    // degrees. One more factor would give about 361 degrees, past the full turn.
    EXPECT_NEAR(previous, 340.5f, 0.2f) << "the last roll shown";
    // The rotation has to be exactly level again, since any rest left from the roll would tilt the
    // view for good. The stored angle is back at 0.05 as well, ready for the next contact.
    EXPECT_EQ(rig.anims->transform().localRotation(), plat::Quat::Identity());
    EXPECT_TRUE(rig.helper->IsInState("Settle"));
    EXPECT_FLOAT_EQ(rig.anims->rotationVal, 0.05f);
}

// Frames after the flipper contact until the time scale is back at exactly 1.
int FramesToRecover(EffectsScene& run, Rig& rig) {
    int frames = 0;
    float before = rig.timeScale(run);
    while (rig.anims->rotationMode && frames < 1000) {
        run.Step();
        ++frames;
        // Growth is only asked for while the recovery is still running, because the last step sets
        // the scale to exactly 1, which may be lower than the value before it.
        if (rig.anims->rotationMode) {
            EXPECT_GT(rig.timeScale(run), before) << "frame " << frames;
            before = rig.timeScale(run);
        }
    }
    EXPECT_EQ(rig.timeScale(run), 1.0f);
    return frames;
}

TEST(CamAnimations, TimeScaleRecoversFromSlowMotionInAbout302Frames) {
    Rig rig;
    EffectsScene run(rig.Builder());
    run.gp->flippingCam = true;
    run.Step();
    EXPECT_NEAR(rig.timeScale(run), 0.05f * 1.01f, 1e-6f);
    // 302 fits growth by 1.01 a frame from 0.0505: 301 further steps reach 0.05 x 1.01^302, about
    // 1.009, and the next one settles on exactly 1.
    EXPECT_EQ(FramesToRecover(run, rig), 302);
}

TEST(CamAnimations, SecondFlipperMidRollRestartsTheSlowMotionNotTheRoll) {
    Rig rig;
    EffectsScene run(rig.Builder());
    run.gp->flippingCam = true;
    run.Step();
    // Together with the contact frame this makes 40 frames of roll, so the second contact falls on
    // frame 41.
    run.Step(39);
    const float rollBefore = rig.roll();
    const float rotationBefore = rig.anims->rotationVal;

    run.gp->flippingCam = true;
    run.Step();
    EXPECT_NEAR(rig.timeScale(run), 0.05f * 1.01f, 1e-6f);
    EXPECT_GT(rig.roll(), rollBefore);
    // The roll takes its ordinary step of 6 percent on the very frame that puts the time scale
    // back to its start.
    EXPECT_FLOAT_EQ(rig.anims->rotationVal, rotationBefore * 1.06f);

    // The roll keeps its 83 frames from the first contact; the recovery starts over.
    int rolled = 41;
    while (rig.anims->scaleDown && rolled < 200) {
        run.Step();
        if (rig.anims->scaleDown) ++rolled;
    }
    EXPECT_EQ(rolled, 83);
    // The loop above took 43 steps after the second contact: 42 to go from 41 to 83 rolled frames
    // and one to end the roll. That leaves 302 - 43 = 259 frames of recovery.
    EXPECT_EQ(FramesToRecover(run, rig), 302 - (83 - 40));
}

TEST(CamAnimations, CrashShakePlaysAlthoughTheRunEndsInTheSameContact) {
    Rig rig;
    EffectsScene run(rig.Builder());
    run.gp->BuildingsPan = true;
    run.gp->camShake = true;
    // The run ends before the rig has had a frame to see camShake, so the shake must not depend on
    // the run still going.
    run.gp->GameEnd();
    run.Step();
    EXPECT_FALSE(run.gp->camShake);
    EXPECT_TRUE(rig.helper->IsInState("Shake"));
    EXPECT_EQ(rig.roll(), 0.0f) << "a shake is no roll";
}

TEST(CamMovements, RollsWithTiltOnlyWhileTheWorldMoves) {
    struct Case {
        bool going, moving;
        float tiltX, accVal, roll;
    };
    // The roll is the sideways tilt times accVal: 0.5 x 20 gives 10 degrees, and -0.25 x 20 gives
    // -5, read back as 355. The other rows expect a level camera, not the last roll kept.
    const Case cases[] = {
        {true, true, 0.5f, 20.0f, 10.0f},
        {true, true, -0.25f, 20.0f, 355.0f},
        {false, true, 0.5f, 20.0f, 0.0f},  // paused
        {true, false, 0.5f, 20.0f, 0.0f},  // world still
        {false, false, 0.5f, 20.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "going " << c.going << " moving " << c.moving << " tilt " << c.tiltX);
        plat::Handle<game::CamMovements> cam;
        EffectsScene run([&](plat::Scene& s, game::GamePlay&) {
            auto& o = s.CreateObject("Camera");
            cam = &o.AddComponent<game::CamMovements>();
            cam->accVal = c.accVal;
        });
        auto input = std::make_unique<fxtest::TiltInput>();
        // The other two axes are nonzero so that any leak of them into the camera's pitch or yaw
        // would show.
        input->acceleration = {c.tiltX, 0.3f, -0.9f};
        run.engine->SetInputSource(std::move(input));
        run.gp->gameOngoing = c.going;
        run.gp->BuildingsPan = c.moving;
        cam->transform().SetLocalEulerAngles({0, 0, 33});  // left over from an earlier frame
        run.Step();
        const plat::Vec3 e = cam->transform().localEulerAngles();
        EXPECT_NEAR(e.x, 0.0f, 1e-3f);
        EXPECT_NEAR(e.y, 0.0f, 1e-3f);
        EXPECT_NEAR(e.z, c.roll, 1e-3f);
    }
}

TEST(PerspectiveCamera, ShiftsTheDefaultProjectionEveryFrame) {
    plat::Handle<plat::Camera> cam;
    plat::Handle<game::PerspectiveCamera> lens;
    EffectsScene run([&](plat::Scene& s, game::GamePlay&) {
        auto& o = s.CreateObject("Main Camera");
        cam = &o.AddComponent<plat::Camera>();
        lens = &o.AddComponent<game::PerspectiveCamera>();
    });
    struct Case {
        plat::Vec2 shift;
        float fov;
    };
    // The field of view changes too, so a matrix kept from the last frame would show.
    const Case cases[] = {{{0.1f, -0.25f}, 60.0f}, {{0.3f, 0.05f}, 45.0f}, {{0, 0}, 70.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shift.x << ", " << c.shift.y);
        lens->lensShift = c.shift;
        cam->fieldOfView = c.fov;
        run.Step();
        const plat::Mat4 m = cam->projectionMatrix();
        plat::Mat4 expected = cam->DefaultProjection();
        // Only two entries of the default matrix change, each to twice the shift: 0.1 and -0.25
        // become 0.2 and -0.5. The last case, with no shift, must give the default values there
        // again.
        expected.at(0, 2) = 2 * c.shift.x;
        expected.at(1, 2) = 2 * c.shift.y;
        EXPECT_EQ(m, expected);
        EXPECT_EQ(lens->projection, expected);
    }
}

// No step is needed before the check, because building the scene already runs its first frame.
TEST(TempCam, SwitchesItselfOffOnStart) {
    plat::Handle<plat::GameObject> temp;
    EffectsScene run([&](plat::Scene& s, game::GamePlay&) {
        auto& o = s.CreateObject("EditorCam");
        o.AddComponent<game::TempCam>();
        temp = &o;
    });
    EXPECT_FALSE(temp->activeSelf());
}

}  // namespace
