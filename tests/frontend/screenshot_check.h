#pragma once
// Measures on a screenshot, for the window's smoke tests: is anything there, and is an
// interface picture or text drawn where the scene puts it.
#include "frontend/letterbox.h"
#include "frontend/media.h"
#include "platform/core/ui.h"

#include <array>

namespace shot {

// Colours quantised to 5 bits a channel, counted.
int DistinctColours(const fe::Image& img);
// Standard deviation of the luminance, 0 .. 255.
double LumaSpread(const fe::Image& img);

struct OverlayMatch {
    int opaqueSamples = 0;  // sample points where the picture is solid
    int matching = 0;       // ... and the screenshot shows its colour there
    int clearDistinct = 0;  // distinct colours seen where the picture is clear
    double fraction() const { return opaqueSamples ? static_cast<double>(matching) / opaqueSamples : 0; }
};
// Compares the screenshot with `picture` stretched over `rect` of the picture area
// `viewport` (drawable pixels, y down), on a grid of sample points.
OverlayMatch MatchOverlay(const fe::Image& shot, const fe::PixelRect& viewport, const fe::Image& picture,
                          const plat::UIRect& rect);

// A picture cut in nine as the renderer draws a sliced interface image: the corners keep
// their size (`borderPx`, the screenshot's pixels: left, bottom, right, top) and show
// `borderUv` of the picture (the same order), the edges stretch along and the middle both
// ways; borders wider than the rectangle shrink in proportion.
struct Sliced {
    plat::UIRect rect;  // where the whole picture is drawn
    std::array<float, 4> borderPx{0, 0, 0, 0};
    std::array<float, 4> borderUv{0.25f, 0.25f, 0.25f, 0.25f};
};
// MatchOverlay for a sliced picture, sampled only inside `sampled` (a part of the
// picture's rectangle: a bar filled part way) and, with `bordersOnly`, only on its edges
// and corners, leaving out the middle where a window's contents are drawn.
OverlayMatch MatchSliced(const fe::Image& shot, const fe::PixelRect& viewport, const fe::Image& picture,
                         const Sliced& sliced, const plat::UIRect& sampled, bool bordersOnly);

// The share of sample points inside `rect` where two screenshots of the same size differ
// by more than `threshold` in some channel.
double ChangedFraction(const fe::Image& a, const fe::Image& b, const fe::PixelRect& viewport,
                       const plat::UIRect& rect, int threshold);

// Near-white, mostly solid pixels (every channel at least 200) inside `rect` of the
// picture area.
int BrightPixels(const fe::Image& img, const fe::PixelRect& viewport, const plat::UIRect& rect);

// Solid pixels inside `rect` within `tolerance` of `colour` in every channel: text written
// in a colour that is not near-white.
int PixelsOfColour(const fe::Image& img, const fe::PixelRect& viewport, const plat::UIRect& rect,
                   plat::Color32 colour, int tolerance);

}  // namespace shot
