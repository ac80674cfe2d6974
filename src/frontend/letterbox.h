#pragma once
// Where the game's picture sits in the window: the largest rectangle of the game's aspect
// that fits, centred, with bars on the remaining sides; and the way back from a window
// point to the game's pixels (from the bottom-left), which is what presses are made of.
#include <optional>

#include "platform/core/math.h"

namespace fe {

// A rectangle in drawable pixels, y down from the window's top (as window events are).
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

PixelRect FitViewport(int drawableW, int drawableH, int gameW, int gameH);

// A drawable pixel (y down) in the game's pixels (y up). Nothing when it lies in a bar.
std::optional<plat::Vec2> WindowToGame(plat::Vec2 drawablePixel, const PixelRect& viewport, int gameW, int gameH);

}  // namespace fe
