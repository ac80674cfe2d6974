/*
 * Steps the countdown once a frame while the hero is targeted and ends the run when it is spent;
 * FramesLeft replays those steps on a copy.
 */
#include "enemies/target_anim.h"

#include "platform/core/log.h"
#include "run/game_play.h"

namespace game {

void TargetAnim::Start() { animval = 1.0f; }

void TargetAnim::Update() {
    GamePlay* gp = GamePlay::instance.Get();
    if (!gp) return;
    if (gp->heroTargeted && gp->gameOngoing) {
        transform().SetLocalScale({animval, animval, animval});
        animval *= kShrinkPerFrame;
    }
    if (animval <= kEndScale && gp->heroTargeted) {
        gp->heroTargeted = false;
        if (gp->gameOngoing) plat::log::Info("TargetAnim", "the cops' countdown ran out");
        gp->GameEnd();
    }
    // Leaving the zone and running out both refill the countdown; a pause while targeted keeps its
    // value.
    if (!gp->heroTargeted) animval = 1.0f;
}

int TargetAnim::FramesLeft(float value) {
    // Bounded: a value far above full (or NaN) cannot spin here.
    constexpr int kMostFrames = 1000;
    int frames = 0;
    // Negated so that a NaN runs to the cap and returns 1000 rather than 0.
    while (frames < kMostFrames && !(value <= kEndScale)) {
        value *= kShrinkPerFrame;
        ++frames;
    }
    return frames;
}

}  // namespace game
