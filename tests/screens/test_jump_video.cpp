// The run's opening: the jump plays over the waiting world, the helmet's interface comes up
// as the visor shuts, and the world starts when the clip ends; a retry goes straight in.
#include "content/flow_scenes.h"
#include "content/run_scene.h"
#include "flow_game.h"
#include "platform/anim/animator.h"
#include "platform/core/render.h"
#include "platform/core/ui.h"
#include "platform/core/video.h"
#include "run/game_play.h"
#include "screens/jump_video.h"

namespace {

using namespace flowtest;
using game::GamePlay;
using game::JumpVideo;

// A run scene that has taken its first step, which is when the run controller makes the hero. The
// accessors below reach through GamePlay::instance and the hero, so they depend on that step.
struct Opening : Game {
    explicit Opening(int retry) : Game(WithRetry(retry)) {
        engine->LoadSceneNow(game::kRunScene);
        engine->Step();
    }
    // Static because it supplies the argument for the base class, before any part of Opening
    // itself has been constructed.
    static Prefs WithRetry(int retry) {
        Prefs p = Returning();
        p.emplace_back(std::string(keys::RetryMode), retry);
        return p;
    }
    GamePlay& gp() { return *GamePlay::instance; }
    plat::GameObject& camera() { return *gp().newPlayer->FindDescendant("Main Camera"); }
    plat::Animator& camAnim() { return *camera().GetComponent<plat::Animator>(); }
    float light() { return gp().mainLight->intensity; }
    // Null once the jump object is gone, which the loops below use as the sign that the clip has
    // ended.
    plat::VideoPlayer* video() {
        plat::GameObject* o = Find("/JumpVideo");
        return o ? o->GetComponent<plat::VideoPlayer>() : nullptr;
    }
    std::string helmet() { return gp().Helmet->GetComponent<plat::UIImage>()->sprite; }
    // Steps until the jump clip has shown `frame`.
    void RunToClipFrame(std::int64_t frame) {
        // The loop also stops when the clip disappears or after 400 steps, so a stalled clip
        // cannot hang the test. Callers that need the exact frame check it afterwards.
        for (int i = 0; i < 400 && video() && video()->frame() < frame; ++i) engine->Step();
    }
};

TEST(JumpVideo, TheWorldWaitsInTheDuskWhileTheJumpPlays) {
    Opening r(0);
    ASSERT_NE(r.video(), nullptr);
    EXPECT_EQ(r.video()->clip, "jump");
    EXPECT_EQ(r.video()->frameCount, game::kJumpClip.frames);
    auto* jump = r.Find("/JumpVideo")->GetComponent<JumpVideo>();
    EXPECT_EQ(jump->cam.Get(), &r.camera()) << "the hero's camera, found once the run controller made him";
    EXPECT_EQ(jump->camAnim.Get(), &r.camAnim());
    EXPECT_FALSE(r.camera().GetComponent<plat::BlurEffect>()->enabled());
    EXPECT_FLOAT_EQ(r.light(), JumpVideo::kDimLight);
    EXPECT_EQ(r.Count("sound", "clip", "jump_wind"), 1);
    r.engine->Run(20);
    EXPECT_FALSE(r.gp().BuildingsPan);
    EXPECT_FALSE(r.gp().displayUI);
    EXPECT_EQ(r.gp().distanceTravelled, 0);
    EXPECT_EQ(r.helmet(), "helmet_idle");
    EXPECT_TRUE(r.camAnim().IsInState("Jump"));
}

// The limit is strict: clip frame 70 leaves the interface down and frame 71 brings it up. The
// world waits longer, until the clip has ended, so for a while the interface is shown over a world
// at rest.
TEST(JumpVideo, TheInterfaceComesUpAfterFrameSeventyAndTheWorldStartsAtTheEnd) {
    Opening r(0);
    r.RunToClipFrame(JumpVideo::kInterfaceFrame);
    ASSERT_EQ(r.video()->frame(), JumpVideo::kInterfaceFrame);
    r.engine->Step();  // the clip's frame is read in the next frame step
    EXPECT_FALSE(r.gp().displayUI) << "not at frame 70 itself";
    r.RunToClipFrame(JumpVideo::kInterfaceFrame + 1);
    r.engine->Step();
    EXPECT_TRUE(r.gp().displayUI);
    EXPECT_TRUE(r.Find("/JumpVideo")->GetComponent<JumpVideo>()->loadingCompleted);
    // The helmet's picture follows displayUI one step later, so it is checked after another frame.
    r.engine->Step();
    EXPECT_EQ(r.helmet(), "helmet_normal") << "the visor is shut: the helmet's interface is up";
    EXPECT_FALSE(r.gp().pauseButton->activeSelf()) << "not yet: the world is still waiting";
    EXPECT_FALSE(r.gp().BuildingsPan);

    // The bound of 60 steps keeps the test finite; the check after the loop tells whether the clip
    // really went.
    for (int i = 0; i < 60 && r.video(); ++i) r.engine->Step();
    EXPECT_EQ(r.Find("/JumpVideo"), nullptr) << "the clip is gone at its end";
    EXPECT_TRUE(r.gp().BuildingsPan);
    EXPECT_FLOAT_EQ(r.light(), JumpVideo::kRunLight);
    r.engine->Run(3);
    EXPECT_TRUE(r.gp().pauseButton->activeSelf());
    EXPECT_TRUE(r.camAnim().IsInState("Land")) << "the camera drops onto the rail";
    EXPECT_GT(r.gp().distanceTravelled, 0);
    // Forty more frames let the landing finish. The camera must then be back at a local position
    // of exactly zero, or the view would stay offset from the rig for the rest of the run.
    r.engine->Run(40);
    EXPECT_TRUE(r.camAnim().IsInState("Run"));
    EXPECT_EQ(r.camera().transform().localPosition(), (plat::Vec3{0, 0, 0})) << "landed where the rig puts the eye";
}

// With the retry stored as 1, the state that otherwise follows the clip holds after the very first
// step: the world moves, the light is at run level and no wind has sounded. The landing still
// plays, so the camera enters the run the same way on both paths.
TEST(JumpVideo, ARetrySkipsTheJump) {
    Opening r(1);
    EXPECT_EQ(r.Find("/JumpVideo"), nullptr);
    EXPECT_TRUE(r.gp().BuildingsPan);
    EXPECT_FLOAT_EQ(r.light(), JumpVideo::kRunLight);
    EXPECT_FALSE(r.camera().GetComponent<plat::BlurEffect>()->enabled());
    EXPECT_EQ(r.Count("sound", "clip", "jump_wind"), 0);
    r.engine->Run(3);
    EXPECT_TRUE(r.camAnim().IsInState("Land"));
    EXPECT_TRUE(r.gp().displayUI);
    EXPECT_EQ(r.helmet(), "helmet_normal");
    EXPECT_GT(r.gp().distanceTravelled, 0);
}

}  // namespace
