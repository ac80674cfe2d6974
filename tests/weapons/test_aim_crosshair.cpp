// The crosshair kicks on every press the targets accept: a press that begins in the
// shooting area while the run is on and bullets are left, whatever the gun is doing.
#include "platform/anim/anim_graph.h"
#include "platform/anim/animator.h"
#include "test_aim_scene.h"
#include "weapons/korvu_curser.h"

#include <gtest/gtest.h>

namespace {

using aimtest::AimScene;
using plat::GameObject;

// A crosshair whose graph never consumes the trigger, so a test sees exactly what was fired.
std::shared_ptr<const plat::AnimGraph> HoldingGraph() {
    return plat::AnimGraphBuilder("Crosshair").Trigger("Shooting").State("Idle", 1).Loop().Build().graph;
}

struct CrosshairScene : AimScene {
    plat::Handle<GameObject> cross;
    explicit CrosshairScene(bool realGraph)
        : AimScene(true, [realGraph](plat::Scene& s, game::GamePlay& play) {
              auto& o = s.CreateObject("Crosshair");
              auto& anim = o.AddComponent<plat::Animator>();
              if (realGraph)
                  anim.SetGraph(game::GraphCache(s.ctx().assets).Get("Crosshair"));
              else
                  anim.SetGraph(HoldingGraph());
              game::DecorateCrosshair(o);
              play.cursur = &o;
          }) {
        cross = gp->cursur;
        gp->BuildingsPan = true;  // the controller shows the crosshair only while the world moves
        Step();
    }
    plat::Animator& anim() { return *cross->GetComponent<plat::Animator>(); }
};

TEST(Crosshair, KicksOnlyOnAPressThatBeginsInTheAreaWithBulletsDuringTheRun) {
    enum class Frame { Begin, Hold, Release };
    enum class At { Inside, Top, Side };
    struct Case {
        const char* what;
        Frame frame;
        At at;
        int bullets;
        bool ongoing;
        bool kicks;
    };
    const Case cases[] = {
        {"a press in the area", Frame::Begin, At::Inside, 5, true, true},
        {"the last bullet", Frame::Begin, At::Inside, 1, true, true},
        {"a held press", Frame::Hold, At::Inside, 5, true, false},
        {"a release", Frame::Release, At::Inside, 5, true, false},
        {"a press in the top band", Frame::Begin, At::Top, 5, true, false},
        {"a press in a side band", Frame::Begin, At::Side, 5, true, false},
        {"no bullets", Frame::Begin, At::Inside, 0, true, false},
        {"the run is not on", Frame::Begin, At::Inside, 5, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CrosshairScene w(false);
        ASSERT_NE(w.cross->GetComponent<game::KorvuCurser>(), nullptr);
        w.gp->bulletsCount = c.bullets;
        w.gp->gameOngoing = c.ongoing;
        const plat::Vec2 p = c.at == At::Inside ? w.Inside() : c.at == At::Top ? w.OutsideTop() : w.OutsideSide();
        switch (c.frame) {
            case Frame::Begin: w.Begin(p); break;
            case Frame::Hold: w.Hold(p); break;
            case Frame::Release: w.Release(p); break;
        }
        EXPECT_EQ(w.anim().IsTriggerSet(game::KorvuCurser::kShootingTrigger), c.kicks);
    }
}

TEST(Crosshair, EveryAcceptedPressRestartsTheKickEvenWhileTheLastOneIsPlaying) {
    CrosshairScene w(true);
    plat::Animator& anim = w.anim();
    ASSERT_EQ(anim.GetCurrentStateName(), "Idle");
    // Presses this quick are the ones a single-fire gun refuses while its shot still plays.
    for (int press = 0; press < 3; ++press) {
        SCOPED_TRACE(press);
        w.Begin(w.Inside());
        EXPECT_EQ(anim.GetCurrentStateName(), "Shot");
        EXPECT_EQ(anim.normalizedTime(), 0.0f) << "the kick starts over";
        w.Release(w.Inside());
        EXPECT_GT(anim.normalizedTime(), 0.0f);
        EXPECT_LT(anim.normalizedTime(), 1.0f);
    }
    EXPECT_EQ(w.gp->bulletsCount, aimtest::kBullets) << "the crosshair spends nothing";
}

}  // namespace
