#pragma once
// The one test of whether a press counts: inside the side margins and below the top band
// the run controller sets from the screen size. Every component that reacts to presses
// asks here, so guns, targets and panes always agree.
#include "platform/core/math.h"
#include "platform/core/services.h"
#include "run/game_play.h"

namespace game {

// Positions are pixels from the bottom-left; the screen size is read at the moment of the test.
inline bool InShootingArea(plat::Vec2 p, const GamePlay& gp, const plat::Screen& screen) {
    const float w = static_cast<float>(screen.width());
    const float h = static_cast<float>(screen.height());
    return p.x > gp.ScreenWidthRestrict && p.x < w - gp.ScreenWidthRestrict && p.y < h - gp.ScreenHeightRestrict;
}

}  // namespace game
