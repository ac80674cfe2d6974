#include "frontend/letterbox.h"

#include <algorithm>
#include <cmath>

namespace fe {

PixelRect FitViewport(int drawableW, int drawableH, int gameW, int gameH) {
    if (drawableW <= 0 || drawableH <= 0) return {};
    if (gameW <= 0 || gameH <= 0) return {0, 0, drawableW, drawableH};
    // Integer cross-multiplication decides the bars' side exactly, so a window of the
    // game's own aspect never gets a one-pixel bar from rounding.
    const long long lhs = static_cast<long long>(drawableW) * gameH;
    const long long rhs = static_cast<long long>(drawableH) * gameW;
    PixelRect r;
    if (lhs > rhs) {  // wider than the game: bars left and right
        r.h = drawableH;
        r.w = static_cast<int>(std::lround(static_cast<double>(drawableH) * gameW / gameH));
    } else {
        r.w = drawableW;
        r.h = static_cast<int>(std::lround(static_cast<double>(drawableW) * gameH / gameW));
    }
    // Within a pixel of the window the picture just fills it: a one-pixel bar is noise.
    if (drawableW - r.w <= 1) r.w = drawableW;
    if (drawableH - r.h <= 1) r.h = drawableH;
    r.w = std::clamp(r.w, 1, drawableW);
    r.h = std::clamp(r.h, 1, drawableH);
    r.x = (drawableW - r.w) / 2;
    r.y = (drawableH - r.h) / 2;
    return r;
}

std::optional<plat::Vec2> WindowToGame(plat::Vec2 p, const PixelRect& vp, int gameW, int gameH) {
    if (vp.w <= 0 || vp.h <= 0) return std::nullopt;
    const float u = (p.x - static_cast<float>(vp.x)) / static_cast<float>(vp.w);
    const float v = (p.y - static_cast<float>(vp.y)) / static_cast<float>(vp.h);
    if (u < 0 || u > 1 || v < 0 || v > 1) return std::nullopt;
    return plat::Vec2{u * static_cast<float>(gameW), (1 - v) * static_cast<float>(gameH)};
}

}  // namespace fe
